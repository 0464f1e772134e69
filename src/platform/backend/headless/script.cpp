// Parser of the headless input script.
#include "platform/backend/headless/script.h"

#include <cctype>
#include <charconv>
#include <map>
#include <utility>

#include "platform/console/codepage.h"

namespace platform::backend::script {
namespace {

namespace ctrl = console::ctrl;
namespace scan = console::scan;
using console::KeyPair;

// Turns script text into a list of commands, and key names into key pairs and back. Parse takes
// one line at a time, picks the branch for its first word, checks the arguments and gives up at
// the first bad line. Key names go through KeyFromName, which deals with Shift and leaves the rest
// to PlainKey. NameOfKey runs a list of names through that same path to build its reverse table on
// first use, so both directions agree; a new kind of name must be added to its list as well as to
// the parser.
struct NamedKey {
    std::string_view name;
    KeyPair key;
};

// Each key holds its character, scan code and shift state; the character is 0 for keys that have
// only a scan code. Names match exactly, including case. The Ctrl combinations with cursor keys
// have to stand here, because PlainKey's general Ctrl+ branch accepts a single letter only.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {ctrl::kEnter, scan::kEnter, 0}},
    {"Esc", {ctrl::kEscape, scan::kEscape, 0}},
    {"Tab", {ctrl::kTab, scan::kTab, 0}},
    {"Backspace", {ctrl::kBackspace, scan::kBackspace, 0}},
    {"Space", {' ', scan::kSpace, 0}},
    {"Up", {0, scan::kUp, 0}},
    {"Down", {0, scan::kDown, 0}},
    {"Left", {0, scan::kLeft, 0}},
    {"Right", {0, scan::kRight, 0}},
    {"Home", {0, scan::kHome, 0}},
    {"End", {0, scan::kEnd, 0}},
    {"PgUp", {0, scan::kPgUp, 0}},
    {"PgDn", {0, scan::kPgDn, 0}},
    {"Ins", {0, scan::kIns, 0}},
    {"Del", {0, scan::kDel, 0}},
    {"Ctrl+Left", {0, scan::kCtrlLeft, console::kCtrl}},
    {"Ctrl+Right", {0, scan::kCtrlRight, console::kCtrl}},
    {"Ctrl+PgUp", {0, scan::kCtrlPgUp, console::kCtrl}},
    {"Ctrl+PgDn", {0, scan::kCtrlPgDn, console::kCtrl}},
};

// Accepts F1 to F12 and nothing after the digits: "F1x" fails because the number ends too early,
// "F13" by its range. In the second case number has already been set, so a caller may use it only
// after a true result. A lone "F" is refused here and ends up as the plain letter.
bool FunctionKey(std::string_view name, int& number) {
    if (name.size() < 2 || name[0] != 'F') {
        return false;
    }
    auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size() && number >= 1 && number <= 12;
}

// F1 to F10 have consecutive codes, but F11 and F12 count from a base of their own: 7 gives the F1
// code plus 6, and 12 the F11 code plus 1.
uint8_t FunctionScanCode(int number, bool shifted) {
    if (number <= 10) {
        return uint8_t((shifted ? scan::kShiftF1 : scan::kF1) + number - 1);
    }
    return uint8_t((shifted ? scan::kShiftF11 : scan::kF11) + number - 11);
}

// The forms are tried from the most specific to the least: table, function key, Ctrl or Alt with a
// letter, then a single character. When it returns false, key is unchanged.
bool PlainKey(std::string_view name, KeyPair& key) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.name == name) {
            key = named.key;
            return true;
        }
    }
    int number = 0;
    if (FunctionKey(name, number)) {
        key = console::ExtendedKey(FunctionScanCode(number, false));
        return true;
    }
    if (name.size() > 5 && name.substr(0, 5) == "Ctrl+") {
        const std::string_view letter = name.substr(5);
        if (letter.size() == 1 && std::isalpha(static_cast<unsigned char>(letter[0]))) {
            key = console::CtrlLetter(letter[0]);
            return true;
        }
        return false;
    }
    if (name.size() == 5 && name.substr(0, 4) == "Alt+" && std::isalpha(static_cast<unsigned char>(name[4]))) {
        // Alt with a letter: extended, with the letter's scan code.
        const char letter = char(std::tolower(static_cast<unsigned char>(name[4])));
        key = console::ExtendedKey(console::KeyForCharacter(uint8_t(letter)).scanCode, console::kAlt);
        return true;
    }
    // Counting characters after the conversion lets a letter such as é through, which is two bytes
    // in UTF-8 but one in code page 437. Longer names that matched no earlier form fail here.
    auto cp437 = console::Utf8ToCp437(name);
    if (cp437 && cp437->size() == 1) {
        key = console::KeyForCharacter(uint8_t((*cp437)[0]));
        return true;
    }
    return false;
}

// Splits at runs of blanks and tabs. The words are views into text, so they are valid only as long
// as its characters are.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
            ++at;
        }
        const size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            ++at;
        }
        // Blanks at the end of the line leave at equal to start, and no empty word is added; Parse
        // relies on this when it reads words[0][0].
        if (at > start) {
            words.push_back(text.substr(start, at - start));
        }
    }
    return words;
}

// The whole text must be a decimal number that fits a long. A minus sign is accepted, but a plus
// sign, an empty text or a tail as in "12x" is not.
bool ParseInt(std::string_view text, long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// A place on the screen: "X Y" in pixels (two words) or "R,C" for the
// middle of a text cell (one word).
bool ParsePlace(const std::vector<std::string_view>& words, size_t first, Point& point) {
    long a = 0, b = 0;
    // The number of words left from first decides the form, so anything after a complete place
    // makes it fail.
    if (words.size() == first + 2) {
        if (!ParseInt(words[first], a) || !ParseInt(words[first + 1], b)) {
            return false;
        }
        if (a < 0 || a >= 640 || b < 0 || b >= 350) {
            return false;
        }
        point = Point{int(a), int(b)};
        return true;
    }
    if (words.size() != first + 1) {
        return false;
    }
    const std::string_view word = words[first];
    const size_t comma = word.find(',');
    if (comma == std::string_view::npos || !ParseInt(word.substr(0, comma), a) ||
        !ParseInt(word.substr(comma + 1), b)) {
        return false;
    }
    if (a < 1 || a > 25 || b < 1 || b > 80) {
        return false;
    }
    // Cells are 8 pixels wide and 14 high and count from 1, with the row given first. "1,1"
    // becomes (4, 7) and "25,80" becomes (636, 343).
    point = Point{int(b - 1) * 8 + 4, int(a - 1) * 14 + 7};
    return true;
}

// A name for a file in the snapshot folder, not a path.
bool PlainFileName(std::string_view name) {
    return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

}  // namespace

// Shift changes the code itself for Tab, function keys and letters, so these are handled before
// the fallback to PlainKey. In that fallback "Shift+Up" keeps the codes of Up and differs only in
// its shift state.
bool KeyFromName(std::string_view name, KeyPair& key) {
    if (name.size() > 6 && name.substr(0, 6) == "Shift+") {
        const std::string_view base = name.substr(6);
        int number = 0;
        if (base == "Tab") {
            key = console::ExtendedKey(scan::kTab, console::kLeftShift);
        } else if (FunctionKey(base, number)) {
            key = console::ExtendedKey(FunctionScanCode(number, true), console::kLeftShift);
        } else if (base.size() == 1 && std::isalpha(static_cast<unsigned char>(base[0]))) {
            key = console::KeyForCharacter(uint8_t(std::toupper(static_cast<unsigned char>(base[0]))));
        } else if (!PlainKey(base, key)) {
            return false;
        }
        // Adding the bit instead of assigning it keeps what the base key brought along:
        // "Shift+Ctrl+Left" has both Ctrl and left Shift set.
        key.shiftState |= console::kLeftShift;
        return true;
    }
    return PlainKey(name, key);
}

ParseResult Parse(std::string_view text) {
    ParseResult result;
    int lineNumber = 0;
    size_t at = 0;
    // Lines count from 1, so a nonzero errorLine is what tells callers of a failure. The commands
    // parsed so far are dropped, and no part of a bad script can run.
    auto fail = [&result, &lineNumber](std::string message) {
        result.errorLine = lineNumber;
        result.error = std::move(message);
        result.commands.clear();
        return result;
    };
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Lines ending in CR LF are accepted; without this the CR would become part of the last
        // word or of the typed text.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto words = Words(line);
        // Only a # that begins the first word makes a comment, so "type #1" still types both
        // characters. Skipped lines have been counted already, which keeps the numbers in messages
        // right.
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        const std::string_view verb = words[0];
        // The argument text of type and expect is everything after one blank.
        const size_t verbEnd = line.find(verb) + verb.size();
        // Just one separator is dropped and later blanks count: "type" followed by two blanks and
        // "a" types a blank and then a. A line that ends with its verb gives an empty text.
        const std::string_view rest = verbEnd < line.size() ? line.substr(verbEnd + 1) : std::string_view{};
        Command command;
        command.line = lineNumber;
        if (verb == "key") {
            if (words.size() < 2) {
                return fail("key needs at least one key name");
            }
            Keys keys;
            for (size_t i = 1; i < words.size(); ++i) {
                KeyPair key;
                if (!KeyFromName(words[i], key)) {
                    return fail("unknown key name '" + std::string(words[i]) + "'");
                }
                keys.keys.push_back(key);
            }
            command.action = keys;
        } else if (verb == "type") {
            // The script is UTF-8 while keys are made from code page 437 bytes, so text with a
            // character outside that page is refused as a whole.
            auto cp437 = console::Utf8ToCp437(rest);
            if (!cp437 || cp437->empty()) {
                return fail("type needs text in characters of code page 437");
            }
            Keys keys;
            for (char c : *cp437) {
                keys.keys.push_back(console::KeyForCharacter(uint8_t(c)));
            }
            command.action = keys;
        } else if (verb == "ticks") {
            long count = 0;
            if (words.size() != 2 || !ParseInt(words[1], count) || count < 1) {
                return fail("ticks needs one whole number of 1 or more");
            }
            command.action = Ticks{count};
        } else if (verb == "mouse") {
            long dx = 0, dy = 0;
            // Both distances must fit a signed 16-bit number, from -32768 to 32767; ParseInt alone
            // would let larger ones through to the int conversion.
            if (words.size() != 3 || !ParseInt(words[1], dx) || !ParseInt(words[2], dy) || dx < -32768 || dx > 32767 ||
                dy < -32768 || dy > 32767) {
                return fail("mouse needs two whole numbers DX DY (mickeys)");
            }
            command.action = Mouse{int(dx), int(dy)};
        } else if (verb == "point") {
            Point point;
            if (!ParsePlace(words, 1, point)) {
                return fail("point needs X Y (pixels of the 640 x 350 screen) or R,C (text row 1-25, column 1-80)");
            }
            command.action = point;
        } else if (verb == "click" || verb == "press" || verb == "release") {
            Click click;
            if (words.size() < 2 || (words[1] != "left" && words[1] != "right")) {
                return fail(std::string(verb) + " needs left or right");
            }
            click.button = words[1] == "left" ? 0 : 1;
            // One branch serves three verbs: click sets both flags, press only the first and
            // release only the second.
            click.press = verb != "release";
            click.release = verb != "press";
            // Without a place, at keeps its default, which lets a click with a position be told
            // from one without.
            if (words.size() > 2) {
                Point point;
                if (!ParsePlace(words, 2, point)) {
                    return fail(std::string(verb) + " takes a place X Y (pixels) or R,C (text cell) after the button");
                }
                click.at = point;
            }
            command.action = click;
        } else if (verb == "wheel") {
            long steps = 0;
            if (words.size() != 2 || !ParseInt(words[1], steps) || steps == 0 || steps < -100 || steps > 100) {
                return fail("wheel needs a whole number of steps from -100 to 100, not 0");
            }
            command.action = Wheel{int(steps)};
        } else if (verb == "snap") {
            if (words.size() != 2) {
                return fail("snap needs one name");
            }
            const std::string_view name = words[1];
            if (!PlainFileName(name)) {
                return fail("snap name must be a plain file name");
            }
            command.action = Snap{std::string(name)};
        } else if (verb == "screenshot") {
            if (words.size() != 1) {
                return fail("screenshot takes no arguments");
            }
            command.action = Screenshot{};
        } else if (verb == "expect") {
            auto cp437 = console::Utf8ToCp437(rest);
            if (!cp437 || cp437->empty()) {
                return fail("expect needs text in characters of code page 437");
            }
            command.action = Expect{*cp437};
        } else if (verb == "record" || verb == "session") {
            // Stays empty for stop and holds the name for start, so the one optional tells the two
            // forms apart.
            std::optional<std::string> start;
            if (words.size() == 3 && words[1] == "start") {
                if (!PlainFileName(words[2])) {
                    return fail(std::string(verb) + " start needs a plain file name");
                }
                start = std::string(words[2]);
            } else if (words.size() != 2 || words[1] != "stop") {
                return fail(std::string(verb) + " needs start NAME or stop");
            }
            // Both arms are converted to Action because a conditional expression needs a common
            // type, and Record and Session are different ones.
            command.action = verb == "record" ? Action(Record{start}) : Action(Session{start});
        } else if (verb == "state") {
            if (words.size() != 2) {
                return fail("state needs one link, as m1=2&phi=120");
            }
            // StartState looks at the first command only, so a later state line would go unnoticed
            // if it were not refused here. Comments and empty lines may still come before it,
            // since they add no command.
            if (!result.commands.empty()) {
                return fail("state comes before every other command");
            }
            command.action = State{std::string(words[1])};
        } else {
            return fail("unknown command '" + std::string(verb) + "'");
        }
        result.commands.push_back(std::move(command));
        if (end == text.size()) {
            break;
        }
    }
    return result;
}

std::optional<std::string> StartState(const std::vector<Command>& commands) {
    if (commands.empty()) {
        return std::nullopt;
    }
    if (auto* state = std::get_if<State>(&commands.front().action)) {
        return state->link;
    }
    return std::nullopt;
}

// Gives a name that KeyFromName turns back into the same character and scan code, or nullopt if no
// listed name does. The shift state takes no part in the lookup, so Up with Shift held is still
// named "Up".
std::optional<std::string> NameOfKey(const KeyPair& key) {
    // Every name the script knows, the first for each pair winning: the
    // named keys before the characters they also are (Space, Enter).
    static const auto* names = [] {
        std::vector<std::string> all;
        for (const NamedKey& named : kNamedKeys) {
            all.emplace_back(named.name);
        }
        for (int n = 1; n <= 12; ++n) {
            all.push_back("F" + std::to_string(n));
            all.push_back("Shift+F" + std::to_string(n));
        }
        all.emplace_back("Shift+Tab");
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            all.push_back(std::string("Ctrl+") + letter);
            all.push_back(std::string("Alt+") + letter);
        }
        // Starts at 33 because the blank has its name in the table above; characters past 127 are
        // converted to UTF-8, the form in which KeyFromName expects them.
        for (int character = 33; character < 256; ++character) {
            all.push_back(console::Cp437ToUtf8(std::string(1, char(character))));
        }
        // Built once and not deleted, so the table stays usable until the process ends.
        auto* table = new std::map<std::pair<uint8_t, uint8_t>, std::string>;
        for (const std::string& name : all) {
            KeyPair pair;
            if (KeyFromName(name, pair)) {
                // emplace leaves an existing entry alone, which is what makes the order of the
                // list decide; assigning through [] would let the last name win.
                table->emplace(std::pair{pair.character, pair.scanCode}, name);
            }
        }
        return table;
    }();
    const auto found = names->find({key.character, key.scanCode});
    if (found == names->end()) {
        return std::nullopt;
    }
    return found->second;
}

}  // namespace platform::backend::script
