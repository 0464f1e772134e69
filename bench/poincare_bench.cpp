// Section points per second of the map run to file, uncapped as at
// --speed max (headless: every poll passes at once), against bare
// RungeKuttaAdaptedStep calls with the crossing test from the same start in
// the same run. The ratio shows what refining, drawing and polling cost on
// top of the physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include "draw/world_draw.h"
#include "graphics/float_exceptions.h"
#include "graphics/graphics_start.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/dos/drive.h"
#include "platform/graph/graph.h"
#include "platform/host/backend.h"
#include "platform/machine.h"
#include "poincare/map_runs.h"
#include "poincare/section.h"

namespace {

// Both the map run and the bare loop aim for this many crossings, so their rates cover runs of
// similar length.
constexpr int kPoints = 3000;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Crossings per second of bare adaptive steps from the orbit's start.
double BareCrossingsPerSecond(model::PendulumState start, int crossings) {
    // Built from the program's current settings, so the caller must have set the defaults first.
    const model::MotionModel motion = model::ProgramMotion();
    // The control carries its step size from call to call; without the reset the bare loop would
    // begin with the step the map run ended on.
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, motion);
    model::PendulumState before = start;
    model::PendulumState after;
    int found = 0;
    const auto begin = std::chrono::steady_clock::now();
    // Ends on crossings, not steps, so the start must belong to a motion that keeps crossing the
    // section.
    while (found < crossings) {
        model::RungeKuttaAdaptedStep(motion, before, after, model::adaptiveStepControl);
        found += poincare::IsSectionCrossing(motion.params, before, after) ? 1 : 0;
        // Advances the pair only after the crossing test, which needs both ends of the step.
        model::CommitState(before, after);
    }
    benchmark::DoNotOptimize(before);
    return double(found) / Seconds(begin);
}

void MapRunToFile(benchmark::State& state) {
    // mkdtemp replaces the six X characters in place, so folder holds the real name afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "pendulum-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    double runRate = 0.0;
    double bareRate = 0.0;
    for (auto _ : state) {
        platform::ResetMachine();
        platform::graph::ResetGraph();
        platform::dos::MountDrive('C', folder, platform::dos::Access::ReadWrite);
        graphics::InitUsrCoord();
        graphics::MaskFloatExceptions();
        // Comes before the view and map settings below, so that the defaults can't overwrite them.
        model::SetDefaults();
        draw::worldDraw = draw::WorldDraw{};
        draw::SetWorldWindow(0, 639, 0, 349);
        model::runFlags.view = model::ViewMode::PoincareMap;
        model::poincareSettings = model::PoincareSettings{};
        model::poincareSettings.saveToFile = true;
        model::poincareSettings.orbitCount = 1;
        model::poincareSettings.pointsPerOrbit = kPoints;
        auto loaded = platform::backend::HeadlessBackend::FromText(
            "key n\nkey Right Right Right Enter\nticks 100000000\n", "bench.script", folder, {});
        if (!loaded.backend) {
            // Leaves the loop instead of returning, so the reset and the folder's removal below
            // still happen.
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        platform::host::Install(std::move(loaded.backend));
        // Starts after all the setup, which therefore counts in the library's reported time but
        // not in runRate.
        const auto begin = std::chrono::steady_clock::now();
        poincare::RunPoincareToFile();
        // Divides the points actually recorded, not kPoints, so a run that ends early still gives
        // a true rate. Each iteration overwrites both rates, and the counters show the last one.
        runRate = double(poincare::mapRun.pointCount) / Seconds(begin);
        bareRate = BareCrossingsPerSecond(poincare::mapRun.orbitStarts[1], kPoints);
    }
    state.counters["points_per_s"] = runRate;
    state.counters["bare_crossings_per_s"] = bareRate;
    // bareRate is still zero if the first iteration failed. A ratio of 0.8 means the full run
    // reaches 80% of the bare rate.
    state.counters["ratio"] = bareRate > 0.0 ? runRate / bareRate : 0.0;
    // Resets the machine before deleting the folder that its drive C is mounted on.
    platform::ResetMachine();
    std::filesystem::remove_all(folder);
}

BENCHMARK(MapRunToFile)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
