// The keyboard's vocabulary: the characters of the control keys and the
// scan codes of the keys the program tells apart. An ordinary key reads as
// its character; an extended key reads as 0 and then its scan code, and
// ReadKeyFrom is the one place that takes such a pair apart.
#pragma once

#include <cstdint>

namespace platform::console {

// Characters of the control keys.
namespace ctrl {
inline constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27;
}  // namespace ctrl

// The character an extended key reads as before its scan code.
inline constexpr uint8_t kExtendedPrefix = 0;

// Scan codes.
namespace scan {
inline constexpr uint8_t kEscape = 1, kBackspace = 14, kTab = 15, kEnter = 28, kSpace = 57;
inline constexpr uint8_t kF1 = 59, kF9 = 67, kF10 = 68, kF11 = 133, kF12 = 134;
inline constexpr uint8_t kShiftF1 = 84, kShiftF11 = 135;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
inline constexpr uint8_t kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlPgDn = 118, kCtrlPgUp = 132;
inline constexpr uint8_t kAltL = 38;  // Alt with a letter gives the letter's scan code
}  // namespace scan

// One key: a character, or for an extended key its scan code.
struct Key {
    uint8_t code = 0;
    bool extended = false;
};

// Reads one key from a source of key bytes: a 0 and the scan code after it
// come back as one extended key.
template <typename ReadByte>
Key ReadKeyFrom(ReadByte&& readByte) {
    const uint8_t first = readByte();
    if (first != kExtendedPrefix) {
        return {first, false};
    }
    return {readByte(), true};
}

}  // namespace platform::console
