// The measures of the atlas cells on the scalar path, and the rows.
#include "batch/atlas_cells.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "batch/atlas_lanes.h"
#include "batch/command_line.h"
#include "batch/progress.h"
#include "batch/thread_pool.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/log_atan.h"

namespace batch::atlas {

// Turns starting angles into one number per atlas cell by stepping the pendulum at a fixed step
// size. The step counts and the energy threshold are worked out once and then only read.
// ComputeRows starts the tasks; each pulls cells from its own SharedCells, all advancing one
// atomic counter, and results go straight into the cells' slots. On the scalar path FlipTime or
// LyapunovExponent measures a cell, while the lane versions draw from the same kind of stream.
CellMeasure CellMeasure::For(Measure measure, double duration, double stepSize) {
    CellMeasure m;
    m.measure = measure;
    m.stepSize = stepSize;
    m.steps = FixedStepCount(duration, stepSize);
    // With a step of 0.003 s, 0.5 / 0.003 rounds to 167 steps. The floor of 1 matters for steps
    // longer than 1 s, where rounding gives 0 and the modulo in LyapunovExponent would divide by
    // zero.
    m.renormalisationSteps = std::max(1L, std::lround(kRenormalisationInterval / stepSize));
    // Upright inner rod: its potential energy 2 (m1 + m2) g l1 with the outer
    // rod hanging; upright outer rod: 2 m2 g l2 with the inner one hanging.
    const model::PendulumParams& p = model::pendulumParams;
    m.flipEnergy = std::min(2.0 * (p.m1 + p.m2) * p.g * p.l1, 2.0 * p.m2 * p.g * p.l2);
    return m;
}

model::PendulumState CellStart(double phiDeg, double psiDeg) {
    model::PendulumState start;
    start.phi = phiDeg / 180.0 * std::numbers::pi;
    start.psi = psiDeg / 180.0 * std::numbers::pi;
    return start;
}

bool CanFlip(const CellMeasure& measure, const model::PendulumState& start) {
    return model::KineticEnergy(start) + model::PotentialEnergy(start) >= measure.flipEnergy;
}

// A start at 200 degrees is 0.56 turns, which rounds to 1, so its centre is 360 degrees and it
// flips on leaving 180 to 540.
double TurnCentre(double angle) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    return std::round(angle / twoPi) * twoPi;
}

double FlipTime(const CellMeasure& measure, model::PendulumState start) {
    // Spares the whole integration for cells whose energy rules out a flip.
    if (!CanFlip(measure, start)) {
        return kCannotFlip;
    }
    constexpr double pi = std::numbers::pi;
    const double phiCentre = TurnCentre(start.phi);
    const double psiCentre = TurnCentre(start.psi);
    model::PendulumState s = start;
    model::PendulumState next;
    for (long n = 0; n < measure.steps; ++n) {
        model::RungeKuttaStep(s, next, measure.stepSize);
        if (std::abs(next.phi - phiCentre) > pi || std::abs(next.psi - psiCentre) > pi) {
            // The time at the end of the step that crossed, so it is resolved to one step size.
            return next.t;
        }
        s = next;
    }
    return kNoFlip;
}

void Renormalise(const model::PendulumState& x, model::PendulumState& y, double& sum) {
    const double dPhi = y.phi - x.phi;
    const double dPsi = y.psi - x.psi;
    const double dPhiDot = y.phiDot - x.phiDot;
    const double dPsiDot = y.psiDot - x.psiDot;
    const double distance = std::sqrt(dPhi * dPhi + dPsi * dPsi + dPhiDot * dPhiDot + dPsiDot * dPsiDot);
    sum += model::Log(distance / kSeparation);
    // A separation grown to 3e-8 adds Log(3) to the sum and is scaled by 1/3. All four differences
    // were taken before y changes, so the direction is kept.
    const double factor = kSeparation / distance;
    y.phi = x.phi + dPhi * factor;
    y.psi = x.psi + dPsi * factor;
    y.phiDot = x.phiDot + dPhiDot * factor;
    y.psiDot = x.psiDot + dPsiDot * factor;
}

// Benettin's method: the exponent is the mean logarithmic growth rate of the
// separation of a neighbour motion, kept small by renormalising it.
double LyapunovExponent(const CellMeasure& measure, model::PendulumState start) {
    model::PendulumState x = start;
    model::PendulumState y = start;
    y.phi = x.phi + kSeparation;
    model::PendulumState next;
    double sum = 0.0;
    for (long n = 1; n <= measure.steps; ++n) {
        model::RungeKuttaStep(x, next, measure.stepSize);
        x = next;
        model::RungeKuttaStep(y, next, measure.stepSize);
        y = next;
        // The last step also renormalises, so a shorter final interval still counts: with 1000
        // steps and an interval of 167, the sixth one covers only steps 836 to 1000.
        if (n % measure.renormalisationSteps == 0 || n == measure.steps) {
            Renormalise(x, y, sum);
        }
    }
    return sum / x.t;
}

namespace {

// The cells of the rows in order, shared by every thread through one
// counter.
class SharedCells final : public CellStream {
public:
    SharedCells(const Grid& grid, std::span<const int> rows, std::span<double> values, std::atomic<size_t>& next,
                ProgressBar* progress, const StopFlag* stop)
        : grid_(grid), rows_(rows), values_(values), next_(next), progress_(progress), stop_(stop) {}

    bool Next(model::PendulumState& start, double*& value) override {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
            return false;
        }
        // Each fetch_add yields a different index, so no two threads get the same cell. Relaxed
        // order is enough because the counter publishes no other data.
        const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
        // Also keeps a zero width from reaching the division below, since there are then no cells.
        if (i >= values_.size()) {
            return false;
        }
        const size_t width = size_t(grid_.width);
        // With a width of 512, index 1000 is column 488 of the second listed row; rows_ maps that
        // position to the row in the grid.
        start = CellStart(grid_.PhiDeg(int(i % width)), grid_.PsiDeg(rows_[i / width]));
        value = &values_[i];
        if (progress_ != nullptr) {
            progress_->Advance(1);
        }
        return true;
    }

private:
    const Grid& grid_;
    std::span<const int> rows_;
    std::span<double> values_;
    std::atomic<size_t>& next_;
    ProgressBar* progress_;
    const StopFlag* stop_;
};

}  // namespace

void ComputeRows(const CellMeasure& measure, const Grid& grid, std::span<const int> rows, int lanes, int jobs,
                 ProgressBar* progress, const StopFlag* stop, std::span<double> values) {
    std::atomic<size_t> next{0};
    // The length of this span is what ends the stream, so values must hold at least this many
    // numbers.
    const std::span<double> cells = values.first(rows.size() * size_t(grid.width));
    RunTasks(std::max(jobs, 1), jobs, [&](int) {
        SharedCells stream(grid, rows, cells, next, progress, stop);
        if (lanes == 4) {
            ComputeCellsOn4Lanes(measure, stream);
        } else if (lanes == 2) {
            ComputeCellsOn2Lanes(measure, stream);
        } else {
            model::PendulumState start;
            double* value = nullptr;
            while (stream.Next(start, value)) {
                *value = measure.measure == Measure::Flip ? FlipTime(measure, start) : LyapunovExponent(measure, start);
            }
        }
    });
}

}  // namespace batch::atlas
