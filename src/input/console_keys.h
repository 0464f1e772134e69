// Key reads straight from the keyboard, without the mouse, for the run
// loops, menus and Poincaré screens; and the run keys, which pointing take
// the mouse's clicks and wheel too.
#pragma once

#include <cstdint>

#include "platform/console/keys.h"

namespace input {

// A letter a to z in upper case; any other key as it is.
uint8_t UpperKey(uint8_t key);
// Waits for a key and returns it, letters a to z in upper case.
uint8_t ReadUpperKey();
// Waits for a key, then discards every further key already available.
void WaitKeyAndFlush();
// Reads a run key (below); for an extended key, extended is true and key
// is its scan code.
void ReadKeyExtended(uint8_t& key, bool& extended);

// The keys of the run loops. Pointing, the mouse gives some too: a left
// press is a space, a right press Escape, a wheel step + away from the user
// and - towards; its other events are dropped. Classic, only the keyboard.
bool RunKeyAvailable();
platform::console::Key ReadRunKey();
// The answer to a prompt of a graphics screen ("Quit ?", "press any key"):
// a run key, a letter in upper case, 0 for an extended key (its scan code
// read too). Pointing, a left click answers as a space and a right click as
// Escape, so a click at a prompt is not left to act on the screen after it.
uint8_t ReadUpperRunKey();
// Forgets the run keys the mouse made and no one has read, and pointing,
// what the mouse did since (DropMouseKeys): a click in a run is not for
// the screen after it.
void DropRunKeys();

}  // namespace input
