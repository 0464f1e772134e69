// The stack of saved text screens that lets masks, dialogs and message boxes
// be layered and removed again, and the framed message box.
#pragma once

#include <string_view>

namespace masks {

// Saves the whole text screen with the current mask, field and run flags.
void PushScreen();
// Restores the top screen (closing towards the current mask) and the mask
// state saved with it; nothing when the stack is empty.
void PopScreen();
// Saves the screen and draws a framed message in rows 11 to 13; the caller
// removes it with PopScreen.
void ShowMessageBox(std::string_view text);
// A message box that waits for one key and removes itself. On a graphics
// screen it is drawn at the same place in pixels, and the picture under it
// comes back.
void ShowErrorBox(std::string_view text);

}  // namespace masks
