// The orbits of a Poincaré map, each with its own step control.
#include "cli/orbit_batch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>

#include "cli/progress.h"
#include "cli/thread_pool.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "poincare/section.h"

namespace cli {
namespace {

// Crossings counted before the progress bar is told, so that the threads
// seldom write its shared counter.
constexpr int kProgressCrossings = 256;

// Steps the orbit, giving each crossing to found as it is found; false when
// the orbit is given up or stopped before it has all its crossings.
template <class Found>
bool TraceOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress, Found&& found) {
    const model::MotionModel motion = model::ProgramMotion();
    model::AdaptiveStepControl control;
    model::ResetAdaptiveStepControl(control, motion);
    model::PendulumState state = start;
    model::PendulumState next = start;
    long stepsSinceCrossing = 0;
    int count = 0;
    int untold = 0;
    auto tell = [&] {
        if (progress != nullptr) {
            progress->Advance(untold);
        }
        untold = 0;
    };
    while (count < limits.points) {
        if (stepsSinceCrossing >= limits.maxStepsBetween ||
            (limits.stop != nullptr && limits.stop->load(std::memory_order_relaxed))) {
            tell();
            return false;
        }
        if (const auto crossing = poincare::StepOrbit(motion, state, next, control)) {
            found(*crossing);
            ++count;
            stepsSinceCrossing = 0;
            if (++untold == kProgressCrossings) {
                tell();
            }
        } else {
            ++stepsSinceCrossing;
        }
        model::CommitState(state, next);
    }
    tell();
    return true;
}

// Crossings a computing thread collects before it hands them over: few
// enough that the orbit being written holds little, many enough that the
// lock is rarely taken.
constexpr size_t kHandoverCrossings = 1024;

// What the computing threads hand to the writing one: for each orbit the
// crossings not yet taken, and whether it has ended.
class Handover {
public:
    explicit Handover(size_t orbits) : orbits_(orbits) {}

    void Give(size_t orbit, std::vector<model::PendulumState>&& crossings) { Put(orbit, std::move(crossings), {}); }
    void End(size_t orbit, std::vector<model::PendulumState>&& crossings, bool complete) {
        Put(orbit, std::move(crossings), complete);
    }

    // Waits until the orbit has crossings to take or has ended, and takes
    // them; whether it ended, complete or not.
    std::optional<bool> Take(size_t orbit, std::vector<std::vector<model::PendulumState>>& crossings) {
        std::unique_lock lock(mutex_);
        front_ = orbit;
        Orbit& o = orbits_[orbit];
        ready_.wait(lock, [&o] { return !o.crossings.empty() || o.ended; });
        crossings.swap(o.crossings);
        return o.ended ? std::optional<bool>(o.complete) : std::nullopt;
    }

private:
    struct Orbit {
        std::vector<std::vector<model::PendulumState>> crossings;
        bool ended = false;
        bool complete = false;
    };

    void Put(size_t orbit, std::vector<model::PendulumState>&& crossings, std::optional<bool> complete) {
        bool awaited = false;
        {
            const std::lock_guard lock(mutex_);
            Orbit& o = orbits_[orbit];
            if (!crossings.empty()) {
                o.crossings.push_back(std::move(crossings));
            }
            if (complete) {
                o.ended = true;
                o.complete = *complete;
            }
            awaited = orbit == front_;
        }
        // Only the writer waits, and only for the front orbit.
        if (awaited) {
            ready_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Orbit> orbits_;
    size_t front_ = 0;
};

}  // namespace

OrbitResult ComputeOrbit(const model::PendulumState& start, const OrbitLimits& limits, ProgressBar* progress) {
    OrbitResult result;
    result.crossings.reserve(size_t(limits.points));
    result.complete = TraceOrbit(start, limits, progress,
                                 [&result](const model::PendulumState& c) { result.crossings.push_back(c); });
    return result;
}

void StreamOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits, int jobs,
                  ProgressBar* progress, OrbitOutput& output) {
    Handover handover(starts.size());
    auto orbit = [&](int i) {
        const size_t held = std::min(kHandoverCrossings, size_t(limits.points));
        std::vector<model::PendulumState> found;
        found.reserve(held);
        const bool complete = TraceOrbit(starts[size_t(i)], limits, progress, [&](const model::PendulumState& c) {
            found.push_back(c);
            if (found.size() == kHandoverCrossings) {
                handover.Give(size_t(i), std::move(found));
                found = {};
                found.reserve(held);
            }
        });
        handover.End(size_t(i), std::move(found), complete);
    };
    auto computeAll = [&] { RunTasks(int(starts.size()), jobs, orbit); };
    std::jthread computing;
    try {
        computing = std::jthread(computeAll);
    } catch (const std::system_error&) {
        // No thread to compute on: the orbits first, then their output.
        computeAll();
    }
    std::vector<std::vector<model::PendulumState>> taken;
    for (size_t i = 0; i < starts.size(); ++i) {
        for (;;) {
            const std::optional<bool> ended = handover.Take(i, taken);
            for (const std::vector<model::PendulumState>& crossings : taken) {
                output.Crossings(int(i), crossings);
            }
            taken.clear();
            if (ended) {
                output.End(int(i), *ended);
                break;
            }
        }
    }
}

std::vector<OrbitResult> ComputeOrbits(const std::vector<model::PendulumState>& starts, const OrbitLimits& limits,
                                       int jobs, ProgressBar* progress) {
    struct Held final : OrbitOutput {
        std::vector<OrbitResult> results;
        void Crossings(int orbit, std::span<const model::PendulumState> crossings) override {
            std::vector<model::PendulumState>& all = results[size_t(orbit)].crossings;
            all.insert(all.end(), crossings.begin(), crossings.end());
        }
        void End(int orbit, bool complete) override { results[size_t(orbit)].complete = complete; }
    } held;
    held.results.resize(starts.size());
    StreamOrbits(starts, limits, jobs, progress, held);
    return std::move(held.results);
}

std::array<double, kCrossingColumns.size() - 2> CrossingNumbers(const model::PendulumState& c) {
    return {c.t,      c.phi * 180.0 / std::numbers::pi,
            c.phiDot, c.psi * 180.0 / std::numbers::pi,
            c.psiDot, model::KineticEnergy(c) + model::PotentialEnergy(c)};
}

}  // namespace cli
