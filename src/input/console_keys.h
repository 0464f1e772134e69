// Key reads straight from the keyboard, without the mouse, for the run
// loops, menus and Poincaré screens.
#pragma once

#include <cstdint>

namespace input {

// A letter a to z in upper case; any other key as it is.
uint8_t UpperKey(uint8_t key);
// Waits for a key and returns it, letters a to z in upper case.
uint8_t ReadUpperKey();
// Waits for a key, then discards every further key already available.
void WaitKeyAndFlush();
// Reads a key; for an extended key, extended is true and key is its scan
// code.
void ReadKeyExtended(uint8_t& key, bool& extended);

}  // namespace input
