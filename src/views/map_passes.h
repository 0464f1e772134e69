// The chaos map computed in passes, from coarse blocks to single pixels:
// pass 0 measures every 16th pixel of every 16th row, each later pass the
// pixels of half that spacing that no earlier pass measured, the last one
// the rest. Every pixel is measured once, at its own centre, so the
// finished map holds the atlas's numbers of its grid; a pass is shown as
// blocks of its spacing, which the later passes refine.
//
// The cells run on worker threads, each on the atlas's widest lanes, while
// the emulated PC's thread draws and answers keys; where there are no
// threads (the page) they run on the caller's thread in slices of time.
// Starting anew cancels the passes still running.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "atlas/cells.h"

namespace views {

class MapPasses {
public:
    static constexpr int kPassCount = 5;
    static constexpr std::array<int, kPassCount> kSpacing = {16, 8, 4, 2, 1};

    // threads 0: the cells are computed in Work on the calling thread.
    explicit MapPasses(int threads);
    ~MapPasses();
    MapPasses(const MapPasses&) = delete;
    MapPasses& operator=(const MapPasses&) = delete;

    // The worker threads of this machine: all cores but the emulated PC's.
    static int MachineThreads();

    // Cancels what runs and starts pass 0 of the grid. The pixel (x, y) of
    // the map, y counted from the top, is the grid's column x and row
    // height - 1 - y.
    void Start(const atlas::Grid& grid, const atlas::CellMeasure& measure);
    // Stops the passes still running; those done stay.
    void Cancel();

    const atlas::Grid& Grid() const { return grid_; }
    const atlas::CellMeasure& Measure() const { return measure_; }
    int PassesDone() const { return passesDone_.load(std::memory_order_acquire); }
    bool Finished() const { return PassesDone() == kPassCount; }
    // The pass that measures the pixel.
    static int PassOf(int x, int y);
    // The value of a pixel measured by a pass that is done.
    double Value(int x, int y) const { return values_[size_t(y) * size_t(grid_.width) + size_t(x)]; }
    // The values in the grid's order: row 0 the smallest psi0. The passes
    // must be finished.
    std::vector<double> GridValues() const;

    // The caller's share for up to budgetMs milliseconds: without threads
    // it computes cells, with threads it waits for the next pass to end.
    void Work(int budgetMs);

private:
    class PassCells;
    void SetUpPass(int pass);
    void EndPassIfDone(uint64_t generation);
    void WorkerLoop();

    atlas::Grid grid_{0, 0};
    atlas::CellMeasure measure_;
    int lanes_ = 1;
    std::vector<double> values_;
    std::vector<int> cells_;  // the pixels of the pass running, y * width + x
    std::atomic<size_t> next_{0};
    std::atomic<int> passesDone_{kPassCount};
    std::atomic<uint64_t> generation_{0};

    std::mutex mutex_;
    std::condition_variable work_;   // workers wait for a pass
    std::condition_variable ended_;  // the caller waits for the end of a pass or of the workers' cells
    int pass_ = kPassCount;          // the pass running
    uint64_t round_ = 0;             // counts the passes set up
    int busy_ = 0;                   // workers in their cells
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace views
