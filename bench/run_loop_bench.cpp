// Steps per second of the run loop of view 0 in a real window at --speed max
// (drawing the trace point, stepping, committing, polling the keyboard),
// as a fraction of bare StepSlot and CommitState calls measured in the same
// run. An SDL timer presses Escape after a fixed time to end the run. The
// target is at least 0.7: drawing and polling cost less than the physics.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench_program.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/clock/clock.h"
#include "platform/host/backend.h"
#include "platform/machine.h"
#include "views/run_loop.h"

namespace {

constexpr Uint32 kRunMilliseconds = 1500;

Uint32 PressEscape(Uint32, void*) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&event);
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same number of steps of the selected method from the same start,
// without drawing or polling.
double BareStepsPerSecond(long steps) {
    const model::MotionModel motion = model::ProgramMotion();
    model::InitSlots();
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
        model::StepSlot(motion);
        model::CommitState(model::slotState[1], model::slotNext[1]);
    }
    benchmark::DoNotOptimize(model::slotState[1]);
    return double(steps) / Seconds(start);
}

void RunLoopOfView0AtMaxSpeed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }
    bench::StartProgram();
    // The clock of the window: the host's time, not the virtual one of tests.
    platform::clock::Configure(platform::clock::DateTime{}, platform::clock::Pace::RealTime);
    std::string error;
    auto window = platform::backend::SdlBackend::Open(1, 0, error);
    if (!window || SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        state.SkipWithError(window ? SDL_GetError() : error.c_str());
        return;
    }
    platform::host::Install(std::move(window));
    double loopRate = 0.0;
    double bareRate = 0.0;
    for (auto _ : state) {
        model::runFlags.view = model::ViewMode::DoublePendulum;
        SDL_AddTimer(kRunMilliseconds, PressEscape, nullptr);
        const auto start = std::chrono::steady_clock::now();
        views::RunSimulation();
        const double seconds = Seconds(start);
        const double steps =
            (model::slotState[1].t - model::initialConditions.t0) / model::integrationSettings.stepSize;
        loopRate = steps / seconds;
        bareRate = BareStepsPerSecond(long(steps));
    }
    state.counters["loop_steps_per_s"] = loopRate;
    state.counters["bare_steps_per_s"] = bareRate;
    state.counters["ratio_to_bare"] = loopRate / bareRate;
    platform::ResetMachine();
}

}  // namespace

BENCHMARK(RunLoopOfView0AtMaxSpeed)->Iterations(3)->Unit(benchmark::kMillisecond);
