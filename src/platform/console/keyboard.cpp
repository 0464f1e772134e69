// The keyboard buffer and the scan codes of a US keyboard.
#include "platform/console/keyboard.h"

#include <cctype>
#include <cstring>
#include <deque>

#include "platform/console/poll.h"

namespace platform::console {
namespace {

// Far more than the BIOS's 15 keys, so that a script can type ahead; a
// runaway producer is still bounded.
constexpr size_t kBufferCapacity = 4096;

struct KeyboardState {
    std::deque<KeyPair> buffer;
    // Belongs to the key last read, not the one last pushed, unless SetShiftState has set it
    // since.
    uint8_t shiftState = 0;
    uint8_t hotKeyScanCode = 0;
    void (*hotKeyAction)() = nullptr;
};

KeyboardState& State() {
    static KeyboardState state;
    return state;
}

// Copies the buffer's size to the count kept for polling. Call it after every change to the
// buffer, or that count goes stale.
void CountChanged() { detail::keyCount = State().buffer.size(); }

// Scan codes of the printable ASCII keys, unshifted and shifted layouts.
constexpr const char* kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
constexpr const char* kShiftedRows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
// The scan code is the row's start plus the position in the row: 'l' is at 8 in the row starting
// at 30, giving 38, the same as scan::kAltL. Both layouts must therefore line up.
constexpr uint8_t kRowStart[] = {2, 16, 30, 44};

}  // namespace

KeyPair KeyForCharacter(uint8_t character) {
    switch (character) {
    case ctrl::kBackspace:
        return {ctrl::kBackspace, scan::kBackspace, 0};
    case ctrl::kTab:
        return {ctrl::kTab, scan::kTab, 0};
    case ctrl::kEnter:
        return {ctrl::kEnter, scan::kEnter, 0};
    case ctrl::kEscape:
        return {ctrl::kEscape, scan::kEscape, 0};
    case ' ':
        return {' ', scan::kSpace, 0};
    case '\\':
        return {'\\', 43, 0};
    case '|':
        return {'|', 43, kLeftShift};
    default:
        break;
    }
    for (int row = 0; row < 4; ++row) {
        // strchr also finds the terminating zero, so character 0 would match at position 12 of the
        // first row and get 14, the scan code of Backspace.
        if (character == 0) {
            break;
        }
        if (const char* at = std::strchr(kRows[row], character)) {
            return {character, uint8_t(kRowStart[row] + (at - kRows[row])), 0};
        }
        if (const char* at = std::strchr(kShiftedRows[row], character)) {
            return {character, uint8_t(kRowStart[row] + (at - kShiftedRows[row])), kLeftShift};
        }
    }
    return {character, 0, 0};
}

// Expects a letter. Ctrl-H gives character 8 like Backspace, but scan code 35 instead of 14.
KeyPair CtrlLetter(char letter) {
    const char lower = char(std::tolower(static_cast<unsigned char>(letter)));
    KeyPair key = KeyForCharacter(uint8_t(lower));
    key.character = uint8_t(lower - 'a' + 1);
    key.shiftState = kCtrl;
    return key;
}

KeyPair ExtendedKey(uint8_t scanCode, uint8_t shiftState) { return {0, scanCode, shiftState}; }

void PushKey(KeyPair key) {
    KeyboardState& state = State();
    // Character 0 is required because an ordinary key can share the scan code: 'l' and Alt-L both
    // have 38. The action runs inside this call.
    if (key.character == 0 && key.scanCode == state.hotKeyScanCode && state.hotKeyAction != nullptr) {
        state.hotKeyAction();
        return;
    }
    // When the buffer is full the new key is dropped and the older ones stay.
    if (state.buffer.size() < kBufferCapacity) {
        state.buffer.push_back(key);
        CountChanged();
    }
}

size_t KeysWaiting() { return State().buffer.size(); }

// Leaves the shift state and the hot key alone; ResetKeyboard clears those too.
void FlushKeyboard() {
    State().buffer.clear();
    CountChanged();
}

std::optional<KeyPair> PopKey() {
    KeyboardState& state = State();
    if (state.buffer.empty()) {
        return std::nullopt;
    }
    KeyPair key = state.buffer.front();
    state.buffer.pop_front();
    // Set on reading, so that keys typed ahead each report their own shift state.
    state.shiftState = key.shiftState;
    CountChanged();
    return key;
}

uint8_t ShiftState() { return State().shiftState; }
void SetShiftState(uint8_t shiftState) { State().shiftState = shiftState; }

void SetHotKey(uint8_t scanCode, void (*action)()) {
    State().hotKeyScanCode = scanCode;
    State().hotKeyAction = action;
}

void ResetKeyboard() {
    State() = KeyboardState{};
    CountChanged();
}

}  // namespace platform::console
