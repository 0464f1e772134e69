// Key reads straight from the keyboard, without the mouse, for the run
// loops, menus and Poincaré screens; and the run keys, which pointing take
// the mouse's clicks and wheel too.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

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
// A poll takes the pointer's events up to the first left press, so that the
// moves after it are left for a screen that follows the pointer (a drag).
bool RunKeyAvailable();
platform::console::Key ReadRunKey();
// The answer to a prompt of a graphics screen ("Quit ?", "press any key"):
// a run key, a letter in upper case, 0 for an extended key (its scan code
// read too). Pointing, a left click answers as a space and a right click as
// Escape, so a click at a prompt is not left to act on the screen after it.
uint8_t ReadUpperRunKey();
// Pointing, a left press on a place of the graphics screen that acts as a
// key (a legend line that names it, a printer line, a bob to drag) gives
// that key instead of a space. The screen's module says where its places
// are; nullopt for none.
using PressKeyLookup = std::optional<platform::console::Key> (*)(int x, int y);
void SetPressKeyLookup(PressKeyLookup lookup);
// Where the last left press of the run keys was, in screen pixels.
std::pair<int, int> LastRunPress();

// Forgets the run keys the mouse made and no one has read, and pointing,
// what the mouse did since (DropMouseKeys): a click in a run is not for
// the screen after it.
void DropRunKeys();

}  // namespace input
