// Steps per second of the two chaos views headless (drawing the picture,
// the trail or the pendulums started alike, the read-outs, stepping,
// polling), each as a fraction of view 0 measured in the same run. View 0
// draws one point a step; the motion view erases and draws the pendulum,
// its bobs and the trail, mending the trail under the pendulum, and the
// butterfly view steps and draws seven pendulums. The target is at least
// 0.004 of view 0 for both: some 20 000 steps a second, twenty times the
// default speed of 1000 steps a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_program.h"
#include "model/state.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/host/backend.h"
#include "platform/machine.h"
#include "views/run_loop.h"

namespace {

constexpr long kSteps = 20000;

// Steps per second of the view over kSteps steps from its start.
double StepsPerSecond(model::ViewMode view) {
    bench::StartProgram();
    auto loaded = platform::backend::HeadlessBackend::FromText("ticks " + std::to_string(kSteps) + "\nkey Esc\n",
                                                               "bench.script", "", {});
    platform::host::Install(std::move(loaded.backend));
    model::runFlags.view = view;
    const auto start = std::chrono::steady_clock::now();
    views::RunSimulation();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    const double steps = model::slotState[1].t / model::integrationSettings.stepSize;
    platform::ResetMachine();
    return steps / seconds.count();
}

void ChaosViewsAgainstView0(benchmark::State& state) {
    double view0 = 0.0, motion = 0.0, butterfly = 0.0;
    for (auto _ : state) {
        view0 = StepsPerSecond(model::ViewMode::DoublePendulum);
        motion = StepsPerSecond(model::ViewMode::PendulumMotion);
        butterfly = StepsPerSecond(model::ViewMode::ButterflyEffect);
    }
    state.counters["view0_steps_per_s"] = view0;
    state.counters["motion_steps_per_s"] = motion;
    state.counters["butterfly_steps_per_s"] = butterfly;
    state.counters["motion_ratio_to_view0"] = motion / view0;
    state.counters["butterfly_ratio_to_view0"] = butterfly / view0;
}

}  // namespace

BENCHMARK(ChaosViewsAgainstView0)->Iterations(3)->Unit(benchmark::kMillisecond);
