// Cost of the key-available poll in a real window at --speed max, against a
// plain loop that reads one memory word per iteration. The simulation views
// poll once per step, so a poll must stay in the range of a few nanoseconds:
// host events are pumped about once a millisecond, not on every poll.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/console/console.h"
#include "platform/host/backend.h"
#include "platform/machine.h"

namespace {

volatile int gWord = 0;

double BaselineNanoseconds(long iterations) {
    const auto start = std::chrono::steady_clock::now();
    long found = 0;
    for (long i = 0; i < iterations; ++i) {
        found += gWord;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(found);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / double(iterations);
}

void KeyPollAtMaxSpeed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    platform::ResetMachine();
    std::string error;
    auto window = platform::backend::SdlBackend::Open(1, 0, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::host::Install(std::move(window));
    for (int i = 0; i < 100000; ++i) {
        benchmark::DoNotOptimize(platform::console::KeyPressed());  // let the poll interval settle
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::console::KeyPressed());
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double pollNs = elapsed.count() / double(state.iterations());
    const double baselineNs = BaselineNanoseconds(long(state.iterations()));
    state.counters["poll_ns"] = pollNs;
    state.counters["baseline_ns"] = baselineNs;
    state.counters["ratio_to_baseline"] = pollNs / baselineNs;
    platform::ResetMachine();
}

}  // namespace

BENCHMARK(KeyPollAtMaxSpeed)->Iterations(200'000'000)->Unit(benchmark::kNanosecond);
