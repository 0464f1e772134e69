// The cells the threads of an atlas share: every cell is given once, with
// its own start, and no two threads are given cells of one cache line.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "atlas/cells.h"

namespace {

TEST(RowCellsTest, EveryCellOnceAndNoCacheLineSharedBetweenThreads) {
    const atlas::Grid grid{5, 9, -180.0, 180.0, -90.0, 90.0};
    const std::vector<int> rows = {0, 3, 4, 8};
    const size_t cells = rows.size() * size_t(grid.width);
    // An array aligned to a cache line, and views into it starting at every
    // cell of the line.
    alignas(64) static double storage[64];
    for (size_t offset = 0; offset < atlas::RowCells::kRun; ++offset) {
        const std::span<double> values(storage + offset, cells);
        std::atomic<size_t> next{0};
        // Three threads' streams, taking their turns one cell at a time.
        std::vector<atlas::RowCells> streams;
        for (int t = 0; t < 3; ++t) {
            streams.emplace_back(grid, rows, values, next);
        }
        std::vector<int> takenBy(cells, -1);
        std::vector<int> lineOwner(64, -1);
        for (bool any = true; any;) {
            any = false;
            for (int t = 0; t < 3; ++t) {
                model::PendulumState start;
                double* value = nullptr;
                if (!streams[size_t(t)].Next(start, value)) {
                    continue;
                }
                any = true;
                const size_t i = size_t(value - values.data());
                ASSERT_LT(i, cells) << "offset " << offset;
                EXPECT_EQ(takenBy[i], -1) << "cell " << i << " given twice, offset " << offset;
                takenBy[i] = t;
                const atlas::Grid& g = grid;
                const model::PendulumState expected =
                    atlas::CellStart(g.PhiDeg(int(i % size_t(g.width))), g.PsiDeg(rows[i / size_t(g.width)]));
                EXPECT_EQ(start.phi, expected.phi);
                EXPECT_EQ(start.psi, expected.psi);
                int& owner = lineOwner[size_t(reinterpret_cast<std::uintptr_t>(value) / 64 % 64)];
                EXPECT_TRUE(owner == -1 || owner == t) << "a cache line given to two threads, offset " << offset;
                owner = t;
            }
        }
        for (size_t i = 0; i < cells; ++i) {
            EXPECT_NE(takenBy[i], -1) << "cell " << i << " never given, offset " << offset;
        }
    }
}

}  // namespace
