// The measures of the atlas cells on the scalar path, and the rows.
#include "atlas/cells.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "atlas/lanes.h"
#include "model/equations.h"
#include "model/integrators.h"
#include "model/log_atan.h"

namespace atlas {

CellMeasure CellMeasure::For(Measure measure, const model::PendulumParams& params, double duration,
                             double stepSize) {
    CellMeasure m;
    m.measure = measure;
    m.params = params;
    m.coefficients = model::MotionCoefficientsOf(params);
    m.stepSize = stepSize;
    m.steps = model::FixedStepCount(duration, stepSize);
    m.renormalisationSteps = std::max(1L, std::lround(kRenormalisationInterval / stepSize));
    // Upright inner rod: its potential energy 2 (m1 + m2) g l1 with the outer
    // rod hanging; upright outer rod: 2 m2 g l2 with the inner one hanging.
    const model::PendulumParams& p = params;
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
        if (std::abs(next.phi - phiCentre) > pi || std::abs(next.psi - psiCentre) > pi) {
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
        model::RungeKuttaStep(measure.coefficients, x, next, measure.stepSize);
        x = next;
        model::RungeKuttaStep(measure.coefficients, y, next, measure.stepSize);
        y = next;
        if (n % measure.renormalisationSteps == 0 || n == measure.steps) {
            Renormalise(x, y, sum);
        }
    }
    return sum / x.t;
}

bool RowCells::Next(model::PendulumState& start, double*& value) {
    const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
    if (i >= values_.size()) {
        return false;
    }
    const size_t width = size_t(grid_.width);
    start = CellStart(grid_.PhiDeg(int(i % width)), grid_.PsiDeg(rows_[i / width]));
    value = &values_[i];
    return true;
}

void ComputeCells(const CellMeasure& measure, CellStream& cells, int lanes) {
    if (lanes == 4) {
        ComputeCellsOn4Lanes(measure, cells);
    } else if (lanes == 2) {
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
