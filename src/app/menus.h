// The menus of the program: the main menu with its seven entries, the
// display menu that starts the views, the explanations menu and the
// question before leaving.
#pragma once

#include <string_view>

namespace app {

// Shows the menu mask and runs it until a button is chosen or Escape is
// pressed; MaskFieldNo then holds the chosen field, 6 (leave) after Escape.
// The screen is not saved around it.
void RunMenuMask(std::string_view name);
// A notice (platform::video::ShowNotice) for the menu shown next: the menu
// would draw over one shown now.
void NoticeOverNextMenu(std::string_view text);

// Runs the main menu until the leave question is answered yes.
void MainLoop();
// The action of a main menu field.
void MainMenuAction(int fieldNo);
// Main menu "Display": the display menu over the main menu and the chosen
// view, again and again until Escape or "Back to Main Menu".
void DisplayLoop();
// The explanations submenu: the geometry screen and the information text,
// until Escape or "Back to Main Menu".
void ExplanationsMenu();
// "Leave Program (y/n) ?": J or Y in either case sets quitRequested.
void LeaveQuestion();

}  // namespace app
