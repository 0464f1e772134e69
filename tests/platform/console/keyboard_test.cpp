// Key pairs: what ReadKey gives for ordinary, control and extended keys.
#include "platform/console/keyboard.h"

#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/console/bios.h"
#include "platform/console/console.h"
#include "platform/machine_fixture.h"

namespace con = platform::console;
namespace script = platform::backend::script;

namespace {

using KeyboardTest = FreshMachine;

// The tests push whole keys, each a pair of character and scan code, into the console's keyboard
// queue and take them out again as bytes with ReadKey. A key with a character gives one byte. An
// extended key gives 0 and hands over its scan code on the next call, so KeyPressed must stay true
// between the two. The later tests check the shift state that goes with the key being read, the
// scan codes of plain characters and the emptying of the queue.
TEST_F(KeyboardTest, ReadKeyGivesExtendedKeysAsZeroThenScanCode) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"A", {'A'}},
        {"Enter", {13}},
        {"Esc", {27}},
        {"Tab", {9}},
        {"Backspace", {8}},
        {"Space", {' '}},
        {"F1", {0, 59}},
        {"F10", {0, 68}},
        {"F11", {0, 133}},
        {"F12", {0, 134}},
        {"Home", {0, 71}},
        {"Up", {0, 72}},
        {"PgUp", {0, 73}},
        {"Left", {0, 75}},
        {"Right", {0, 77}},
        {"End", {0, 79}},
        {"Down", {0, 80}},
        {"PgDn", {0, 81}},
        {"Ins", {0, 82}},
        {"Del", {0, 83}},
        {"Ctrl+Left", {0, 115}},
        {"Ctrl+Right", {0, 116}},
        {"Ctrl+PgDn", {0, 118}},
        {"Ctrl+PgUp", {0, 132}},
        {"Ctrl+A", {1}},
        {"Ctrl+C", {3}},
        {"Ctrl+Z", {26}},
        {"Shift+Tab", {0, 15}},
        {"Shift+F1", {0, 84}},
        {"Shift+x", {'X'}},
    };
    for (const Case& c : cases) {
        con::KeyPair key;
        ASSERT_TRUE(script::KeyFromName(c.name, key)) << c.name;
        con::PushKey(key);
        std::vector<uint8_t> read;
        // KeyPressed is checked before each byte, so F1 must report a key before its 0 and again
        // before its 59. The assertion ends the test before ReadKey is called with nothing to
        // give.
        for (size_t i = 0; i < c.bytes.size(); ++i) {
            ASSERT_TRUE(con::KeyPressed()) << c.name;
            read.push_back(con::ReadKey());
        }
        EXPECT_EQ(read, c.bytes) << c.name;
        // A byte left over here would be read as the start of the next case.
        EXPECT_FALSE(con::KeyPressed()) << c.name;
    }
}

TEST_F(KeyboardTest, ShiftStateFollowsTheKeyBeingRead) {
    con::KeyPair shifted, plain;
    ASSERT_TRUE(script::KeyFromName("Shift+Right", shifted));
    ASSERT_TRUE(script::KeyFromName("Right", plain));
    con::PushKey(shifted);
    con::PushKey(plain);
    EXPECT_EQ(con::ReadKey(), 0);
    EXPECT_EQ(con::ReadKey(), 77);
    // Both keys were queued before the first read, so the state must come from the key just read,
    // not from the last one pushed.
    EXPECT_EQ(con::KeyboardShiftState() & (con::kLeftShift | con::kRightShift), con::kLeftShift);
    EXPECT_EQ(con::ReadKey(), 0);
    EXPECT_EQ(con::ReadKey(), 77);
    EXPECT_EQ(con::KeyboardShiftState(), 0);
}

TEST_F(KeyboardTest, OrdinaryCharactersCarryTheirUsScanCodes) {
    struct Case {
        uint8_t character, scanCode;
    };
    // Scan codes name the physical key: 'a' and 'A' share 30, '1' and '!' share 2. The character
    // 0x84 has no key and gets 0.
    const Case cases[] = {{'a', 30}, {'A', 30}, {'1', 2}, {'!', 2}, {'=', 13}, {'z', 44},
                          {'/', 53}, {' ', 57}, {13, 28}, {27, 1},  {0x84, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(con::KeyForCharacter(c.character).scanCode, c.scanCode) << int(c.character);
    }
    // Either letter case is accepted, and the character is the letter's place in the alphabet, 3
    // for C.
    EXPECT_EQ(con::CtrlLetter('c').character, 3);
    EXPECT_EQ(con::CtrlLetter('C').scanCode, 46);
}

TEST_F(KeyboardTest, FlushDropsWaitingKeys) {
    con::PushKey(con::KeyForCharacter('x'));
    con::PushKey(con::ExtendedKey(59));
    // This counts keys, not bytes: the extended key would take two ReadKey calls but counts once.
    EXPECT_EQ(con::KeysWaiting(), 2u);
    con::FlushKeyboard();
    EXPECT_FALSE(con::KeyPressed());
}

}  // namespace
