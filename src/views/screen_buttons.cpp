// The places of the graphics screen that act as keys.
#include "views/screen_buttons.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace views {
namespace {

namespace con = platform::console;

std::vector<ScreenButton> buttons;

constexpr int kCellWidth = 8;

}  // namespace

void AddScreenButton(const ScreenButton& button) {
    auto same = std::find_if(buttons.begin(), buttons.end(), [&](const ScreenButton& b) {
        return b.x1 == button.x1 && b.y1 == button.y1 && b.x2 == button.x2 && b.y2 == button.y2;
    });
    if (same != buttons.end()) {
        buttons.erase(same);
    }
    buttons.push_back(button);
}

void AddTextButton(double x, double y, std::string_view text, con::Key key) {
    // The glyphs take the 8 rows above the baseline; a line of the legend
    // is 10 pixels high, so one row above and one below belong to it.
    const int left = int(x), bottom = int(y);
    AddScreenButton({left, bottom - 8, left + kCellWidth * int(text.size()) - 1, bottom + 1, key});
}

void AddPromptButtons(double x, double y, std::string_view prompt) {
    for (size_t open = prompt.find('<'); open != std::string_view::npos; open = prompt.find('<', open + 1)) {
        if (open + 2 >= prompt.size() || prompt[open + 2] != '>' ||
            !std::isalpha(static_cast<unsigned char>(prompt[open + 1]))) {
            continue;
        }
        size_t end = prompt.find(' ', open);
        if (end == std::string_view::npos) {
            end = prompt.size();
        }
        const uint8_t letter = uint8_t(std::tolower(static_cast<unsigned char>(prompt[open + 1])));
        AddTextButton(x + kCellWidth * double(open), y, prompt.substr(open, end - open), con::Key{letter, false});
    }
}

void ClearScreenButtons() { buttons.clear(); }

std::optional<con::Key> ScreenButtonAt(int x, int y) {
    for (auto b = buttons.rbegin(); b != buttons.rend(); ++b) {
        if (x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2 && (b->hit == nullptr || b->hit(x, y))) {
            return b->key;
        }
    }
    return std::nullopt;
}

std::vector<con::Key> ScreenButtonKeys() {
    std::vector<con::Key> keys;
    for (const ScreenButton& b : buttons) {
        if (std::none_of(keys.begin(), keys.end(), [&](con::Key k) {
                return k.code == b.key.code && k.extended == b.key.extended;
            })) {
            keys.push_back(b.key);
        }
    }
    return keys;
}

ScreenButtonsScope::ScreenButtonsScope() : saved_(std::move(buttons)) { buttons.clear(); }

ScreenButtonsScope::~ScreenButtonsScope() { buttons = std::move(saved_); }

}  // namespace views
