// Pacing and showing shared by the window and the page.
#include "platform/backend/presentation.h"

#include <gtest/gtest.h>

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

TEST(PresentationTest, TheTitleShowsTheSpeed) {
    EXPECT_EQ(platform::backend::WindowTitle(1000), "Double Pendulum - speed 1000 (F11 toggles)");
    EXPECT_EQ(platform::backend::WindowTitle(0), "Double Pendulum - speed max (F11 toggles)");
}

}  // namespace
