// The orbits of a Poincaré map, each with its own step control.
#include "cli/orbit_batch.h"

#include <numbers>

#include "platform/csv_file.h"
#include "cli/progress.h"
#include "cli/thread_pool.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "poincare/section.h"

namespace cli {

OrbitResult ComputeOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress) {
    OrbitResult result;
    result.crossings.reserve(size_t(limits.points));
    const model::MotionModel motion = model::ProgramMotion();
    model::AdaptiveStepControl control;
    model::ResetAdaptiveStepControl(control, motion);
    model::PendulumState state = start;
    model::PendulumState next = start;
    long stepsSinceCrossing = 0;
    while (int(result.crossings.size()) < limits.points) {
        if (stepsSinceCrossing >= limits.maxStepsBetween ||
            (limits.stop != nullptr && limits.stop->load(std::memory_order_relaxed))) {
            return result;
        }
        if (const auto crossing = poincare::StepOrbit(motion, state, next, control)) {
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
    RunTasks(int(starts.size()), jobs,
             [&](int i) { results[size_t(i)] = ComputeOrbit(starts[size_t(i)], limits, progress); });
    return results;
}

std::array<double, kCrossingColumns.size() - 2> CrossingNumbers(const model::PendulumState& c) {
    return {c.t,      c.phi * 180.0 / std::numbers::pi,
            c.phiDot, c.psi * 180.0 / std::numbers::pi,
            c.psiDot, model::KineticEnergy(c) + model::PotentialEnergy(c)};
}

void WriteCrossingsCsv(platform::SaveFile& file, const std::vector<OrbitResult>& orbits,
                       std::span<const std::string> comments) {
    platform::CsvFile csv(file, kCrossingColumns, comments);
    for (size_t i = 0; i < orbits.size(); ++i) {
        long index = 0;
        for (const model::PendulumState& c : orbits[i].crossings) {
            csv.Row({long(i) + 1, ++index}, CrossingNumbers(c));
        }
    }
}

}  // namespace cli
