// Speed of the atlas.
//
// AtlasLanesOneCore: the same cells of the default grid on one thread, on
// the scalar path and on 2 and 4 lanes, in the same run; ratio_sse2 and
// ratio_avx2 are the scalar time divided by the lanes' time (4 lanes only
// where the processor has AVX2). Argument 0 measures the flips, 1 the
// Lyapunov exponents (a tangent beside every cell).
//
// AtlasAllCores: rows of the default grid on one thread and on up to 14
// (every core of a smaller machine), on the widest lanes, round after round;
// efficiency is the one-thread time divided by the many-threads time and the
// number of threads. machine_efficiency is what the machine gives when all
// those cores are busy (machine_ceiling.h), measured in each round, and
// of_machine the efficiency divided by it: medians over the rounds.
//
// The fastest of the iterations gives AtlasLanesOneCore's times, which keeps
// its ratios steady on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <numeric>
#include <vector>

#include "atlas/cells.h"
#include "atlas/lanes.h"
#include "batch/atlas_command.h"
#include "batch/thread_pool.h"
#include "machine_ceiling.h"
#include "model/equations.h"

namespace {

using atlas::CellMeasure;
using atlas::Grid;
using atlas::Measure;

// Every sixteenth row of a 256 x 256 grid over the whole square, so the
// quick, slow and impossible flips come in their usual shares.
struct Workload {
    Grid grid{256, 256, -180.0, 180.0, -180.0, 180.0};
    std::vector<int> rows;
    CellMeasure measure;

    Workload(Measure kind, double duration, int rowStep) {
        measure = CellMeasure::For(kind, model::PendulumParams{}, duration, model::IntegrationSettings{}.stepSize);
        for (int row = rowStep / 2; row < grid.height; row += rowStep) {
            rows.push_back(row);
        }
    }

    double Seconds(int lanes, int jobs) const {
        std::vector<double> values(rows.size() * size_t(grid.width));
        const auto start = std::chrono::steady_clock::now();
        batch::ComputeAtlasRows(measure, grid, rows, lanes, jobs, nullptr, nullptr, values);
        benchmark::DoNotOptimize(values.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double Cells() const { return double(rows.size()) * grid.width; }
};

void AtlasLanesOneCore(benchmark::State& state) {
    const Workload work(state.range(0) == 0 ? Measure::Flip : Measure::Lyapunov, 10.0, 32);
    const bool avx2 = atlas::WidestLanes() == 4;
    double scalar = std::numeric_limits<double>::infinity();
    double two = scalar;
    double four = scalar;
    for (auto _ : state) {
        const double lanes = work.Seconds(avx2 ? 4 : 2, 1);
        state.SetIterationTime(lanes);
        (avx2 ? four : two) = std::min(avx2 ? four : two, lanes);
        if (avx2) {
            two = std::min(two, work.Seconds(2, 1));
        }
        scalar = std::min(scalar, work.Seconds(1, 1));
    }
    state.counters["cells_per_s_scalar"] = work.Cells() / scalar;
    state.counters["ratio_sse2"] = scalar / two;
    if (avx2) {
        state.counters["cells_per_s_avx2"] = work.Cells() / four;
        state.counters["ratio_avx2"] = scalar / four;
    }
}

void AtlasAllCores(benchmark::State& state) {
    const Workload work(Measure::Flip, 5.0, 2);
    const int threads = std::min(14, batch::HardwareThreads());
    const int lanes = atlas::WidestLanes();
    bench::CeilingRounds rounds;
    double all = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double one = work.Seconds(lanes, 1);
        // A unit of the control: one of the rows on one thread.
        const double machine = bench::MachineEfficiency(threads, 0.3, [&work, lanes](long k) {
            const int row[] = {work.rows[size_t(k) % work.rows.size()]};
            std::vector<double> values(size_t(work.grid.width));
            batch::ComputeAtlasRows(work.measure, work.grid, row, lanes, 1, nullptr, nullptr, values);
            benchmark::DoNotOptimize(values.data());
        });
        const double many = work.Seconds(lanes, threads);
        state.SetIterationTime(many);
        all = std::min(all, many);
        rounds.Add(one / many / threads, machine);
    }
    state.counters["threads"] = threads;
    state.counters["cells_per_s"] = work.Cells() / all;
    rounds.Report(state);
}

}  // namespace

BENCHMARK(AtlasLanesOneCore)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AtlasAllCores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
