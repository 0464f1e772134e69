// The host keys both interactive backends map: the PC's pairs for function
// key banks, the cursor block, Ctrl and Alt combinations, and typed text.
#include "platform/backend/host_keys.h"

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "platform/machine_fixture.h"

namespace backend = platform::backend;
namespace con = platform::console;
using backend::HostKey;

namespace {

// The flags are set by position: first Shift, third Ctrl, fourth Alt. Reordering the members of
// HostModifiers would change what these constants mean without a compile error.
constexpr backend::HostModifiers kPlain{};
constexpr backend::HostModifiers kShift{true, false, false, false};
constexpr backend::HostModifiers kCtrl{false, false, true, false};
constexpr backend::HostModifiers kAlt{false, false, false, true};

TEST(HostKeysTest, KeyPressesGiveThePcPairs) {
    // A character of 0 marks an extended key, which the program tells by its scan code alone.
    struct Case {
        HostKey key;
        char symbol;
        backend::HostModifiers modifiers;
        uint8_t character, scanCode;
    };
    // The function keys F1 to F10 lie in banks of ten: 59 plain, 84 with Shift, 94 with Ctrl and
    // 104 with Alt, so Ctrl+F3 is 94 + 2 = 96 and Alt+F10 is 104 + 9 = 113. F11 and F12 stand
    // apart from 133 on. Ctrl with a letter gives its place in the alphabet, 1 for a and 26 for z.
    // Alt with a digit counts from 120 for 1, and 0 comes last with 129.
    const Case cases[] = {
        {HostKey::F1, 0, kPlain, 0, 59},      {HostKey::F10, 0, kPlain, 0, 68},
        {HostKey::F1, 0, kShift, 0, 84},      {HostKey::F3, 0, kCtrl, 0, 96},
        {HostKey::F10, 0, kAlt, 0, 113},      {HostKey::F11, 0, kPlain, 0, 133},
        {HostKey::F12, 0, kPlain, 0, 134},    {HostKey::F11, 0, kShift, 0, 135},
        {HostKey::F12, 0, kCtrl, 0, 138},     {HostKey::F12, 0, kAlt, 0, 140},
        {HostKey::Home, 0, kPlain, 0, 71},    {HostKey::Up, 0, kPlain, 0, 72},
        {HostKey::Del, 0, kPlain, 0, 83},     {HostKey::Left, 0, kCtrl, 0, 115},
        {HostKey::Right, 0, kCtrl, 0, 116},   {HostKey::PgDn, 0, kCtrl, 0, 118},
        {HostKey::PgUp, 0, kCtrl, 0, 132},    {HostKey::End, 0, kAlt, 0, 159},
        {HostKey::Enter, 0, kPlain, 13, 28},  {HostKey::Enter, 0, kCtrl, 10, 28},
        {HostKey::Escape, 0, kPlain, 27, 1},  {HostKey::Backspace, 0, kPlain, 8, 14},
        {HostKey::Tab, 0, kPlain, 9, 15},     {HostKey::Tab, 0, kShift, 0, 15},
        {HostKey::Letter, 'a', kCtrl, 1, 30}, {HostKey::Letter, 'z', kCtrl, 26, 44},
        {HostKey::Letter, 'c', kAlt, 0, 46},  {HostKey::Digit, '1', kAlt, 0, 120},
        {HostKey::Digit, '0', kAlt, 0, 129},
    };
    for (const Case& c : cases) {
        const auto pair = backend::KeyPairOf({c.key, c.symbol, c.modifiers});
        // Must stop the test, because the lines below dereference the pair.
        ASSERT_TRUE(pair) << int(c.key) << " " << c.symbol;
        EXPECT_EQ(pair->character, c.character) << int(c.key) << " " << c.symbol;
        EXPECT_EQ(pair->scanCode, c.scanCode) << int(c.key) << " " << c.symbol;
        EXPECT_EQ(pair->shiftState, backend::ShiftStateOf(c.modifiers));
    }
}

TEST(HostKeysTest, PrintableKeysAndModifierClashesGiveNoPair) {
    // Plain and shifted letters and digits arrive as text; Ctrl+Alt is AltGr
    // on many layouts, which composes text as well.
    const backend::HostKeyPress presses[] = {
        {HostKey::Letter, 'a', kPlain}, {HostKey::Letter, 'a', kShift},
        {HostKey::Digit, '5', kPlain},  {HostKey::Letter, 'q', {false, false, true, true}},
        {HostKey::Tab, 0, kAlt},        {HostKey::Other, 0, kCtrl},
    };
    // A pair for a key that also arrives as text would enter its character twice. Ctrl+Q alone
    // would be a control character, but with Alt added it has to stay out.
    for (const auto& press : presses) {
        EXPECT_FALSE(backend::KeyPairOf(press)) << int(press.key) << " " << press.symbol;
    }
}

class TypedTextTest : public FreshMachine {};

TEST_F(TypedTextTest, TextBecomesCodePage437AndDropsWhatItLacks) {
    // Nine bytes of UTF-8 become four keys: the euro sign has no place in code page 437 and is
    // left out, without ending the text or leaving a substitute.
    const auto keys = backend::TypedKeys("a\xC3\xA4\xE2\x82\xAC\xC3\x9F ", con::kLeftShift);  // a ä € ß space
    const uint8_t expected[] = {'a', 132, 225, ' '};
    // Equal sizes keep the index below inside expected.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].character, expected[i]);
        // The state passed in goes to every key, the space included.
        EXPECT_EQ(keys[i].shiftState, con::kLeftShift);
    }
}

}  // namespace
