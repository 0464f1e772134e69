// Speed of the map orbits of the poincare subcommand.
//
// OrbitsOneThread: the orbits computed on one thread, against a bare loop
// of the same adaptive steps, crossing tests and refinements over the same
// starts in the same run; ratio_to_bare is the bare loop's time divided by
// the subcommand's, so 1 means no cost beyond the stepping itself.
//
// OrbitsAllCores: the same orbits on one thread and on every core of the
// machine in the same run; speedup is the one-thread time divided by the
// all-cores time, efficiency the speedup divided by the number of cores.
//
// The fastest of the iterations gives each time, which keeps the ratios
// steady on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "batch/orbit_batch.h"
#include "batch/thread_pool.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "poincare/initial_conditions.h"
#include "poincare/section.h"

namespace {

// Starts spread over the allowed region of the default map (E = 10 J).
std::vector<model::PendulumState> Starts(int count) {
    model::SetDefaults();
    model::poincareSettings.energy = 10.0;
    model::ComputeMotionCoefficients();
    std::vector<model::PendulumState> starts;
    for (int i = 0; static_cast<int>(starts.size()) < count; ++i) {
        const double x = -50.0 + double(i % 11) * 10.0;
        const double y = -3.0 + double((i / 11) % 13) * 0.5;
        const poincare::EnergyBalance balance = poincare::BalanceAt(x, y);
        if (balance.allowed() && balance.d > 0.0) {
            starts.push_back(poincare::StateAt(x, y, balance));
        }
    }
    return starts;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The orbits written out by hand: the steps and refinements alone.
long BareLoop(const std::vector<model::PendulumState>& starts, int points) {
    long crossings = 0;
    for (const model::PendulumState& start : starts) {
        std::vector<model::PendulumState> found;
        found.reserve(size_t(points));
        model::AdaptiveStepControl control;
        model::ResetAdaptiveStepControl(control);
        model::PendulumState s = start;
        model::PendulumState n = start;
        while (int(found.size()) < points) {
            model::RungeKuttaAdaptedStep(s, n, control);
            if (poincare::IsSectionCrossing(s, n)) {
                found.push_back(poincare::RefineCrossing(
                    s, n, std::ldexp(model::integrationSettings.stepSize, control.stepExponent)));
            }
            model::CommitState(s, n);
        }
        benchmark::DoNotOptimize(found.data());
        crossings += long(found.size());
    }
    return crossings;
}

long Orbits(const std::vector<model::PendulumState>& starts, int points, int jobs) {
    const std::vector<batch::OrbitResult> results = batch::ComputeOrbits(starts, {points, 1'000'000}, jobs, nullptr);
    long crossings = 0;
    for (const batch::OrbitResult& r : results) {
        crossings += long(r.crossings.size());
    }
    return crossings;
}

void OrbitsOneThread(benchmark::State& state) {
    constexpr int points = 40;
    const std::vector<model::PendulumState> starts = Starts(16);
    double fastestBare = std::numeric_limits<double>::infinity();
    double fastestOrbits = std::numeric_limits<double>::infinity();
    long crossings = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        crossings = Orbits(starts, points, 1);
        const double orbits = Seconds(start);
        state.SetIterationTime(orbits);
        fastestOrbits = std::min(fastestOrbits, orbits);
        start = std::chrono::steady_clock::now();
        BareLoop(starts, points);
        fastestBare = std::min(fastestBare, Seconds(start));
    }
    state.counters["crossings_per_s"] = double(crossings) / fastestOrbits;
    state.counters["bare_crossings_per_s"] = double(crossings) / fastestBare;
    state.counters["ratio_to_bare"] = fastestBare / fastestOrbits;
}

void OrbitsAllCores(benchmark::State& state) {
    const int cores = batch::HardwareThreads();
    constexpr int points = 20;
    const std::vector<model::PendulumState> starts = Starts(16 * cores);
    double fastestOne = std::numeric_limits<double>::infinity();
    double fastestAll = std::numeric_limits<double>::infinity();
    long crossings = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        crossings = Orbits(starts, points, cores);
        const double all = Seconds(start);
        state.SetIterationTime(all);
        fastestAll = std::min(fastestAll, all);
        start = std::chrono::steady_clock::now();
        Orbits(starts, points, 1);
        fastestOne = std::min(fastestOne, Seconds(start));
    }
    state.counters["orbits"] = double(starts.size());
    state.counters["cores"] = cores;
    state.counters["crossings_per_s"] = double(crossings) / fastestAll;
    state.counters["speedup"] = fastestOne / fastestAll;
    state.counters["efficiency"] = fastestOne / fastestAll / cores;
}

}  // namespace

BENCHMARK(OrbitsOneThread)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OrbitsAllCores)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
