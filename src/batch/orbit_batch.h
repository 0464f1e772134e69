// Poincaré map orbits computed away from the screen, several at once. Each
// orbit steps exactly as the first orbit of an interactive map run: from its
// start on the section, with the energy-controlled Runge-Kutta method and a
// step control reset at its start, each crossing found and refined by the
// map's own operations. Only the step control is the orbit's own; the
// parameters, settings and motion coefficients are shared and must not
// change while orbits are computed.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "batch/array_run.h"
#include "model/state.h"

namespace batch {

class ProgressBar;

struct OrbitLimits {
    int points = 50;                   // crossings to find per orbit
    long maxStepsBetween = 1'000'000;  // steps without a crossing after which the orbit is given up
    const StopFlag* stop = nullptr;    // when set, every orbit ends at its next step
};

// The columns of the crossings' CSV, and the numbers of a crossing after
// its orbit and index.
inline constexpr std::array<std::string_view, 8> kCrossingColumns = {"orbit",  "index",   "t",      "phi_deg",
                                                                     "phidot", "psi_deg", "psidot", "energy"};
std::array<double, kCrossingColumns.size() - 2> CrossingNumbers(const model::PendulumState& crossing);

struct OrbitResult {
    // In the order found; the start itself is the first when it lies inside
    // the allowed region, since the map draws it as a crossing.
    std::vector<model::PendulumState> crossings;
    // false when the orbit was given up before it had all its crossings.
    bool complete = false;
};

// One orbit; progress (may be null) advances by the crossings found, a few
// hundred at a time.
OrbitResult ComputeOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress);

// Takes the crossings of the orbits in the orbits' order: all of orbit 0,
// then all of orbit 1, and so on.
class OrbitOutput {
public:
    // The next crossings of the orbit (numbered from 0), after those it gave
    // before.
    virtual void Crossings(int orbit, std::span<const model::PendulumState> crossings) = 0;
    // The orbit has all its crossings; complete is false when it was given
    // up (or stopped) before it had all.
    virtual void End(int orbit, bool complete) = 0;

protected:
    ~OrbitOutput() = default;
};

// All orbits on up to jobs threads of their own, their crossings handed to
// output on the calling thread while later orbits are still computed: an
// orbit's crossings wait only for the orbits before it to end, so that what
// is held is what the orbits after the first unfinished one have found (the
// orbits in progress, and those done while an earlier one still runs). What
// output takes does not depend on the number of threads.
void StreamOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits, int jobs,
                  ProgressBar* progress, OrbitOutput& output);

// All orbits held: result i belongs to start i whatever the number of
// threads.
std::vector<OrbitResult> ComputeOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits,
                                       int jobs, ProgressBar* progress);

}  // namespace batch
