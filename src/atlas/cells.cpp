// The measures of the atlas cells on the scalar path, and the rows.
#include "atlas/cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "atlas/lanes.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/lyapunov.h"
#include "model/tangent.h"

namespace atlas {

CellMeasure CellMeasure::For(Measure measure, const model::PendulumParams& params, double duration, double stepSize) {
    CellMeasure m;
    m.measure = measure;
    m.params = params;
    m.coefficients = model::MotionCoefficientsOf(params);
    m.stepSize = stepSize;
    m.steps = model::FixedStepCount(duration, stepSize);
    m.renormalisationSteps = model::RenormalisationSteps(stepSize);
    // Upright inner rod: its potential energy 2 (m1 + m2) g l1 with the outer
    // rod hanging; upright outer rod: 2 m2 g l2 with the inner one hanging.
    const model::PendulumParams& p = params;
    // The smaller of the two, since either rod may flip. With both masses 1, both lengths 1 and g
    // 9.81 they are 39.24 and 19.62, so the threshold is 19.62 J.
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
    return model::KineticEnergy(measure.params, start) + model::PotentialEnergy(measure.params, start) >=
           measure.flipEnergy;
}

double TurnCentre(double angle) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    // std::round takes halves away from zero: 190 degrees gives the centre 360, and exactly 180
    // does too, while 170 gives 0.
    return std::round(angle / twoPi) * twoPi;
}

double FlipTime(const CellMeasure& measure, model::PendulumState start) {
    if (!CanFlip(measure, start)) {
        return kCannotFlip;
    }
    constexpr double pi = std::numbers::pi;
    const double phiCentre = TurnCentre(start.phi);
    const double psiCentre = TurnCentre(start.psi);
    model::PendulumState s = start;
    model::PendulumState next;
    for (long n = 0; n < measure.steps; ++n) {
        model::RungeKuttaStep(measure.coefficients, s, next, measure.stepSize);
        // The angles must stay unwrapped here, since a wrapped one would not leave the half turn
        // around centre 0. The time returned is the end of the step that passed the upright
        // position, so it is no finer than one step.
        if (std::abs(next.phi - phiCentre) > pi || std::abs(next.psi - psiCentre) > pi) {
            return next.t;
        }
        s = next;
    }
    return kNoFlip;
}

double LyapunovExponent(const CellMeasure& measure, model::PendulumState start) {
    model::PendulumState x;
    model::CommitState(x, start);
    double t = x.t;
    model::PhaseVector<double> y{x.phi, x.psi, x.phiDot, x.psiDot};
    model::BenettinRecord record;
    for (long n = 1; n <= measure.steps; ++n) {
        // The motion's step is the model's Runge-Kutta step, to the last bit.
        model::RungeKuttaVariation(measure.coefficients, t, y, record.tangent, measure.stepSize, model::ModelSinCos{});
        y.phi = model::WrapAngle(y.phi);
        y.psi = model::WrapAngle(y.psi);
        // n counts from 1 so that the first renormalisation comes after a full interval.
        // renormalisationSteps must not be 0, as it is the divisor.
        if (n % measure.renormalisationSteps == 0) {
            model::Renormalise(record);
        }
    }
    return model::BenettinExponent(record, t - start.t);
}

// values needs room for rows.size() times the width; a longer span is cut to that. Grid, rows,
// values and counter are referred to, not copied, and must outlive this object. Threads that share
// a counter must pass the same rows and values.
RowCells::RowCells(const Grid& grid, std::span<const int> rows, std::span<double> values, std::atomic<size_t>& next)
    : grid_(grid), rows_(rows), values_(values.first(rows.size() * size_t(grid.width))), next_(next) {
    // How many cells the array starts past the start of its cache line.
    skew_ = reinterpret_cast<std::uintptr_t>(values_.data()) % (kRun * sizeof(double)) / sizeof(double);
}

bool RowCells::Next(model::PendulumState& start, double*& value) {
    if (claimed_ == claimedEnd_) {
        // Relaxed order is enough: the counter only hands out distinct run numbers and passes no
        // other data between threads.
        const size_t run = next_.fetch_add(1, std::memory_order_relaxed);
        // Run 0 is treated apart, since 0 - skew_ would wrap around. With values starting 24 bytes
        // into a line, skew_ is 3: run 0 is cells 0 to 4, run 1 cells 5 to 12. Past the end both
        // bounds become the size, which ends the stream.
        claimed_ = std::min(run == 0 ? 0 : run * kRun - skew_, values_.size());
        claimedEnd_ = std::min((run + 1) * kRun - skew_, values_.size());
        if (claimed_ == claimedEnd_) {
            return false;
        }
    }
    const size_t i = claimed_++;
    const size_t width = size_t(grid_.width);
    start = CellStart(grid_.PhiDeg(int(i % width)), grid_.PsiDeg(rows_[i / width]));
    value = &values_[i];
    return true;
}

void ComputeCells(const CellMeasure& measure, CellStream& cells, int lanes) {
#if defined(__x86_64__) || defined(__i386__)
    if (lanes == 8) {
        ComputeCellsOn8Lanes(measure, cells);
        return;
    }
    if (lanes == 4) {
        ComputeCellsOn4Lanes(measure, cells);
        return;
    }
#endif
    // A count without a branch takes the scalar path: 1, and also 4 and 8 where the x86 block is
    // left out.
    if (lanes == 2) {
        ComputeCellsOn2Lanes(measure, cells);
    } else {
        model::PendulumState start;
        double* value = nullptr;
        while (cells.Next(start, value)) {
            *value = measure.measure == Measure::Flip ? FlipTime(measure, start) : LyapunovExponent(measure, start);
        }
    }
}

}  // namespace atlas
