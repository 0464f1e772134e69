// The host's keyboard as the window and web backends see it: a key and its
// modifiers in neutral terms, and the (character, scan code) pairs the PC's
// keyboard gives for them. Each backend names its keys in these terms; the
// PC's side of the mapping lives here once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console/keyboard.h"

namespace platform::backend {

enum class HostKey : uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PgUp,
    Left,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del,
    Enter,
    Escape,
    Backspace,
    Tab,
    Letter,  // symbol holds 'a' to 'z'
    Digit,   // symbol holds '0' to '9'
    Other,
};

struct HostModifiers {
    bool leftShift = false;
    bool rightShift = false;
    bool ctrl = false;
    bool alt = false;  // the left Alt key; AltGr composes text instead

    bool shift() const { return leftShift || rightShift; }
};

struct HostKeyPress {
    HostKey key = HostKey::Other;
    char symbol = 0;
    HostModifiers modifiers;
};

// The BIOS shift state bits of the modifiers.
uint8_t ShiftStateOf(HostModifiers modifiers);

// The pair a key press gives, or nullopt when it gives none as a key: plain
// letters, digits and other printable keys arrive as typed text instead.
std::optional<console::KeyPair> KeyPairOf(const HostKeyPress& press);

// The keys of typed text (UTF-8, as the host's layout composed it): code
// page 437 characters; characters the code page lacks are dropped one by one.
std::vector<console::KeyPair> TypedKeys(std::string_view utf8, uint8_t shiftState);

}  // namespace platform::backend
