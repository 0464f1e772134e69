// The headless script: its commands, and errors that stop a run before it starts.
#include "platform/backend/headless/script.h"

#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"

namespace script = platform::backend::script;
namespace console = platform::console;

namespace {

// One script with most of the commands, and with the layout the parser must tolerate: a comment,
// an empty line, a CRLF ending and leading blanks.
TEST(ScriptTest, ParsesEveryCommand) {
    const auto result = script::Parse(
        "# a session\n"
        "key a Enter F1 Ctrl+C\n"
        "\n"
        "type Hé 1\r\n"
        "  ticks 5\n"
        "mouse -10 25\n"
        "click right\n"
        "snap menu\n"
        "expect Main Menu ═\n");
    ASSERT_EQ(result.errorLine, 0) << result.error;
    ASSERT_EQ(result.commands.size(), 7u);
    // std::get throws if the action is of another kind, so each of these lines also checks which
    // command was parsed.
    const auto& keys = std::get<script::Keys>(result.commands[0].action).keys;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[2].character, 0);
    EXPECT_EQ(keys[2].scanCode, 59);
    // Ctrl+C is the control character 3, C being the third letter.
    EXPECT_EQ(keys[3].character, 3);
    const auto& typed = std::get<script::Keys>(result.commands[1].action).keys;
    // Four keys from five UTF-8 bytes, and the carriage return at the end of the line is not
    // typed.
    ASSERT_EQ(typed.size(), 4u);
    EXPECT_EQ(typed[1].character, 0x82);  // é in code page 437
    EXPECT_EQ(typed[2].character, ' ');
    EXPECT_EQ(std::get<script::Ticks>(result.commands[2].action).count, 5);
    EXPECT_EQ(std::get<script::Mouse>(result.commands[3].action).dx, -10);
    EXPECT_EQ(std::get<script::Click>(result.commands[4].action).button, 1);
    EXPECT_EQ(std::get<script::Snap>(result.commands[5].action).name, "menu");
    // The text is held in code page 437 like the screen's own characters, so the double line is
    // the single byte CD.
    EXPECT_EQ(std::get<script::Expect>(result.commands[6].action).text, "Main Menu \xCD");
    // The comment and the empty line yield no command but still count, so messages point at the
    // right place in the script.
    EXPECT_EQ(result.commands[6].line, 9);
}

TEST(ScriptTest, PointerCommandsTakePixelsOrTextCells) {
    const auto result = script::Parse(
        "point 639 349\n"
        "point 1,1\n"
        "click left\n"
        "click right 25,80\n"
        "press left 10 20\n"
        "release left\n"
        "wheel -3\n"
        "key Alt+x\n");
    ASSERT_EQ(result.errorLine, 0) << result.error;
    ASSERT_EQ(result.commands.size(), 8u);
    const auto& corner = std::get<script::Point>(result.commands[0].action);
    EXPECT_EQ(corner.x, 639);
    EXPECT_EQ(corner.y, 349);
    const auto& cell = std::get<script::Point>(result.commands[1].action);
    // With a comma the place is row,column counted from 1, unlike the pixel form, which is x y
    // from 0. The column gives (1 - 1) * 8 + 4 = 4 and the row (1 - 1) * 14 + 7 = 7.
    EXPECT_EQ(cell.x, 4);  // the middle of the cell's 8 x 14 pixels
    EXPECT_EQ(cell.y, 7);
    const auto& click = std::get<script::Click>(result.commands[2].action);
    // A click is a press and a release in one command; without a place it leaves "at" empty.
    EXPECT_TRUE(click.press && click.release && !click.at);
    const auto& right = std::get<script::Click>(result.commands[3].action);
    EXPECT_EQ(right.button, 1);
    // Row 25, column 80 is the last cell: x is 636 and y is 343, still inside 640 x 350. Swapped
    // numbers would fail here, but not in the cell 1,1 above.
    EXPECT_EQ(right.at->x, 79 * 8 + 4);
    EXPECT_EQ(right.at->y, 24 * 14 + 7);
    const auto& press = std::get<script::Click>(result.commands[4].action);
    EXPECT_TRUE(press.press && !press.release);
    EXPECT_EQ(press.at->y, 20);
    const auto& release = std::get<script::Click>(result.commands[5].action);
    EXPECT_TRUE(!release.press && release.release);
    EXPECT_EQ(std::get<script::Wheel>(result.commands[6].action).steps, -3);
    const auto& alt = std::get<script::Keys>(result.commands[7].action).keys[0];
    EXPECT_EQ(alt.character, 0);
    EXPECT_EQ(alt.scanCode, 45);
}

TEST(ScriptTest, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    // Several cases sit just past a limit: x 640 where 639 is the last, row 0 where cells start at
    // 1, and row 26 of 25. The byte FF is not valid UTF-8, and the check mark is missing from code
    // page 437. Names with ../ are refused because they would lead out of the output folder.
    const Case cases[] = {
        {"key a\njump 3\n", 2, "unknown command 'jump'"},
        {"key Enter Escape\n", 1, "unknown key name 'Escape'"},
        {"# c\n\nkey F13\n", 3, "unknown key name 'F13'"},
        {"key\n", 1, "key needs at least one key name"},
        {"ticks 0\n", 1, "ticks needs"},
        {"ticks many\n", 1, "ticks needs"},
        {"mouse 1\n", 1, "mouse needs"},
        {"click middle\n", 1, "click needs"},
        {"snap ../x\n", 1, "snap name"},
        {"type \xFF\n", 1, "type needs"},
        {"expect ✓\n", 1, "expect needs"},
        {"key Ctrl+1\n", 1, "unknown key name"},
        {"point 640 0\n", 1, "point needs"},
        {"point 0,5\n", 1, "point needs"},
        {"point 3\n", 1, "point needs"},
        {"click left 26,1\n", 1, "click takes a place"},
        {"press\n", 1, "press needs left or right"},
        {"wheel 0\n", 1, "wheel needs"},
        {"key Alt+1\n", 1, "unknown key name"},
        {"record\n", 1, "record needs start NAME or stop"},
        {"record stop now\n", 1, "record needs start NAME or stop"},
        {"record start ../clip\n", 1, "record start needs a plain file name"},
    };
    for (const Case& c : cases) {
        const auto result = script::Parse(c.text);
        EXPECT_EQ(result.errorLine, c.line) << c.text;
        // Only a part of the message is compared, so the table can give just its start.
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.text << " -> " << result.error;
        // Even the valid first line of "key a" and "jump 3" is dropped: a script with an error
        // yields no commands at all, so it cannot run halfway.
        EXPECT_TRUE(result.commands.empty());
    }
}

TEST(ScriptTest, LoadReportsFileAndLine) {
    auto loaded = platform::backend::HeadlessBackend::FromText("key a\nkey Nope\n", "session.txt", ".", {});
    // The parser knows only the line; the source name passed in is put before it as name:line:
    // message. A null backend is the sign of failure.
    EXPECT_EQ(loaded.backend, nullptr);
    EXPECT_EQ(loaded.error, "session.txt:2: unknown key name 'Nope'");
    auto missing = platform::backend::HeadlessBackend::Load("/nonexistent/script", ".", {});
    EXPECT_EQ(missing.backend, nullptr);
    EXPECT_NE(missing.error.find("cannot open script"), std::string::npos);
}

}  // namespace

// Names must survive the way to a key pair and back, since a recorded session writes keys by name
// and a replay reads them again.
TEST(ScriptTest, EveryKeyTheScriptNamesHasItsNameBack) {
    for (const char* name : {"a", "A", "7", "#", "Enter", "Space", "Esc", "Backspace", "F1", "F12", "Shift+F3",
                             "Shift+Tab", "Ctrl+C", "Alt+X", "Ctrl+PgDn", "Del", "é", "═"}) {
        console::KeyPair key;
        ASSERT_TRUE(script::KeyFromName(name, key)) << name;
        // A key without a name becomes "none" here, so it fails as a plain mismatch.
        EXPECT_EQ(script::NameOfKey(key).value_or("none"), name);
    }
    // Alt with a digit and Ctrl with a function key have no name.
    EXPECT_FALSE(script::NameOfKey(console::ExtendedKey(120, console::kAlt)));
    // 94 is Ctrl+F1, the first of the Ctrl bank.
    EXPECT_FALSE(script::NameOfKey(console::ExtendedKey(94, console::kCtrl)));
}
