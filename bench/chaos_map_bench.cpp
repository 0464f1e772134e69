// The first picture of the chaos map against the whole map: the time until
// its first pass (every 16th pixel of every 16th row) is done, and until all
// passes are, for the view's grid of 439 x 315 pixels over the whole square
// with the flip measure at the first duration shown (30 s), on the threads
// the view uses. first_pass_s must stay below 0.25 s on the machine the
// map runs on; ratio is the first pass's time divided by the whole map's.
// The fastest of the iterations gives each time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

#include "atlas/cells.h"
#include "model/state.h"
#include "views/chaos_map.h"
#include "views/map_passes.h"

namespace {

void ChaosMapFirstPass(benchmark::State& state) {
    const atlas::Grid grid{439, 315, -180.0, 180.0, -180.0, 180.0};
    const atlas::CellMeasure measure = atlas::CellMeasure::For(
        atlas::Measure::Flip, model::PendulumParams{}, views::kMapDurations[1], model::IntegrationSettings{}.stepSize);
    views::MapPasses passes(views::MapPasses::MachineThreads());
    double first = std::numeric_limits<double>::infinity();
    double whole = first;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        passes.Start(grid, measure);
        while (passes.PassesDone() == 0) {
            passes.Work(1);
        }
        const auto firstDone = std::chrono::steady_clock::now();
        while (!passes.Finished()) {
            passes.Work(15);
        }
        const auto end = std::chrono::steady_clock::now();
        const double all = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(all);
        first = std::min(first, std::chrono::duration<double>(firstDone - start).count());
        whole = std::min(whole, all);
    }
    state.counters["threads"] = views::MapPasses::MachineThreads();
    state.counters["first_pass_s"] = first;
    state.counters["whole_map_s"] = whole;
    state.counters["ratio"] = first / whole;
}

}  // namespace

BENCHMARK(ChaosMapFirstPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
