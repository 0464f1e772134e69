// The mouse driver functions over the hardware the backends feed.
#include "platform/mouse/mouse_driver.h"

#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/clock/clock.h"
#include "platform/console/console.h"
#include "platform/host/backend.h"
#include "platform/machine_fixture.h"
#include "platform/mouse/mouse_device.h"

namespace {

using namespace platform::mouse;
using MouseDriverTest = FreshMachine;

// Reset answers -1 while the driver is installed and 0 once it is taken out. Motion and a press
// fed after that must read back as zero, so a program that ignores the status still sees a mouse
// at rest.
TEST_F(MouseDriverTest, ResetReportsTheDriverOnlyWhenInstalled) {
    EXPECT_EQ(Reset().status, -1);
    EXPECT_EQ(Reset().buttons, 2);
    SetDriverInstalled(false);
    EXPECT_FALSE(DriverInstalled());
    EXPECT_EQ(Reset().status, 0);
    FeedMotion(100, 0);
    FeedButton(0, true);
    EXPECT_EQ(ReadMotion().x, 0);
    EXPECT_EQ(ButtonPresses(0).presses, 0);
}

// ReadMotion hands over the sum since the last read and clears it: 100 - 40 = 60 across, 30 + 5 =
// 35 down, then zero for both.
TEST_F(MouseDriverTest, MotionArrivesOnceAndSums) {
    FeedMotion(100, 30);
    FeedMotion(-40, 5);
    const Motion first = ReadMotion();
    EXPECT_EQ(first.x, 60);
    EXPECT_EQ(first.y, 35);
    const Motion second = ReadMotion();
    EXPECT_EQ(second.x, 0);
    EXPECT_EQ(second.y, 0);
    // Asking for presses in between does not take the motion away.
    FeedMotion(7, -3);
    (void)ButtonPresses(0);
    const Motion third = ReadMotion();
    EXPECT_EQ(third.x, 7);
    EXPECT_EQ(third.y, -3);
}

// The press count belongs to the button asked for and is cleared by asking, while buttonsDown is a
// mask of both buttons at the moment of the call. That is why the right button's answer is 1: it
// is up again, but the left is still held. With both held the mask is 1 + 2 = 3.
TEST_F(MouseDriverTest, PressesArriveOncePerButtonWithTheButtonsDown) {
    FeedButton(0, true);
    FeedButton(0, false);
    FeedButton(0, true);  // held down
    FeedButton(1, true);
    FeedButton(1, false);
    const PressInfo left = ButtonPresses(0);
    EXPECT_EQ(left.presses, 2);
    EXPECT_EQ(left.buttonsDown, 1u);
    EXPECT_EQ(ButtonPresses(0).presses, 0);
    const PressInfo right = ButtonPresses(1);
    EXPECT_EQ(right.presses, 1);
    EXPECT_EQ(right.buttonsDown, 1u);
    EXPECT_EQ(ButtonPresses(1).presses, 0);
    // A reset forgets presses but not the buttons held.
    FeedButton(1, true);
    (void)Reset();
    EXPECT_EQ(ButtonPresses(1).presses, 0);
    EXPECT_EQ(ButtonPresses(1).buttonsDown, 3u);
}

TEST_F(MouseDriverTest, PressPositionIsWhereThePointerWasAtThePress) {
    SetHorizontalRange(0, 639);
    SetVerticalRange(0, 349);
    // The starting position is read rather than assumed, so the checks hold wherever the pointer
    // begins, as long as the ranges leave room for the motion.
    const int x0 = PositionX(), y0 = PositionY();
    FeedMotion(10, 4);
    FeedButton(0, true);
    FeedButton(0, false);
    FeedMotion(50, 50);  // after the press
    (void)ReadMotion();
    // The position was stored with the press, so neither the later motion of 50, 50 nor reading it
    // shifts the answer.
    const PressInfo info = ButtonPresses(0);
    EXPECT_EQ(info.x, x0 + 10);
    EXPECT_EQ(info.y, y0 + 4);
}

TEST_F(MouseDriverTest, HeadlessCommandsReachTheDriverExactlyOnce) {
    auto loaded = platform::backend::HeadlessBackend::FromText("mouse 100 -30\nclick left\nclick right\nticks 5\n",
                                                               "mouse.script", ".", std::nullopt);
    ASSERT_TRUE(loaded.backend) << loaded.error;
    platform::host::Install(std::move(loaded.backend));
    // Polling for a key is what lets the backend play its script; the test itself feeds nothing to
    // the driver.
    for (int i = 0; i < 4; ++i) {
        (void)platform::console::KeyPressed();
    }
    const Motion motion = ReadMotion();
    EXPECT_EQ(motion.x, 100);
    EXPECT_EQ(motion.y, -30);
    EXPECT_EQ(ButtonPresses(0).presses, 1);
    EXPECT_EQ(ButtonPresses(1).presses, 1);
    // A second read of each value must give zero, which shows that no command was played twice
    // during the polls.
    EXPECT_EQ(ReadMotion().x, 0);
    EXPECT_EQ(ButtonPresses(0).presses, 0);
    EXPECT_EQ(ButtonPresses(1).presses, 0);
}

TEST_F(MouseDriverTest, RangesAreSkippedUnlessOrderedAndNotNegative) {
    struct Case {
        int min, max;
        bool applied;
    };
    for (const Case& c : {Case{10, 20, true}, Case{5, 5, true}, Case{20, 10, false}, Case{-1, 10, false}}) {
        // Wide ranges come back first in each round, since otherwise the limits of the round
        // before would still hold the pointer. The huge negative motion then pins it at 0, 0 from
        // any position.
        SetHorizontalRange(0, 639);
        SetVerticalRange(0, 349);
        FeedMotion(-10000, -10000);
        (void)ReadMotion();
        SetHorizontalRange(c.min, c.max);
        SetVerticalRange(c.min, c.max);
        // An accepted range pulls the pointer up to its minimum, so 10..20 gives 10 and the single
        // point 5..5 gives 5. The reversed 20..10 is ignored rather than swapped, and the pointer
        // stays at 0.
        EXPECT_EQ(PositionX(), c.applied ? c.min : 0) << c.min << ".." << c.max;
        EXPECT_EQ(PositionY(), c.applied ? c.min : 0) << c.min << ".." << c.max;
    }
}

}  // namespace

namespace {

TEST(MotionAccumulatorTest, FractionsOfAPixelCarryOverToWholeMickeys) {
    // The device state is shared by the whole process and this test has no fixture, so it clears
    // the state before and after itself.
    platform::mouse::ResetDevice();
    platform::mouse::MotionAccumulator motion;
    motion.Feed(0.6, -0.6);
    EXPECT_EQ(platform::mouse::Device().motionX, 0);
    EXPECT_EQ(platform::mouse::Device().motionY, 0);
    // The sum is now 1.2 each way: one whole step goes out and 0.2 stays behind. Rounding is
    // toward zero, so -0.6 gave nothing and -1.2 gives -1. The next 2.9 makes 3.1, and the total
    // becomes 4.
    motion.Feed(0.6, -0.6);
    EXPECT_EQ(platform::mouse::Device().motionX, 1);
    EXPECT_EQ(platform::mouse::Device().motionY, -1);
    motion.Feed(2.9, 0.0);
    EXPECT_EQ(platform::mouse::Device().motionX, 4);
    platform::mouse::ResetDevice();
}

// Pointing, the device queues what the pointer does where it is.
class PointerTest : public FreshMachine {
protected:
    void SetUp() override {
        FreshMachine::SetUp();
        SetMode(PointerMode::Pointing);
    }
    // Popping empties the queue, so each call returns just the events queued since the call
    // before.
    static std::vector<PointerEvent> Events() {
        std::vector<PointerEvent> events;
        while (auto event = PopPointerEvent()) {
            events.push_back(*event);
        }
        return events;
    }
};

// Two moves in a row become one event with the last position, here 700, -5 clamped to 639, 0. A
// button event ends the merging: the move to 20, 30 stays separate and the press keeps the
// position it happened at.
TEST_F(PointerTest, MovesCoalesceAndButtonsComeAtThePointer) {
    FeedPointer(10, 10);
    FeedPointer(700, -5);  // clamped to the screen
    FeedPointerButton(0, true);
    FeedPointerButton(0, true);  // still down: no second press
    FeedPointer(20, 30);
    FeedPointerButton(0, false);
    FeedWheel(-2);
    const auto events = Events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[0].x, 639);
    EXPECT_EQ(events[0].y, 0);
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Press);
    EXPECT_EQ(events[1].x, 639);
    EXPECT_EQ(events[2].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(events[3].kind, PointerEvent::Kind::Release);
    EXPECT_EQ(events[3].x, 20);
    EXPECT_EQ(events[3].y, 30);
    EXPECT_EQ(events[3].column(), 2);
    EXPECT_EQ(events[3].row(), 2);
    EXPECT_EQ(events[4].wheel, -2);
    // The driver counted the press too.
    EXPECT_EQ(ButtonPresses(0).presses, 1);
}

TEST_F(PointerTest, ASecondPressSoonAndNearIsADoubleClickAndAThirdIsNot) {
    struct Press {
        int x;
        int64_t afterMs;
        int clicks;
    };
    // Each time counts from the press before. 3 pixels and 400 ms away is still a double click,
    // and it uses up the pair, so the third press starts again at 1. The fourth is 17 pixels off
    // and the fifth comes after 501 ms, so both count as single.
    const Press presses[] = {{100, 0, 1}, {103, 400, 2}, {103, 100, 1}, {120, 100, 1}, {120, 501, 1}};
    for (const Press& p : presses) {
        platform::clock::Advance(p.afterMs);
        FeedPointer(p.x, 50);
        FeedPointerButton(0, true);
        FeedPointerButton(0, false);
        const auto events = Events();
        ASSERT_FALSE(events.empty());
        // The release is last and the press just before it. Counting from the end works whether or
        // not the pointer moved first.
        EXPECT_EQ(events[events.size() - 2].clicks, p.clicks) << p.x << " after " << p.afterMs;
    }
}

TEST_F(PointerTest, ClassicPositionsAreMotionAndTheWheelIsNothing) {
    SetMode(PointerMode::Classic);
    // The first position only sets the point to measure from. The second gives the motion, 130 -
    // 100 = 30 and 90 - 100 = -10.
    FeedPointer(100, 100);
    FeedPointer(130, 90);
    FeedPointerButton(1, true);
    FeedWheel(3);
    EXPECT_FALSE(PopPointerEvent());
    const Motion motion = ReadMotion();
    EXPECT_EQ(motion.x, 30);
    EXPECT_EQ(motion.y, -10);
    EXPECT_EQ(ButtonPresses(1).presses, 1);
}

}  // namespace
