// The BIOS keyboard: a buffer of (character, scan code) pairs and the shift
// state. An extended key (cursor, function and editing keys, Alt and some
// Ctrl combinations) has character 0; the console's ReadKey then gives 0 and
// the scan code as two bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/console/keys.h"

namespace platform::console {

// Shift state bits as BIOS keyboard function 02h reports them.
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;

struct KeyPair {
    uint8_t character = 0;
    uint8_t scanCode = 0;
    uint8_t shiftState = 0;  // the shift state while the key was pressed
};

// The pair an ordinary character key gives on a US keyboard (scan code 0 for
// characters that have no key of their own).
KeyPair KeyForCharacter(uint8_t character);
// Ctrl with a letter: codes 1 to 26.
KeyPair CtrlLetter(char letter);
KeyPair ExtendedKey(uint8_t scanCode, uint8_t shiftState = 0);

void PushKey(KeyPair key);
// An extended key that acts the moment it is pressed, wherever the program
// is, instead of going into the buffer: a key no screen of the program
// reads (the link of the state). nullptr removes it.
void SetHotKey(uint8_t scanCode, void (*action)());
size_t KeysWaiting();
void FlushKeyboard();
// Takes the oldest pair; the shift state becomes the one it was pressed with.
std::optional<KeyPair> PopKey();

uint8_t ShiftState();
void SetShiftState(uint8_t state);

void ResetKeyboard();

}  // namespace platform::console
