// Speed of the map orbits of the poincare subcommand.
//
// OrbitsOneThread: the orbits computed on one thread, against a bare loop
// of the same arithmetic written out in one function over the same starts
// in the same run; ratio_to_bare is the bare loop's time divided by the
// subcommand's, so 1 means no cost beyond the arithmetic itself.
//
// PoincareAllCores: the orbits of the subcommand alone (argument 0), or the
// subcommand writing their CSV (1) to /dev/null, which takes the rows as a
// file does but has no sync to wait for at the end (that wait is the
// disk's, the same on one thread as on many), on one thread and on 14
// threads (or all cores of a smaller machine), round after round; efficiency is the one-thread time divided by the many-thread time
// and the number of threads. schedule_efficiency is the efficiency the
// pool's hand-out of one orbit at a time reaches with the measured orbit
// times on idle cores: what is lost to orbits of unequal length alone, apart
// from the other load of the machine. machine_efficiency is what the
// machine gives when all those cores are busy (machine_ceiling.h), measured
// in each round, and of_machine the efficiency divided by it: medians over
// the rounds.
//
// The fastest of the iterations gives OrbitsOneThread's times, which keeps
// its ratio steady on a shared machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "cli/orbit_batch.h"
#include "cli/poincare_command.h"
#include "cli/thread_pool.h"
#include "machine_ceiling.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/trig.h"
#include "poincare/initial_conditions.h"
#include "poincare/section.h"

namespace {

// Starts spread over the allowed region of the default map (E = 10 J), and
// the subcommand's words for them.
struct Starts {
    std::vector<model::PendulumState> states;
    std::vector<std::string> words;

    explicit Starts(int count) {
        model::SetDefaults();
        model::poincareSettings.energy = 10.0;
        for (int i = 0; static_cast<int>(states.size()) < count; ++i) {
            const double x = -50.0 + double(i % 11) * 10.0;
            const double y = -3.0 + double((i / 11) % 13) * 0.5;
            const poincare::EnergyBalance balance = poincare::BalanceAt(x, y);
            if (balance.allowed() && balance.d > 0.0) {
                states.push_back(poincare::StateAt(x, y, balance));
                words.insert(words.end(), {"--orbit", std::to_string(x) + "," + std::to_string(y)});
            }
        }
    }
};

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The orbits written out by hand in one function: the same arithmetic as
// the subcommand (accelerations, Runge-Kutta stages, energies, step
// control, crossing test, refinement, wrapping of the angles) with no call
// but the sine, the cosine and the rare change of the step exponent. Its
// crossings are compared with the subcommand's, so both do the same work.
std::vector<std::vector<model::PendulumState>> BareLoop(const std::vector<model::PendulumState>& starts, int points) {
    using model::PendulumState;
    const model::MotionModel motion = model::ProgramMotion();
    const model::MotionCoefficients c = motion.coefficients;
    const model::PendulumParams p = motion.params;
    const double stepSize = motion.stepSize;
    constexpr double pi = std::numbers::pi;
    struct Rate {
        double phiDot, psiDot, phiDDot, psiDDot;
    };
    const auto stage = [&](const PendulumState& s, double h, const Rate& k) {
        const double phi = s.phi + h * k.phiDot;
        const double psi = s.psi + h * k.psiDot;
        Rate r{s.phiDot + h * k.phiDDot, s.psiDot + h * k.psiDDot, 0.0, 0.0};
        double sd = 0.0;
        double cd = 0.0;
        double sinPhi = 0.0;
        model::SinCosAndSin(phi - psi, phi, sd, cd, sinPhi);
        const double termA = r.psiDot * r.psiDot * sd + c.b1 * sinPhi;
        const double termB = -(r.phiDot * r.phiDot) * sd + c.b2 * model::Sin(psi);
        const double det = c.a1 * c.a2 - cd * cd;
        r.phiDDot = (cd * termB - c.a2 * termA) / det;
        r.psiDDot = (cd * termA - c.a1 * termB) / det;
        return r;
    };
    const auto rungeKutta = [&](const PendulumState& s, double h) {
        const double half = h / 2.0;
        const Rate k1 = stage(s, half, Rate{0.0, 0.0, 0.0, 0.0});
        const Rate k2 = stage(s, half, k1);
        const Rate k3 = stage(s, half, k2);
        const Rate k4 = stage(s, h, k3);
        const double sixth = h / 6.0;
        PendulumState n;
        n.t = (1.0 + 2.0 * 1.0 + 2.0 * 1.0 + 1.0) * sixth + s.t;
        n.phi = (k1.phiDot + 2.0 * k2.phiDot + 2.0 * k3.phiDot + k4.phiDot) * sixth + s.phi;
        n.psi = (k1.psiDot + 2.0 * k2.psiDot + 2.0 * k3.psiDot + k4.psiDot) * sixth + s.psi;
        n.phiDot = (k1.phiDDot + 2.0 * k2.phiDDot + 2.0 * k3.phiDDot + k4.phiDDot) * sixth + s.phiDot;
        n.psiDot = (k1.psiDDot + 2.0 * k2.psiDDot + 2.0 * k3.psiDDot + k4.psiDDot) * sixth + s.psiDot;
        return n;
    };
    const auto kinetic = [&](const PendulumState& s) {
        const double inner = p.l1 * s.phiDot;
        const double outer = p.l2 * s.psiDot;
        return (p.m1 + p.m2) * 0.5 * (inner * inner) + 0.5 * p.m2 * (outer * outer) +
               p.m2 * p.l1 * p.l2 * s.phiDot * s.psiDot * model::Cos(s.phi - s.psi);
    };
    const auto potential = [&](const PendulumState& s) {
        return (p.m1 + p.m2) * p.g * p.l1 * (1.0 - model::Cos(s.phi)) + p.m2 * p.g * p.l2 * (1.0 - model::Cos(s.psi));
    };
    const auto wrap = [](double angle) {
        if (angle >= pi) {
            angle = angle - 2.0 * pi;
        }
        if (angle <= -pi) {
            angle = angle + 2.0 * pi;
        }
        return angle;
    };
    std::vector<std::vector<PendulumState>> orbits;
    for (const PendulumState& start : starts) {
        std::vector<PendulumState> found;
        found.reserve(size_t(points));
        model::AdaptiveStepControl control;
        model::ResetAdaptiveStepControl(control, motion);
        PendulumState s = start;
        while (int(found.size()) < points) {
            // The energy-controlled step.
            const double kineticBefore = kinetic(s);
            const double potentialBefore = potential(s);
            enum class Mode { None, Halved, Doubled } mode = Mode::None;
            PendulumState n;
            PendulumState saved;
            for (;;) {
                const PendulumState trial = rungeKutta(s, control.adaptiveStep);
                const double error = std::abs(kinetic(trial) + potential(trial) - kineticBefore - potentialBefore);
                if (error > control.errorHigh || std::isnan(error)) {
                    if (mode == Mode::Doubled) {
                        n = saved;
                        break;
                    }
                    if (std::isnan(error)) {
                        n = trial;
                        break;
                    }
                    model::HalveStep(control);
                    mode = Mode::Halved;
                } else if (error >= control.errorLow || mode == Mode::Halved) {
                    n = trial;
                    break;
                } else {
                    model::DoubleStep(control);
                    if (!std::isfinite(control.adaptiveStep)) {
                        model::HalveStep(control);
                        n = trial;
                        break;
                    }
                    saved = trial;
                    mode = Mode::Doubled;
                }
            }
            // The crossing test and the refinement by bisection of the step.
            if (s.psi * n.psi <= 0.0 && (p.l1 / p.l2) * s.phiDot * model::Cos(s.phi) + s.psiDot > 0.0) {
                PendulumState a = s;
                PendulumState b = n;
                if (a.psi != 0.0) {
                    double h = std::ldexp(stepSize, control.stepExponent);
                    for (int i = 0; std::abs(b.psi) > 0.0001 && i < 30; ++i) {
                        if (a.psi * b.psi >= 0.0) {
                            a = b;
                            a.phi = wrap(a.phi);
                            a.psi = wrap(a.psi);
                        } else {
                            h = h / 2.0;
                        }
                        b = rungeKutta(a, h);
                    }
                    found.push_back(b);
                } else {
                    found.push_back(a);
                }
            }
            s = n;
            s.phi = wrap(s.phi);
            s.psi = wrap(s.psi);
        }
        orbits.push_back(std::move(found));
    }
    return orbits;
}

bool SameCrossings(const std::vector<cli::OrbitResult>& results,
                   const std::vector<std::vector<model::PendulumState>>& bare) {
    if (results.size() != bare.size()) {
        return false;
    }
    for (size_t i = 0; i < bare.size(); ++i) {
        if (results[i].crossings.size() != bare[i].size()) {
            return false;
        }
        for (size_t j = 0; j < bare[i].size(); ++j) {
            const model::PendulumState& x = results[i].crossings[j];
            const model::PendulumState& y = bare[i][j];
            if (std::memcmp(&x, &y, sizeof x) != 0) {
                return false;
            }
        }
    }
    return true;
}

std::vector<cli::OrbitResult> Orbits(const std::vector<model::PendulumState>& starts, int points, int jobs) {
    return cli::ComputeOrbits(starts, {points, 1'000'000}, jobs, nullptr);
}

long Crossings(const std::vector<cli::OrbitResult>& results) {
    long crossings = 0;
    for (const cli::OrbitResult& r : results) {
        crossings += long(r.crossings.size());
    }
    return crossings;
}

void OrbitsOneThread(benchmark::State& state) {
    constexpr int points = 40;
    const std::vector<model::PendulumState> starts = Starts(16).states;
    double fastestBare = std::numeric_limits<double>::infinity();
    double fastestOrbits = std::numeric_limits<double>::infinity();
    long crossings = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::vector<cli::OrbitResult> results = Orbits(starts, points, 1);
        const double orbits = Seconds(start);
        state.SetIterationTime(orbits);
        fastestOrbits = std::min(fastestOrbits, orbits);
        start = std::chrono::steady_clock::now();
        const std::vector<std::vector<model::PendulumState>> bare = BareLoop(starts, points);
        fastestBare = std::min(fastestBare, Seconds(start));
        crossings = Crossings(results);
        if (!SameCrossings(results, bare)) {
            state.SkipWithError("the bare loop finds other crossings than the subcommand");
            return;
        }
    }
    state.counters["crossings_per_s"] = double(crossings) / fastestOrbits;
    state.counters["bare_crossings_per_s"] = double(crossings) / fastestBare;
    state.counters["ratio_to_bare"] = fastestBare / fastestOrbits;
}

// The time the thread pool needs for tasks of the given lengths on the given
// number of threads, each thread taking the next task when it is free, on
// an otherwise idle machine.
double Makespan(const std::vector<double>& seconds, int threads) {
    std::vector<double> freeAt(size_t(threads), 0.0);
    for (const double task : seconds) {
        *std::min_element(freeAt.begin(), freeAt.end()) += task;
    }
    return *std::max_element(freeAt.begin(), freeAt.end());
}

// The subcommand's time for the starts at --points points on jobs threads,
// its CSV to /dev/null; or its orbits' time alone.
double RunSeconds(const Starts& starts, int points, int jobs, bool command) {
    const auto start = std::chrono::steady_clock::now();
    if (!command) {
        // The orbits as the subcommand computes them, their crossings dropped.
        struct Dropped final : cli::OrbitOutput {
            void Crossings(int, std::span<const model::PendulumState>) override {}
            void End(int, bool) override {}
        } dropped;
        cli::StreamOrbits(starts.states, {points, 1'000'000}, jobs, nullptr, dropped);
        return Seconds(start);
    }
    std::vector<std::string> words = {
        "--energy", "10",        "--points", std::to_string(points), "--jobs", std::to_string(jobs),
        "--csv",    "/dev/null", "--quiet"};
    words.insert(words.end(), starts.words.begin(), starts.words.end());
    const int exitCode = cli::RunPoincareCommand(words);
    return exitCode == 0 ? Seconds(start) : -1.0;
}

void PoincareAllCores(benchmark::State& state) {
    // 14 threads where the machine has them (16 orbits each), as
    // `pendulum poincare --jobs 14` over 224 orbits.
    const int cores = std::min(14, cli::HardwareThreads());
    constexpr int points = 100;
    const Starts starts(16 * cores);
    const bool command = state.range(0) == 1;
    bench::CeilingRounds rounds;
    double fastestAll = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const double one = RunSeconds(starts, points, 1, command);
        // A unit of the control: one of the orbits on one thread.
        const double machine = bench::MachineEfficiency(cores, 0.3, [&starts](long k) {
            benchmark::DoNotOptimize(
                cli::ComputeOrbit(starts.states[size_t(k) % starts.states.size()], {points, 1'000'000}, nullptr));
        });
        const double all = RunSeconds(starts, points, cores, command);
        if (one < 0.0 || all < 0.0) {
            state.SkipWithError("the subcommand failed");
            break;
        }
        state.SetIterationTime(all);
        fastestAll = std::min(fastestAll, all);
        rounds.Add(one / all / cores, machine);
    }
    // One thread, each orbit timed on its own.
    std::vector<double> orbitSeconds;
    for (const model::PendulumState& orbitStart : starts.states) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cli::ComputeOrbit(orbitStart, {points, 1'000'000}, nullptr));
        orbitSeconds.push_back(Seconds(start));
    }
    double one = 0.0;
    for (const double seconds : orbitSeconds) {
        one += seconds;
    }
    state.counters["orbits"] = double(starts.states.size());
    state.counters["cores"] = cores;
    state.counters["crossings_per_s"] = double(points) * double(starts.states.size()) / fastestAll;
    state.counters["schedule_efficiency"] = one / cores / Makespan(orbitSeconds, cores);
    rounds.Report(state);
}

}  // namespace

BENCHMARK(OrbitsOneThread)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PoincareAllCores)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
