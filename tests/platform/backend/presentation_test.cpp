// Pacing and showing shared by the window and the page.
#include "platform/backend/presentation.h"

#include <gtest/gtest.h>

#include "platform/clock/clock.h"
#include "platform/language/language.h"

namespace {

using platform::backend::UncappedPollInterval;

TEST(PresentationTest, TheUncappedIntervalAimsAtOneCallAMillisecond) {
    struct Case {
        int interval;
        double ms;
        int expected;
    };
    const Case cases[] = {
        {1, 0.1, 2},    {64, 0.499, 128}, {64, 0.5, 64},           {64, 2.0, 64},
        {64, 2.01, 32}, {1, 50.0, 1},     {1 << 20, 0.0, 1 << 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UncappedPollInterval(c.interval, c.ms), c.expected) << c.interval << " " << c.ms;
    }
}

TEST(PresentationTest, ACappedRunKeepsItsSlotsAndStartsAnewWhenFarBehind) {
    platform::backend::Pacer pacer(500, 1000.0);  // a slot every 2 ms
    EXPECT_DOUBLE_EQ(pacer.NextSlot(1000.0), 1002.0);
    EXPECT_DOUBLE_EQ(pacer.NextSlot(1001.0), 1004.0);  // ahead: wait for the slot
    EXPECT_DOUBLE_EQ(pacer.NextSlot(1015.0), 1006.0);  // a little behind: catch up
    EXPECT_DOUBLE_EQ(pacer.NextSlot(1100.0), 1100.0);  // far behind: no burst
    EXPECT_EQ(pacer.NextInterval(1100.0), 1);
    pacer.SetSpeed(0, 1100.0);
    EXPECT_DOUBLE_EQ(pacer.NextSlot(1200.0), 1200.0);  // uncapped: always due
    pacer.Polled(1200.0);
    EXPECT_EQ(pacer.NextInterval(1200.1), 2);
}

TEST(PresentationTest, PresentsComeSixtyTimesASecondWithTheBlinkPhases) {
    platform::backend::Pacer pacer(0, 0.0);
    EXPECT_TRUE(pacer.PresentDue(0.0));
    const auto first = pacer.Presenting(0.0);
    EXPECT_TRUE(first.cursorOn);
    EXPECT_TRUE(first.blinkOn);
    EXPECT_FALSE(pacer.PresentDue(16.0));
    EXPECT_TRUE(pacer.PresentDue(16.7));
    EXPECT_DOUBLE_EQ(pacer.NextBlinkChange(100.0), 267.0);
    const auto later = pacer.Presenting(300.0);  // cursor off, characters still on
    EXPECT_FALSE(later.cursorOn);
    EXPECT_TRUE(later.blinkOn);
    EXPECT_FALSE(pacer.Presenting(540.0).blinkOn);
}

TEST(PresentationTest, ThePictureKeepsItsAspectWithBarsAndThePointerMapsInsideIt) {
    using platform::backend::FitPicture;
    using platform::backend::PixelAt;
    struct Case {
        int areaWidth, areaHeight;
        int x, y, width, height;
    };
    const Case cases[] = {
        {1280, 700, 0, 0, 1280, 700},     // the window as opened at scale 2
        {1920, 1080, 0, 15, 1920, 1050},  // full screen: bars above and below
        {1000, 1000, 0, 227, 1000, 546},  // a tall window
        {2000, 700, 360, 0, 1280, 700},   // a wide window: bars beside
    };
    for (const Case& c : cases) {
        const auto v = FitPicture(c.areaWidth, c.areaHeight, 640, 350);
        EXPECT_EQ(v.x, c.x) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(v.y, c.y) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(v.width, c.width) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(v.height, c.height) << c.areaWidth << "x" << c.areaHeight;
    }
    const auto wide = FitPicture(2000, 700, 640, 350);
    EXPECT_EQ(PixelAt(wide, 640, 350, 360, 0), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(PixelAt(wide, 640, 350, 360 + 1279.9, 699.9), (std::pair<int, int>{639, 349}));
    EXPECT_EQ(PixelAt(wide, 640, 350, 361, 2), (std::pair<int, int>{0, 1}));
    EXPECT_FALSE(PixelAt(wide, 640, 350, 359.5, 10));  // on the bar
    EXPECT_FALSE(PixelAt(wide, 640, 350, 1640, 10));
    EXPECT_FALSE(PixelAt(FitPicture(0, 0, 640, 350), 640, 350, 0, 0));
}

TEST(PresentationTest, AScaleLargerThanTheDesktopIsReducedToFit) {
    using platform::backend::ScaleThatFits;
    EXPECT_EQ(ScaleThatFits(2, 640, 350, 1920, 1040), 2);
    EXPECT_EQ(ScaleThatFits(8, 640, 350, 1920, 1040), 2);  // 3 x 640 = 1920 fits, but 3 x 350 = 1050 does not
    EXPECT_EQ(ScaleThatFits(8, 640, 350, 3840, 2100), 6);
    EXPECT_EQ(ScaleThatFits(4, 640, 350, 600, 300), 1);  // never below 1
}

TEST(PresentationTest, TheTitleShowsTheSpeed) {
    namespace backend = platform::backend;
    EXPECT_EQ(backend::WindowTitle(1000), "Double Pendulum - speed 1000 (F11 changes)");
    EXPECT_EQ(backend::WindowTitle(backend::kMaxSpeed), "Double Pendulum - speed max (F11 changes)");
    EXPECT_EQ(backend::WindowTitle(backend::kRealTimeSpeed), "Double Pendulum - speed real (F11 changes)");
    // In German, as UTF-8 for the window and the page.
    platform::language::SetLanguage(platform::language::Language::German);
    EXPECT_EQ(backend::WindowTitle(backend::kRealTimeSpeed, true),
              "Doppelpendel - Tempo Echtzeit (F11 ändert) - Film läuft (Umschalt+F12 beendet)");
    platform::language::SetLanguage(platform::language::Language::English);
}

// F11 goes from the set speed to real time, to no cap and back; a start
// without a cap comes back to 1000 polls a second. Only real time tells
// the views to keep pace with the clock.
TEST(PresentationTest, F11CyclesTheSetSpeedRealTimeAndMax) {
    namespace backend = platform::backend;
    namespace clock = platform::clock;
    for (const long start : {250L, backend::kMaxSpeed, backend::kRealTimeSpeed}) {
        const long set = backend::CycleSetSpeed(start);
        EXPECT_EQ(set, start > 0 ? start : 1000);
        backend::Pacer pacer(start, 0.0);
        long speed = set;
        for (const long expected : {backend::kRealTimeSpeed, backend::kMaxSpeed, set, backend::kRealTimeSpeed}) {
            speed = backend::NextSpeed(speed, set);
            EXPECT_EQ(speed, expected);
            pacer.SetSpeed(speed, 0.0);
            EXPECT_EQ(clock::RealTimePace(), speed == backend::kRealTimeSpeed);
            // Real time polls without a cap, as max does.
            EXPECT_DOUBLE_EQ(pacer.NextSlot(5.0), speed > 0 ? 1000.0 / double(speed) : 5.0);
        }
    }
    clock::SetRealTimePace(false);
}

}  // namespace
