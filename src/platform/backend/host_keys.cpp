// Host keys to the PC keyboard's (character, scan code) pairs, as a US
// keyboard with its BIOS gives them: function keys in four banks (plain,
// Shift, Ctrl, Alt), the cursor block, Ctrl and Alt with letters and digits.
#include "platform/backend/host_keys.h"

#include "platform/console/codepage.h"

namespace platform::backend {
namespace {

namespace scan = console::scan;

// Turns host key presses and typed text into console::KeyPair values: a character, a scan code and
// the shift state at that moment. KeyPairOf tries the function keys first, then the cursor table,
// then a switch for the rest; character 0 marks a key known by its scan code alone. Where it gives
// nullopt for a printable key, the character is left to come through TypedKeys, so answering in
// both places would enter it twice. Nothing is kept between calls.
struct ExtendedCodes {
    HostKey key;
    uint8_t plain, ctrl, alt;
};

// Shift has no column: Shift+Home gives the plain code, and only the pair's shift state tells the
// two apart.
constexpr ExtendedCodes kCursorBlock[] = {
    {HostKey::Home, scan::kHome, 119, 151},
    {HostKey::Up, scan::kUp, 141, 152},
    {HostKey::PgUp, scan::kPgUp, scan::kCtrlPgUp, 153},
    {HostKey::Left, scan::kLeft, scan::kCtrlLeft, 155},
    {HostKey::Right, scan::kRight, scan::kCtrlRight, 157},
    {HostKey::End, scan::kEnd, 117, 159},
    {HostKey::Down, scan::kDown, 145, 160},
    {HostKey::PgDn, scan::kPgDn, scan::kCtrlPgDn, 161},
    {HostKey::Ins, scan::kIns, 146, 162},
    {HostKey::Del, scan::kDel, 147, 163},
};

}  // namespace

uint8_t ShiftStateOf(HostModifiers modifiers) {
    uint8_t state = 0;
    if (modifiers.rightShift) {
        state |= console::kRightShift;
    }
    if (modifiers.leftShift) {
        state |= console::kLeftShift;
    }
    if (modifiers.ctrl) {
        state |= console::kCtrl;
    }
    if (modifiers.alt) {
        state |= console::kAlt;
    }
    return state;
}

std::optional<console::KeyPair> KeyPairOf(const HostKeyPress& press) {
    const HostModifiers& mod = press.modifiers;
    const uint8_t shift = ShiftStateOf(mod);
    auto pair = [shift](uint8_t character, uint8_t scanCode) { return console::KeyPair{character, scanCode, shift}; };
    const auto key = press.key;
    if (key >= HostKey::F1 && key <= HostKey::F10) {
        // The offset relies on F1 to F10 standing together in HostKey. Alt wins over Ctrl and Ctrl
        // over Shift, so Ctrl+Shift+F3 gives 94 + 2 = 96.
        const int n = int(key) - int(HostKey::F1);
        return pair(0, uint8_t((mod.alt ? 104 : mod.ctrl ? 94 : mod.shift() ? 84 : 59) + n));
    }
    if (key == HostKey::F11 || key == HostKey::F12) {
        // These two need bases of their own because their codes don't continue the first ten:
        // plain F10 is 68, but plain F11 is 133.
        const int n = key == HostKey::F11 ? 0 : 1;
        return pair(0, uint8_t((mod.alt ? 139 : mod.ctrl ? 137 : mod.shift() ? 135 : 133) + n));
    }
    for (const ExtendedCodes& codes : kCursorBlock) {
        if (codes.key == key) {
            return pair(0, mod.alt ? codes.alt : mod.ctrl ? codes.ctrl : codes.plain);
        }
    }
    switch (key) {
    case HostKey::Enter:
        return pair(mod.ctrl ? 10 : 13, scan::kEnter);
    case HostKey::Escape:
        return pair(27, scan::kEscape);
    case HostKey::Backspace:
        return pair(mod.ctrl ? 127 : 8, scan::kBackspace);
    case HostKey::Tab:
        // Shift is tested before Alt, so Shift+Alt+Tab still gives a pair while Alt+Tab gives
        // none.
        if (mod.shift()) {
            return pair(0, scan::kTab);
        }
        if (!mod.alt) {
            return pair(9, scan::kTab);
        }
        return std::nullopt;
    case HostKey::Letter: {
        if (press.symbol < 'a' || press.symbol > 'z') {
            return std::nullopt;
        }
        const uint8_t letterScan = console::KeyForCharacter(uint8_t(press.symbol)).scanCode;
        // Ctrl+C gives 'c' - 'a' + 1 = 3. The range check above keeps this within 1 to 26.
        if (mod.ctrl && !mod.alt) {
            return pair(uint8_t(press.symbol - 'a' + 1), letterScan);
        }
        if (mod.alt && !mod.ctrl) {
            return pair(0, letterScan);  // Alt+letter: extended, the letter's scan code
        }
        return std::nullopt;
    }
    case HostKey::Digit:
        if (press.symbol < '0' || press.symbol > '9' || !mod.alt || mod.ctrl) {
            return std::nullopt;
        }
        // 0 comes after 9 here, as on the key row: Alt+1 gives 120, Alt+9 gives 128 and Alt+0
        // gives 129.
        return pair(0, uint8_t(press.symbol == '0' ? 129 : 120 + (press.symbol - '1')));
    default:
        return std::nullopt;
    }
}

std::vector<console::KeyPair> TypedKeys(std::string_view utf8, uint8_t shiftState) {
    std::vector<console::KeyPair> keys;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t length = 1;
        const auto lead = uint8_t(utf8[at]);
        // The lead byte alone sets the length: 0xC3 starts two bytes. A sequence cut short at the
        // end is harmless to the loop, as substr clamps the length and at then passes the size.
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // Converting one character at a time lets a failure drop that character and keep its
        // neighbours.
        if (auto cp437 = console::Utf8ToCp437(utf8.substr(at, length)); cp437 && cp437->size() == 1) {
            console::KeyPair key = console::KeyForCharacter(uint8_t((*cp437)[0]));
            key.shiftState = shiftState;
            keys.push_back(key);
        }
        at += length;
    }
    return keys;
}

}  // namespace platform::backend
