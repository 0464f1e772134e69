// The passes of the chaos map: whatever the threads, every pixel ends with
// the atlas's own number for its cell, and starting anew while passes run
// leaves nothing of the old map behind.
#include "views/map_passes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "atlas/cells.h"

namespace {

// The scalar path's numbers of the grid, row 0 the smallest psi0.
std::vector<double> ScalarValues(const atlas::Grid& grid, const atlas::CellMeasure& measure) {
    std::vector<double> values;
    for (int row = 0; row < grid.height; ++row) {
        for (int column = 0; column < grid.width; ++column) {
            const model::PendulumState start = atlas::CellStart(grid.PhiDeg(column), grid.PsiDeg(row));
            values.push_back(measure.measure == atlas::Measure::Flip ? atlas::FlipTime(measure, start)
                                                                     : atlas::LyapunovExponent(measure, start));
        }
    }
    return values;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void Finish(views::MapPasses& passes) {
    while (!passes.Finished()) {
        passes.Work(15);
    }
}

// Sides that are no multiple of the coarsest spacing leave part blocks at
// the right and bottom edges.
TEST(MapPassesTest, EveryPixelGetsTheNumberOfItsCell) {
    struct Case {
        atlas::Measure measure;
        double duration;
        atlas::Grid grid;
    };
    const Case cases[] = {
        {atlas::Measure::Flip, 3.0, {37, 23, -180.0, 180.0, -180.0, 180.0}},
        {atlas::Measure::Lyapunov, 1.0, {19, 17, 100.0, 120.0, -40.0, 10.0}},
    };
    for (const Case& c : cases) {
        const atlas::CellMeasure measure =
            atlas::CellMeasure::For(c.measure, model::PendulumParams{}, c.duration, 0.003);
        const std::vector<double> expected = ScalarValues(c.grid, measure);
        for (const int threads : {0, 3}) {
            views::MapPasses passes(threads);
            passes.Start(c.grid, measure);
            Finish(passes);
            EXPECT_TRUE(SameBits(passes.GridValues(), expected)) << c.grid.width << " on " << threads << " threads";
        }
    }
}

// A costly map is started anew as a small one before its passes are done:
// the small one completes with its own numbers, which no worker of the old
// map overwrites.
TEST(MapPassesTest, StartingAnewCancelsThePassesRunning) {
    const atlas::Grid costly{64, 48, -180.0, 180.0, -180.0, 180.0};
    const atlas::Grid small{21, 13, -90.0, 90.0, -90.0, 90.0};
    const auto slow = atlas::CellMeasure::For(atlas::Measure::Flip, model::PendulumParams{}, 300.0, 0.003);
    const auto quick = atlas::CellMeasure::For(atlas::Measure::Flip, model::PendulumParams{}, 2.0, 0.003);
    for (const int threads : {0, 3}) {
        views::MapPasses passes(threads);
        passes.Start(costly, slow);
        passes.Work(30);
        EXPECT_FALSE(passes.Finished());
        passes.Start(small, quick);
        Finish(passes);
        EXPECT_TRUE(SameBits(passes.GridValues(), ScalarValues(small, quick))) << threads << " threads";
    }
}

}  // namespace
