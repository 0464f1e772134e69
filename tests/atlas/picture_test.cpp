// The axis ticks of the atlas picture: round angles, few of them over any
// range, and a picture drawn over ranges as wide as doubles go.
#include "atlas/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(AtlasPictureTest, AxisTicksAreFewAndRoundOverAnyRange) {
    struct Case {
        double low, high;
        double step;  // between neighbouring ticks; 0: the two ends only
    };
    const Case cases[] = {
        {-180.0, 180.0, 90.0},
        {0.0, 30.0, 10.0},
        {-1000.0, 1000.0, 720.0},
        {-1e10, 1e10, 7.2e9},
        {-1e308, 1e308, 7.2e307},
        // Narrower than the step the values can resolve: the two ends.
        {1e18, 1e18 + 256.0, 0.0},
    };
    for (const Case& c : cases) {
        const std::vector<double> ticks = atlas::AngleTicks(c.low, c.high);
        ASSERT_GE(ticks.size(), 2u) << c.low;
        EXPECT_LE(ticks.size(), 20u) << c.low;
        EXPECT_GE(ticks.front(), c.low) << c.low;
        EXPECT_LE(ticks.back(), c.high) << c.low;
        if (c.step == 0.0) {
            EXPECT_EQ(ticks, (std::vector<double>{c.low, c.high}));
            continue;
        }
        for (size_t i = 0; i < ticks.size(); ++i) {
            EXPECT_DOUBLE_EQ(std::remainder(ticks[i], c.step), 0.0) << c.low << " tick " << ticks[i];
        }
        EXPECT_DOUBLE_EQ(ticks[1] - ticks[0], c.step) << c.low;
    }
}

TEST(AtlasPictureTest, APictureOverTheWidestRangeIsDrawn) {
    const atlas::Grid grid{8, 8, -1e308, 1e308, -1e308, 1e308};
    const std::vector<double> values(64, 1.0);
    const draw::Canvas picture = atlas::DrawAtlasPicture(grid, atlas::Measure::Flip, 16.0, values, {300, 200});
    EXPECT_EQ(picture.Picture().rgb.size(), 300u * 200u * 3u);
}

}  // namespace
