// The places of the graphics screen that act as keys.
#include "views/screen_buttons.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/host/backend.h"

namespace views {
namespace {

namespace con = platform::console;

// In the order they were added; where rectangles overlap, the later one wins.
std::vector<ScreenButton> buttons;

constexpr int kCellWidth = 8;

// "Zoom            < z >" is Zoom, "Stop    <SPACE>" Stop, "<M>ATRIX" MATRIX.
std::string LabelOf(std::string_view text) {
    std::string label;
    const bool prompt = !text.empty() && text[0] == '<';
    // Without a '<' the find gives npos, and substr then takes the whole text.
    for (const char c : prompt ? text : text.substr(0, text.find('<'))) {
        if (c != '<' && c != '>') {
            label += c;
        }
    }
    while (!label.empty() && label.back() == ' ') {
        label.pop_back();
    }
    return label;
}

// The host hears of the screen's keys whenever they change.
void Announce() {
    // One entry per key: the first labelled button gives the name, and buttons without a label
    // stay clickable but are not announced.
    std::vector<platform::host::ScreenKey> keys;
    for (const ScreenButton& b : buttons) {
        const bool known = std::any_of(keys.begin(), keys.end(), [&](const platform::host::ScreenKey& k) {
            return k.code == b.key.code && k.extended == b.key.extended;
        });
        if (!b.label.empty() && !known) {
            keys.push_back({b.label, b.key.code, b.key.extended});
        }
    }
    // Kept between calls, so that redrawing a frame with the same keys in the same order does not
    // call the host again.
    static std::vector<platform::host::ScreenKey> announced;
    const bool same = keys.size() == announced.size() &&
                      std::equal(keys.begin(), keys.end(), announced.begin(), [](const auto& a, const auto& b) {
                          return a.label == b.label && a.code == b.code && a.extended == b.extended;
                      });
    if (!same) {
        announced = keys;
        platform::host::Current().ShowScreenKeys(keys);
    }
}

}  // namespace

// A button with exactly the same rectangle is replaced, so repeated drawing does not pile up
// copies. The new one goes to the end and thus on top.
void AddScreenButton(const ScreenButton& button) {
    auto same = std::find_if(buttons.begin(), buttons.end(), [&](const ScreenButton& b) {
        return b.x1 == button.x1 && b.y1 == button.y1 && b.x2 == button.x2 && b.y2 == button.y2;
    });
    if (same != buttons.end()) {
        buttons.erase(same);
    }
    buttons.push_back(button);
    Announce();
}

void AddTextButton(double x, double y, std::string_view text, con::Key key) {
    // The glyphs take the 8 rows above the baseline; a line of the legend
    // is 10 pixels high, so one row above and one below belong to it.
    const int left = int(x), bottom = int(y);
    // Both edges belong to the button: 16 characters at x = 455, y = 190 cover x 455 to 582 and y
    // 182 to 191.
    AddScreenButton(
        {left, bottom - 8, left + kCellWidth * int(text.size()) - 1, bottom + 1, key, nullptr, LabelOf(text)});
}

void AddPromptButtons(double x, double y, std::string_view prompt) {
    for (size_t open = prompt.find('<'); open != std::string_view::npos; open = prompt.find('<', open + 1)) {
        // "< Y / any other key >": the answer Y.
        if (open + 3 < prompt.size() && prompt[open + 1] == ' ' && prompt[open + 3] == ' ' &&
            std::isalpha(static_cast<unsigned char>(prompt[open + 2]))) {
            const char letter = prompt[open + 2];
            const int left = int(x + kCellWidth * double(open)), bottom = int(y);
            // Covers three cells, the bracket, the space and the letter: with x = 100 and the
            // bracket at index 10, x runs from 180 to 203.
            AddScreenButton({left, bottom - 8, left + 3 * kCellWidth - 1, bottom + 1,
                             con::Key{uint8_t(std::tolower(static_cast<unsigned char>(letter))), false}, nullptr,
                             std::string(1, letter)});
            continue;
        }
        // Accepts a single letter in brackets; longer names such as <SPACE> get no button here.
        if (open + 2 >= prompt.size() || prompt[open + 2] != '>' ||
            !std::isalpha(static_cast<unsigned char>(prompt[open + 1]))) {
            continue;
        }
        // The button reaches to the next space, so the whole word of "<M>ATRIX" can be clicked,
        // not just its letter.
        size_t end = prompt.find(' ', open);
        if (end == std::string_view::npos) {
            end = prompt.size();
        }
        // Keys are stored in lower case. The cast matters because isalpha and tolower are
        // undefined for negative char values.
        const uint8_t letter = uint8_t(std::tolower(static_cast<unsigned char>(prompt[open + 1])));
        AddTextButton(x + kCellWidth * double(open), y, prompt.substr(open, end - open), con::Key{letter, false});
    }
}

void ClearScreenButtons() {
    buttons.clear();
    Announce();
}

std::optional<con::Key> ScreenButtonAt(int x, int y) {
    // Searched from the newest back. A button whose hit test refuses the point does not block the
    // ones beneath it.
    for (auto b = buttons.rbegin(); b != buttons.rend(); ++b) {
        if (x >= b->x1 && x <= b->x2 && y >= b->y1 && y <= b->y2 && (b->hit == nullptr || b->hit(x, y))) {
            return b->key;
        }
    }
    return std::nullopt;
}

// A moved-from vector has no guaranteed contents, so the list is cleared explicitly, which also
// tells the host that the old keys are gone.
ScreenButtonsScope::ScreenButtonsScope() : saved_(std::move(buttons)) { ClearScreenButtons(); }

// Buttons added during the scope are dropped and the saved ones return in their old order.
ScreenButtonsScope::~ScreenButtonsScope() {
    buttons = std::move(saved_);
    Announce();
}

}  // namespace views
