// Cost of one step of each integrator, against the floor of the library
// calls a Runge-Kutta step cannot avoid: each of its four stages evaluates
// the accelerations once, with sin and cos of phi - psi (one sincos call)
// and sin of phi and of psi, so a step makes 4 sincos and 8 sin calls. The
// floor makes exactly these calls on the angles of the default motion, in
// the same run; ratio_to_floor is the step time divided by it. The
// Runge-Kutta step is also measured against its own floor: the program's
// own SinCos and Sin (model/trig.h), 4 and 8 calls, at exactly the
// arguments of its four stages from each state (ratio_to_own_floor).
//
// The step benchmarks step from each state of the default motion in turn,
// as the floor calls on them in turn. The run benchmark chains the steps as
// the run loop of the views does, each from the committed result of the
// last, so its time includes the wait of every stage for the previous one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"

namespace {

constexpr std::size_t trajectoryLength = 1024;
constexpr long chunk = 10000;

// The motion the steps follow, the program's after StartFromDefaults.
model::MotionModel motion;

void StartFromDefaults(model::IntegrationMethod method) {
    model::SetDefaults();
    model::integrationSettings.method = method;
    motion = model::ProgramMotion();
    model::InitSlots();
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, motion);
}

// The committed states of the first steps of the default motion.
std::vector<model::PendulumState> DefaultTrajectory() {
    StartFromDefaults(model::IntegrationMethod::RungeKuttaSimple);
    std::vector<model::PendulumState> states;
    for (std::size_t i = 0; i < trajectoryLength; ++i) {
        states.push_back(model::slotState[1]);
        model::StepSlot(motion);
        model::CommitState(model::slotState[1], model::slotNext[1]);
    }
    return states;
}

double ElapsedNanoseconds(std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// The trigonometric calls of one Runge-Kutta step, for a chunk of steps;
// stage i takes the angles of the state i places further on.
double FloorChunkNanoseconds(const std::vector<model::PendulumState>& states) {
    const auto start = std::chrono::steady_clock::now();
    for (long step = 0; step < chunk; ++step) {
        for (std::size_t stage = 0; stage < 4; ++stage) {
            const model::PendulumState& s = states[(std::size_t(step) + stage) % trajectoryLength];
            double sd = 0.0;
            double cd = 0.0;
            sincos(s.phi - s.psi, &sd, &cd);
            benchmark::DoNotOptimize(sd);
            benchmark::DoNotOptimize(cd);
            benchmark::DoNotOptimize(std::sin(s.phi));
            benchmark::DoNotOptimize(std::sin(s.psi));
        }
    }
    return ElapsedNanoseconds(start);
}

// The arguments of the sine and cosine in the four stages of the
// Runge-Kutta step from a state: phi - psi, phi and psi of each trial point.
struct StageArguments {
    double d[4], phi[4], psi[4];
};

std::vector<StageArguments> RungeKuttaStageArguments(const std::vector<model::PendulumState>& states) {
    const model::MotionCoefficients& c = motion.coefficients;
    const double h = motion.stepSize;
    std::vector<StageArguments> arguments;
    for (const model::PendulumState& s : states) {
        StageArguments a{};
        double rate[4] = {};  // phiDot, psiDot, phiDDot, psiDDot of the last stage
        for (int stage = 0; stage < 4; ++stage) {
            const double step = stage == 3 ? h : h / 2.0;
            a.phi[stage] = s.phi + step * rate[0];
            a.psi[stage] = s.psi + step * rate[1];
            const double phiDot = s.phiDot + step * rate[2];
            const double psiDot = s.psiDot + step * rate[3];
            a.d[stage] = a.phi[stage] - a.psi[stage];
            const model::AngularAccelerations acc = model::Accelerations(c, a.phi[stage], a.psi[stage], phiDot, psiDot);
            rate[0] = phiDot;
            rate[1] = psiDot;
            rate[2] = acc.phiDDot;
            rate[3] = acc.psiDDot;
        }
        arguments.push_back(a);
    }
    return arguments;
}

// The program's own trigonometric calls of one Runge-Kutta step, for a
// chunk of steps, each step from the next state.
double OwnFloorChunkNanoseconds(const std::vector<StageArguments>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    for (long step = 0; step < chunk; ++step) {
        const StageArguments& a = arguments[std::size_t(step) % trajectoryLength];
        for (int stage = 0; stage < 4; ++stage) {
            double sd = 0.0;
            double cd = 0.0;
            model::SinCos(a.d[stage], sd, cd);
            benchmark::DoNotOptimize(sd);
            benchmark::DoNotOptimize(cd);
            benchmark::DoNotOptimize(model::Sin(a.phi[stage]));
            benchmark::DoNotOptimize(model::Sin(a.psi[stage]));
        }
    }
    return ElapsedNanoseconds(start);
}

// Every iteration times a chunk of steps and then a chunk of the floor; the
// fastest chunk of each gives the counters, which keeps the ratio steady on
// a shared machine. The reported time is the mean time of one step.
// With ownFloor, the same for the program's own floor of the Runge-Kutta
// step.
template <typename StepChunk>
void MeasureAgainstFloor(benchmark::State& state, StepChunk stepChunk, bool ownFloor = false) {
    const std::vector<model::PendulumState> states = DefaultTrajectory();
    const std::vector<StageArguments> arguments =
        ownFloor ? RungeKuttaStageArguments(states) : std::vector<StageArguments>{};
    double fastestStepChunk = std::numeric_limits<double>::infinity();
    double fastestFloorChunk = std::numeric_limits<double>::infinity();
    double fastestOwnFloorChunk = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double stepChunkNs = stepChunk(states);
        state.SetIterationTime(stepChunkNs * 1e-9 / double(chunk));
        fastestStepChunk = std::min(fastestStepChunk, stepChunkNs);
        fastestFloorChunk = std::min(fastestFloorChunk, FloorChunkNanoseconds(states));
        if (ownFloor) {
            fastestOwnFloorChunk = std::min(fastestOwnFloorChunk, OwnFloorChunkNanoseconds(arguments));
        }
    }
    const double stepNs = fastestStepChunk / double(chunk);
    const double floorNs = fastestFloorChunk / double(chunk);
    state.counters["step_ns"] = stepNs;
    state.counters["floor_ns"] = floorNs;
    state.counters["ratio_to_floor"] = stepNs / floorNs;
    if (ownFloor) {
        const double ownFloorNs = fastestOwnFloorChunk / double(chunk);
        state.counters["own_floor_ns"] = ownFloorNs;
        state.counters["ratio_to_own_floor"] = stepNs / ownFloorNs;
    }
}

template <typename Step>
void MeasureStep(benchmark::State& state, model::IntegrationMethod method, Step step, bool ownFloor = false) {
    MeasureAgainstFloor(
        state,
        [method, step](const std::vector<model::PendulumState>& states) {
            StartFromDefaults(method);
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < chunk; ++i) {
                model::PendulumState next;
                step(states[std::size_t(i) % trajectoryLength], next);
                benchmark::DoNotOptimize(next);
            }
            return ElapsedNanoseconds(start);
        },
        ownFloor);
}

void EulerStep(benchmark::State& state) {
    MeasureStep(state, model::IntegrationMethod::Euler,
                [](const model::PendulumState& s, model::PendulumState& n) { model::EulerStep(motion, s, n); });
}

void LeapfrogStep(benchmark::State& state) {
    MeasureStep(state, model::IntegrationMethod::Leapfrog,
                [](const model::PendulumState& s, model::PendulumState& n) { model::LeapfrogStep(motion, s, n); });
}

void RungeKuttaStep(benchmark::State& state) {
    MeasureStep(
        state, model::IntegrationMethod::RungeKuttaSimple,
        [](const model::PendulumState& s, model::PendulumState& n) {
            model::RungeKuttaStep(motion.coefficients, s, n, motion.stepSize);
        },
        true);
}

// The control keeps the step it found from one call to the next, so after
// the first call every call starts from about 0.012 s, as in a run.
void RungeKuttaAdaptedStep(benchmark::State& state) {
    MeasureStep(state, model::IntegrationMethod::RungeKuttaAdapted,
                [](const model::PendulumState& s, model::PendulumState& n) {
                    model::RungeKuttaAdaptedStep(motion, s, n, model::adaptiveStepControl);
                });
}

// StepSlot and CommitState of slot 1 from the defaults, as the run loop of
// the single-method views calls them.
void RungeKuttaRun(benchmark::State& state) {
    StartFromDefaults(model::IntegrationMethod::RungeKuttaSimple);
    MeasureAgainstFloor(state, [](const std::vector<model::PendulumState>&) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < chunk; ++i) {
            model::StepSlot(motion);
            model::CommitState(model::slotState[1], model::slotNext[1]);
            benchmark::DoNotOptimize(model::slotState[1]);
        }
        return ElapsedNanoseconds(start);
    });
}

}  // namespace

// Each iteration is a chunk of 10 000 steps.
BENCHMARK(EulerStep)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(LeapfrogStep)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(RungeKuttaStep)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(RungeKuttaAdaptedStep)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
BENCHMARK(RungeKuttaRun)->Iterations(100)->UseManualTime()->Unit(benchmark::kNanosecond);
