// The passes of the chaos map.
#include "views/map_passes.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "atlas/lanes.h"

namespace views {

// The cells of the pass running, for one thread: none once the map was
// started anew, or (given a deadline) once the slice of time is over.
class MapPasses::PassCells final : public atlas::CellStream {
public:
    PassCells(MapPasses& passes, uint64_t generation, std::chrono::steady_clock::time_point deadline)
        : passes_(passes), generation_(generation), deadline_(deadline) {}

    // Both checks come before an index is taken, so a stream that stops early leaves no cell
    // claimed but unmeasured.
    bool Next(model::PendulumState& start, double*& value) override {
        if (passes_.generation_.load(std::memory_order_relaxed) != generation_) {
            return false;
        }
        // The default time point stands for no deadline; the worker threads pass it and run until
        // the cells are used up or the generation changes.
        if (deadline_ != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() >= deadline_) {
            return false;
        }
        // The atomic increment gives an index to one thread alone. The counter may run past the
        // end of the list, once for every call that finds nothing left, so later tests compare by
        // size and not for equality.
        const size_t i = passes_.next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= passes_.cells_.size()) {
            return false;
        }
        const atlas::Grid& grid = passes_.grid_;
        const int pixel = passes_.cells_[i];
        const int x = pixel % grid.width;
        const int y = pixel / grid.width;
        // The map counts y from the top and the grid from the smallest psi: with height 200, y = 0
        // takes grid row 199.
        start = atlas::CellStart(grid.PhiDeg(x), grid.PsiDeg(grid.height - 1 - y));
        value = &passes_.values_[size_t(pixel)];
        return true;
    }

private:
    MapPasses& passes_;
    uint64_t generation_;
    std::chrono::steady_clock::time_point deadline_;
};

MapPasses::MapPasses(int threads) : lanes_(atlas::WidestLanes()) {
    try {
        for (int i = 0; i < threads; ++i) {
            workers_.emplace_back([this] { WorkerLoop(); });
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for share the cells; with none, Work
        // computes them.
    }
}

MapPasses::~MapPasses() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        stop_ = true;
        // Makes workers in the middle of a pass leave after their current cells, so that the joins
        // need not wait for the rest of it.
        generation_.fetch_add(1, std::memory_order_relaxed);
    }
    work_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

int MapPasses::MachineThreads() {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    // hardware_concurrency may return 0 when the count is unknown; the lower bound then still
    // gives one worker, as it does on a single core.
    return std::max(1, int(std::thread::hardware_concurrency()) - 1);
#endif
}

int MapPasses::PassOf(int x, int y) {
    int pass = 0;
    // The first spacing that divides both coordinates decides: (4, 8) fails 16 and 8 and belongs
    // to pass 2, spacing 4. The last pass takes what remains without a test.
    while (pass < kPassCount - 1 && (x % kSpacing[size_t(pass)] != 0 || y % kSpacing[size_t(pass)] != 0)) {
        ++pass;
    }
    return pass;
}

void MapPasses::Cancel() {
    std::unique_lock lock(mutex_);
    generation_.fetch_add(1, std::memory_order_relaxed);
    // With no pass running, idle workers stay asleep while the lock is released in the wait below.
    pass_ = kPassCount;
    // The workers leave their cells (a cell started is finished) before
    // anything they write to changes.
    ended_.wait(lock, [this] { return busy_ == 0; });
}

void MapPasses::Start(const atlas::Grid& grid, const atlas::CellMeasure& measure) {
    // Must come first: workers read the grid, the measure and the cell list without the mutex, so
    // none may be in its cells while these are replaced.
    Cancel();
    {
        const std::lock_guard lock(mutex_);
        grid_ = grid;
        measure_ = measure;
        values_.assign(size_t(grid.Cells()), 0.0);
        passesDone_.store(0, std::memory_order_release);
        SetUpPass(0);
    }
    work_.notify_all();
}

// With the mutex held.
void MapPasses::SetUpPass(int pass) {
    pass_ = pass;
    cells_.clear();
    const int spacing = kSpacing[size_t(pass)];
    for (int y = 0; y < grid_.height; y += spacing) {
        for (int x = 0; x < grid_.width; x += spacing) {
            // Skips pixels of coarser passes: in pass 1, (0, 0) was measured by pass 0, while (8,
            // 0) is new.
            if (PassOf(x, y) == pass) {
                cells_.push_back(y * grid_.width + x);
            }
        }
    }
    next_.store(0, std::memory_order_relaxed);
    // Tells a worker that this is not the pass it has just left. Without it, a worker that found
    // no cells left would wake again and again while others finish theirs.
    ++round_;
}

// With the mutex held: when every cell of the pass was taken and no worker
// is still in one, the pass is done and the next one starts.
void MapPasses::EndPassIfDone(uint64_t generation) {
    // A pass without cells, as on a very small grid, also gets through here, since 0 is not less
    // than 0.
    if (generation != generation_.load(std::memory_order_relaxed) || pass_ == kPassCount || busy_ != 0 ||
        next_.load(std::memory_order_relaxed) < cells_.size()) {
        return;
    }
    // The release pairs with the acquire in PassesDone: whoever sees the new count also sees the
    // values written by that pass.
    passesDone_.store(pass_ + 1, std::memory_order_release);
    if (pass_ + 1 < kPassCount) {
        SetUpPass(pass_ + 1);
        work_.notify_all();
    } else {
        pass_ = kPassCount;
    }
}

void MapPasses::WorkerLoop() {
    std::unique_lock lock(mutex_);
    uint64_t seen = 0;
    for (;;) {
        work_.wait(lock, [&] { return stop_ || (pass_ < kPassCount && round_ != seen); });
        if (stop_) {
            return;
        }
        // Round and generation are read under one lock, so both belong to the same pass.
        seen = round_;
        const uint64_t generation = generation_.load(std::memory_order_relaxed);
        ++busy_;
        lock.unlock();
        PassCells cells(*this, generation, {});
        atlas::ComputeCells(measure_, cells, lanes_);
        lock.lock();
        --busy_;
        EndPassIfDone(generation);
        ended_.notify_all();
    }
}

void MapPasses::Work(int budgetMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    std::unique_lock lock(mutex_);
    if (!workers_.empty()) {
        const int done = PassesDone();
        ended_.wait_until(lock, deadline, [&] { return PassesDone() != done || pass_ == kPassCount; });
        return;
    }
    // A slice may end in the middle of a pass; next_ keeps its place and the next call goes on
    // from there. A long slice may finish several passes.
    while (pass_ < kPassCount && std::chrono::steady_clock::now() < deadline) {
        const uint64_t generation = generation_.load(std::memory_order_relaxed);
        lock.unlock();
        PassCells cells(*this, generation, deadline);
        atlas::ComputeCells(measure_, cells, lanes_);
        lock.lock();
        EndPassIfDone(generation);
    }
}

std::vector<double> MapPasses::GridValues() const {
    std::vector<double> values(values_.size());
    const size_t width = size_t(grid_.width);
    for (int y = 0; y < grid_.height; ++y) {
        std::copy_n(values_.begin() + long(size_t(y) * width), width,
                    values.begin() + long(size_t(grid_.height - 1 - y) * width));
    }
    return values;
}

}  // namespace views
