// Places of a graphics screen that act as a key when clicked or tapped: the
// legend lines that name a key, the printer lines of the hardcopy menu, the
// pendulum to drag. The run keys ask here where a left press lands
// (input::SetPressKeyLookup); a fresh screen has none.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keys.h"

namespace views {

struct ScreenButton {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // screen pixels, both corners inside
    platform::console::Key key;
    // When set, only the places of the rectangle it says yes to.
    bool (*hit)(int x, int y) = nullptr;
    // The screen's word for the key, offered by a host with buttons of its
    // own; empty for a place that is no key of the keyboard (a bob).
    std::string label;
};

// A button with the rectangle of one already there takes its place.
void AddScreenButton(const ScreenButton& button);
// The button over a line of text drawn with its bottom left at (x, y) in
// the 8 x 8 font, with the line gap around it.
void AddTextButton(double x, double y, std::string_view text, platform::console::Key key);
// Buttons for the "<X>WORD" parts of a prompt drawn at (x, y), each acting
// as its letter X, and for the answer Y of "< Y / any other key >".
void AddPromptButtons(double x, double y, std::string_view prompt);
void ClearScreenButtons();
// The key of the newest button at the place.
std::optional<platform::console::Key> ScreenButtonAt(int x, int y);

// While one lives, the screen's buttons are put aside for a prompt's own
// (the hardcopy menu over a view); they come back when it ends.
class ScreenButtonsScope {
public:
    ScreenButtonsScope();
    ~ScreenButtonsScope();
    ScreenButtonsScope(const ScreenButtonsScope&) = delete;
    ScreenButtonsScope& operator=(const ScreenButtonsScope&) = delete;

private:
    std::vector<ScreenButton> saved_;
};

}  // namespace views
