// Poincaré map orbits computed away from the screen, several at once. Each
// orbit steps exactly as the first orbit of an interactive map run: from its
// start on the section, with the energy-controlled Runge-Kutta method and a
// step control reset at its start, each crossing found and refined by the
// map's own operations. Only the step control is the orbit's own; the
// program's motion (parameters, coefficients, settings) is taken at each
// orbit's start and must not change while orbits are computed.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "cli/array_run.h"
#include "model/state.h"
#include "platform/save_file.h"

namespace cli {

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

// One orbit; progress (may be null) advances by one per crossing.
OrbitResult ComputeOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress);

// All orbits on up to jobs threads; result i belongs to start i whatever
// the number of threads.
std::vector<OrbitResult> ComputeOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits,
                                       int jobs, ProgressBar* progress);

// The crossings as CSV into an opened save, one row per crossing: orbit,
// index, t, phi_deg, phidot, psi_deg, psidot, energy, after the comment
// lines.
void WriteCrossingsCsv(platform::SaveFile& file, const std::vector<OrbitResult>& orbits,
                       std::span<const std::string> comments = {});

}  // namespace cli
