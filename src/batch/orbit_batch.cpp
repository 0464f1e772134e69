// The orbits of a Poincaré map, each with its own step control.
#include "batch/orbit_batch.h"

#include <numbers>

#include "batch/progress.h"
#include "batch/thread_pool.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "platform/csv_file.h"
#include "poincare/section.h"

namespace batch {

// Steps a motion from its start and keeps the states StepOrbit reports as crossings, until
// limits.points of them are found or too many steps in a row gave none. Within an orbit, StepOrbit
// works from state into next, and CommitState then takes next over for the following step.
// ComputeOrbits runs one such orbit per start on several threads, and the CSV writer turns the
// results into rows.
OrbitResult ComputeOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress) {
    OrbitResult result;
    result.crossings.reserve(size_t(limits.points));
    model::AdaptiveStepControl control;
    model::ResetAdaptiveStepControl(control);
    model::PendulumState state = start;
    model::PendulumState next = start;
    long stepsSinceCrossing = 0;
    while (int(result.crossings.size()) < limits.points) {
        // Counts misses in a row, not steps in all: with a limit of 3, the orbit ends after three
        // steps without a crossing, and complete stays false.
        if (stepsSinceCrossing >= limits.maxStepsBetween) {
            return result;
        }
        if (const auto crossing = poincare::StepOrbit(state, next, control)) {
            result.crossings.push_back(*crossing);
            stepsSinceCrossing = 0;
            if (progress != nullptr) {
                progress->Advance(1);
            }
        } else {
            ++stepsSinceCrossing;
        }
        model::CommitState(state, next);
    }
    result.complete = true;
    return result;
}

std::vector<OrbitResult> ComputeOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits,
                                       int jobs, ProgressBar* progress) {
    std::vector<OrbitResult> results(starts.size());
    // results has its full size beforehand and each task writes its own element alone, so the
    // tasks need no lock.
    RunTasks(int(starts.size()), jobs,
             [&](int i) { results[size_t(i)] = ComputeOrbit(starts[size_t(i)], limits, progress); });
    return results;
}

void WriteCrossingsCsv(platform::SaveFile& file, const std::vector<OrbitResult>& orbits,
                       std::span<const std::string> comments) {
    platform::CsvFile csv(file, {"orbit", "index", "t", "phi_deg", "phidot", "psi_deg", "psidot", "energy"}, comments);
    for (size_t i = 0; i < orbits.size(); ++i) {
        long index = 0;
        for (const model::PendulumState& c : orbits[i].crossings) {
            // Orbits and crossings are counted from 1 in the file: orbits[0] begins with the row
            // 1,1.
            csv.Integer(long(i) + 1);
            csv.Integer(++index);
            csv.Number(c.t);
            csv.Number(c.phi * 180.0 / std::numbers::pi);
            csv.Number(c.phiDot);
            csv.Number(c.psi * 180.0 / std::numbers::pi);
            csv.Number(c.psiDot);
            csv.Number(model::KineticEnergy(c) + model::PotentialEnergy(c));
            csv.EndRow();
        }
    }
}

}  // namespace batch
