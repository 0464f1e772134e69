// Key reads straight from the keyboard.
#include "input/console_keys.h"

#include <cstdlib>

#include "input/key_input.h"
#include "platform/console/console.h"
#include "platform/console/keyboard.h"
#include "platform/video/notice.h"

namespace input {
namespace con = platform::console;

namespace {

// Holds plain bytes only, which ReadRunKey returns as non-extended; an extended key from the
// lookup therefore goes through con::PushKey instead.
PendingKeys runKeys;
PressKeyLookup pressKeyLookup = nullptr;
// Set when the press is polled, not when its key is read, so a later poll can replace it while the
// earlier key still waits.
std::pair<int, int> lastRunPress;

void PollPointerKeys() {
    if (platform::mouse::detail::pointerEventCount == 0 || !Pointing()) {
        return;
    }
    using Kind = PointerEvent::Kind;
    while (auto event = platform::mouse::PopPointerEvent()) {
        if (event->kind == Kind::Press && event->button == 0) {
            lastRunPress = {event->x, event->y};
            const std::optional<con::Key> key = pressKeyLookup ? pressKeyLookup(event->x, event->y) : std::nullopt;
            // Without a lookup, or with no place under the press, the click counts as a space.
            if (!key) {
                runKeys.push(' ');
            } else if (!key->extended) {
                runKeys.push(key->code);
            } else {
                // As if typed: a key that acts the moment it is pressed
                // (the link key) acts so from a tap too.
                con::PushKey(con::ExtendedKey(key->code));
            }
            return;
        }
        if (event->kind == Kind::Press && event->button == 1) {
            runKeys.push(con::ctrl::kEscape);
        } else if (event->kind == Kind::Wheel) {
            // One key per step, the sign choosing which: a wheel value of -2 queues '-' twice.
            for (int step = 0; step < std::abs(event->wheel); ++step) {
                runKeys.push(event->wheel > 0 ? '+' : '-');
            }
        }
    }
}

}  // namespace

uint8_t UpperKey(uint8_t key) { return key >= 'a' && key <= 'z' ? uint8_t(key - 'a' + 'A') : key; }

uint8_t ReadUpperKey() { return UpperKey(con::ReadKey()); }

void WaitKeyAndFlush() {
    con::ReadKey();
    while (con::KeyPressed()) {
        con::ReadKey();
    }
}

void ReadKeyExtended(uint8_t& key, bool& extended) {
    const con::Key read = ReadRunKey();
    key = read.code;
    extended = read.extended;
}

// Not a passive test: each call moves pointer events into runKeys, even while earlier keys are
// unread.
bool RunKeyAvailable() {
    PollPointerKeys();
    return !runKeys.empty() || con::KeyPressed();
}

con::Key ReadRunKey() {
    while (!RunKeyAvailable()) {
        con::WaitForInput();
    }
    // Queued mouse keys go first; the keyboard is read only once runKeys is empty.
    if (!runKeys.empty()) {
        platform::video::ClearNoticeIfAny();  // a click is a key too
        return con::Key{runKeys.pop(), false};
    }
    return con::ReadFullKey();
}

uint8_t ReadUpperRunKey() {
    const con::Key read = ReadRunKey();
    // A scan code must not pass for a letter: cursor up is 72, which is also 'H'.
    return read.extended ? 0 : UpperKey(read.code);
}

void SetPressKeyLookup(PressKeyLookup lookup) { pressKeyLookup = lookup; }

std::pair<int, int> LastRunPress() { return lastRunPress; }

void DropRunKeys() {
    // Only the mouse's queue is emptied here; keys typed at the keyboard stay readable.
    runKeys = PendingKeys{};
    if (Pointing()) {
        DropMouseKeys();
    }
}

}  // namespace input
