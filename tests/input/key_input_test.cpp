// The unified key input: mouse motion and buttons as keys, the keyboard's
// keys as (lastKeyChar, lastKeyCode) pairs.
#include "input/key_input.h"

#include <utility>
#include <vector>

#include "platform/backend/headless/script.h"
#include "platform/console/keyboard.h"
#include "platform/machine_fixture.h"
#include "platform/mouse/mouse_device.h"
#include "platform/mouse/mouse_driver.h"
#include "platform/video/notice.h"

namespace {

namespace mouse = platform::mouse;

class KeyInputTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        input::ResetKeyInput();
        mouse::SetDriverInstalled(true);
        input::InitKeyInput();
    }
    void TearDown() override {
        input::ResetKeyInput();
        FreshMachine::TearDown();
    }
    static std::pair<int, int> Read() {
        input::ReadCommandKey();
        return {input::keyInput.lastKeyChar, input::keyInput.lastKeyCode};
    }
    static void Press(const char* name) {
        platform::console::KeyPair key;
        ASSERT_TRUE(platform::backend::script::KeyFromName(name, key));
        platform::console::PushKey(key);
    }
};

TEST_F(KeyInputTest, MouseMotionBecomesCursorKeys) {
    struct Case {
        int threshold;
        int dx, dy;
        std::vector<int> codes;  // cursor keys produced without further motion
        int restX, restY;        // accumulated motion afterwards
    };
    const Case cases[] = {
        {60, 100, 30, {77}, 0, 30},      // the larger axis gives the key, the other keeps its sum
        {15, -40, -40, {72, 75}, 0, 0},  // a tie goes to the vertical axis, then Left follows
        {60, 60, 0, {}, 60, 0},          // the comparison is strict
        {60, 0, 61, {80}, 0, 0},        {60, -61, 10, {75}, 0, 10},
        {0, 0, -1, {72}, 0, 0},  // threshold 0: any motion counts
    };
    for (const Case& c : cases) {
        input::ResetKeyInput();
        input::InitKeyInput();
        input::keyInput.motionThreshold = int16_t(c.threshold);
        mouse::FeedMotion(c.dx, c.dy);
        std::vector<int> codes;
        while (input::KeyAvailable()) {
            const auto [character, code] = Read();
            EXPECT_EQ(character, 27);
            codes.push_back(code);
        }
        EXPECT_EQ(codes, c.codes) << c.dx << "," << c.dy;
        EXPECT_EQ(input::keyInput.accumulatedX, c.restX) << c.dx << "," << c.dy;
        EXPECT_EQ(input::keyInput.accumulatedY, c.restY) << c.dx << "," << c.dy;
    }
}

TEST_F(KeyInputTest, ButtonsGiveEnterAndEscapeOneKeyPerPoll) {
    mouse::FeedButton(0, true);
    mouse::FeedButton(0, false);
    mouse::FeedButton(0, true);  // pressed twice between polls: one Enter
    mouse::FeedButton(0, false);
    mouse::FeedButton(1, true);
    mouse::FeedButton(1, false);
    ASSERT_TRUE(input::KeyAvailable());
    EXPECT_EQ(input::keyInput.pendingKeys.size(), 1u);
    EXPECT_EQ(Read(), std::make_pair(27, 13));
    EXPECT_EQ(Read(), std::make_pair(27, 27));
    EXPECT_FALSE(input::KeyAvailable());
}

// A notice on the screen stays until the next key, from the mouse as well.
TEST_F(KeyInputTest, AMouseKeyEndsANotice) {
    platform::video::ShowNotice("Screenshot saved as C:\\A.PNG");
    mouse::FeedButton(0, true);
    mouse::FeedButton(0, false);
    EXPECT_EQ(Read(), std::make_pair(27, 13));
    EXPECT_FALSE(platform::video::detail::noticeShown);
}

TEST_F(KeyInputTest, MotionComesBeforeButtonsAndKeysWaitWhilePending) {
    Press("a");
    mouse::FeedButton(0, true);
    mouse::FeedMotion(0, 100);
    EXPECT_EQ(Read(), std::make_pair(27, 80));
    EXPECT_EQ(Read(), std::make_pair(27, 13));
    EXPECT_EQ(Read(), std::make_pair(int('a'), 0));
}

TEST_F(KeyInputTest, KeyboardKeysAsPairs) {
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"F1", {27, 59}},       {"a", {'a', 0}},  {"Tab", {27, 9}},         {"Enter", {27, 13}}, {"Esc", {27, 27}},
        {"Backspace", {27, 8}}, {"Up", {27, 72}}, {"Ctrl+PgUp", {27, 132}}, {"Ctrl+A", {1, 0}}};
    for (const auto& [name, pair] : cases) {
        Press(name);
        EXPECT_EQ(Read(), pair) << name;
    }
}

TEST_F(KeyInputTest, MouseCursorKeyReadsLikeTheKeyboardsOwn) {
    mouse::FeedMotion(0, -100);
    const auto fromMouse = Read();
    EXPECT_EQ(input::keyInput.lastMotionY, -100);
    Press("Up");
    EXPECT_EQ(fromMouse, Read());
}

TEST_F(KeyInputTest, TheScanCodeOfAHalfReadKeyComesBeforeTheMouse) {
    Press("F1");
    EXPECT_EQ(input::ReadKeyByte(), 0);
    mouse::FeedMotion(200, 0);
    EXPECT_EQ(input::ReadKeyByte(), 59);
    EXPECT_EQ(Read(), std::make_pair(27, 77));
}

TEST_F(KeyInputTest, WithoutADriverOnlyTheKeyboardCounts) {
    for (const bool installed : {false, true}) {
        input::ResetKeyInput();
        mouse::SetDriverInstalled(installed);
        input::InitKeyInput();
        EXPECT_EQ(input::keyInput.mousePresent, installed);
        mouse::FeedMotion(500, 0);
        EXPECT_EQ(input::KeyAvailable(), installed);
        mouse::ResetDevice();
    }
}

// What a screen that does not read the mouse leaves behind is dropped:
// presses, motion, a half-spent motion sum and mouse keys not yet read; the
// keyboard's keys stay.
TEST_F(KeyInputTest, DroppedMouseKeysNeverArrive) {
    mouse::FeedMotion(0, 200);
    ASSERT_TRUE(input::KeyAvailable());  // Down is pending
    mouse::FeedButton(0, true);
    mouse::FeedButton(1, true);
    mouse::FeedMotion(30, 0);
    Press("a");
    input::DropMouseKeys();
    EXPECT_EQ(input::keyInput.accumulatedX, 0);
    EXPECT_EQ(Read(), std::make_pair(int('a'), 0));
    EXPECT_FALSE(input::KeyAvailable());
    mouse::FeedMotion(40, 0);  // the 30 before the drop do not count
    EXPECT_FALSE(input::KeyAvailable());
}

TEST_F(KeyInputTest, PointingTheRightButtonIsEscapeAndTheRestReachOnlyAReader) {
    mouse::SetMode(mouse::PointerMode::Pointing);
    ASSERT_TRUE(input::Pointing());
    // No reader: motion gives no cursor keys, a left press is Enter, the
    // wheel and the releases are nothing.
    mouse::FeedPointer(100, 100);
    mouse::FeedPointer(300, 100);
    mouse::FeedWheel(1);
    mouse::FeedPointerButton(0, true);
    mouse::FeedPointerButton(0, false);
    mouse::FeedPointerButton(1, true);
    mouse::FeedPointerButton(1, false);
    EXPECT_EQ(Read(), std::make_pair(27, 13));
    EXPECT_EQ(Read(), std::make_pair(27, 27));
    EXPECT_FALSE(input::KeyAvailable());
    {
        const input::PointerReader reader;
        mouse::FeedPointer(17, 29);
        mouse::FeedPointerButton(0, true);
        mouse::FeedPointerButton(1, true);
        Press("a");
        EXPECT_EQ(Read(), std::make_pair(27, int(input::key::kPointer)));
        EXPECT_TRUE(input::PointerKey());
        EXPECT_EQ(input::keyInput.pointer.kind, input::PointerEvent::Kind::Move);
        EXPECT_EQ(input::keyInput.pointer.row(), 2);
        EXPECT_EQ(input::keyInput.pointer.column(), 2);
        EXPECT_EQ(Read(), std::make_pair(27, int(input::key::kPointer)));
        EXPECT_EQ(input::keyInput.pointer.kind, input::PointerEvent::Kind::Press);
        EXPECT_EQ(Read(), std::make_pair(27, 27));  // the right press
        EXPECT_EQ(Read(), std::make_pair(int('a'), 0));
        mouse::FeedWheel(-1);
        input::DropMouseKeys();
        EXPECT_FALSE(input::KeyAvailable());
    }
    mouse::FeedPointer(50, 50);
    EXPECT_FALSE(input::KeyAvailable());  // the reader is gone
}

}  // namespace
