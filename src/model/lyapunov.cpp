// Pendulums started almost alike, their separation and the Lyapunov
// estimates.
#include "model/lyapunov.h"
#include "model/log_atan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace model {
namespace {

// n = one step of s with the selected method; the adapted method steps with
// the run's control, or, when step is given, a Runge-Kutta step of that length.
void StepWithMethod(const PendulumState& s, PendulumState& n, LyapunovRun& run, std::optional<double> step) {
    switch (integrationSettings.method) {
    case IntegrationMethod::Euler:
        EulerStep(s, n);
        break;
    case IntegrationMethod::Leapfrog:
        LeapfrogStep(s, n);
        break;
    case IntegrationMethod::RungeKuttaSimple:
        RungeKuttaStep(s, n, integrationSettings.stepSize);
        break;
    case IntegrationMethod::RungeKuttaAdapted:
        // Every pendulum after the first is given the first one's step, so that all states
        // compared belong to the same time. An energy control for each would let their times drift
        // apart.
        if (step) {
            RungeKuttaStep(s, n, *step);
        } else {
            // Reached without a given step only, which is how StepLyapunovRun advances the first
            // pendulum; run.control therefore follows that pendulum's energy alone.
            RungeKuttaAdaptedStep(s, n, run.control);
        }
        break;
    }
}

void Advance(PendulumState& s, LyapunovRun& run, std::optional<double> step) {
    PendulumState next;
    StepWithMethod(s, next, run, step);
    CommitState(s, next);
}

double LargestSeparation(const LyapunovRun& run) {
    double largest = 0.0;
    for (int k = 1; k < run.count; ++k) {
        const double d = PhaseDistance(run.pendulums[0], run.pendulums[size_t(k)]);
        // A NaN distance is the largest: the motion has broken down.
        if (!(d <= largest)) {
            largest = d;
        }
    }
    return largest;
}

// Pulls the neighbour back to kNeighbourDistance from the first pendulum
// along the direction it has moved to, and sums the growth.
void Renormalise(LyapunovRun& run) {
    const PendulumState& reference = run.pendulums[0];
    PendulumState& n = run.neighbour;
    const double d = PhaseDistance(reference, n);
    // The neighbour was put back to kNeighbourDistance after the previous step, so this adds the
    // growth of one step: a doubled distance adds ln 2, about 0.693.
    run.logGrowth += Log(d / kNeighbourDistance);
    // A zero or non-finite distance gives no usable scale factor, so the neighbour stays where it
    // is.
    if (!(d > 0.0 && std::isfinite(d))) {
        return;
    }
    const double f = kNeighbourDistance / d;
    PendulumState pulled;
    pulled.t = reference.t;
    // The wrapped difference takes the short way round: from 3.1 to -3.1 it is about 0.083, not
    // -6.2. The sum can pass pi again, which CommitState puts right.
    pulled.phi = reference.phi + WrapAngle(n.phi - reference.phi) * f;
    pulled.psi = reference.psi + WrapAngle(n.psi - reference.psi) * f;
    pulled.phiDot = reference.phiDot + (n.phiDot - reference.phiDot) * f;
    pulled.psiDot = reference.psiDot + (n.psiDot - reference.psiDot) * f;
    CommitState(n, pulled);
}

void AddFitPoint(LyapunovRun& run) {
    // Saturation is final for the run: later points stay out of the fit even if the separation
    // shrinks again.
    if (run.saturated) {
        return;
    }
    // Written as a negation so that a NaN separation also ends the fit.
    if (!(run.separation < kSaturation)) {
        run.saturated = true;
        return;
    }
    // Zero has no finite logarithm; that point alone is left out and the fit goes on.
    if (run.separation > 0.0) {
        run.fit.Add(run.pendulums[0].t, Log(run.separation));
    }
}

}  // namespace

double PhaseDistance(const PendulumState& a, const PendulumState& b) {
    const double dPhi = WrapAngle(b.phi - a.phi);
    const double dPsi = WrapAngle(b.psi - a.psi);
    const double dPhiDot = b.phiDot - a.phiDot;
    const double dPsiDot = b.psiDot - a.psiDot;
    return std::sqrt(dPhi * dPhi + dPsi * dPsi + dPhiDot * dPhiDot + dPsiDot * dPsiDot);
}

// Running means and centred sums, so no points are stored. dt is taken from the old mean and
// multiplied by the distance from the new one, so the order of these lines matters. The points (0,
// 0) and (1, 2) give sumTT = 0.5 and sumTY = 1, a slope of 2.
void LineFit::Add(double t, double y) {
    ++count;
    const double dt = t - meanT;
    meanT += dt / double(count);
    meanY += (y - meanY) / double(count);
    sumTT += dt * (t - meanT);
    sumTY += dt * (y - meanY);
}

double LineFit::Slope() const {
    // One point, or points all at the same time, define no line.
    if (count < 2 || !(sumTT > 0.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return sumTY / sumTT;
}

void StartLyapunovRun(LyapunovRun& run, const PendulumState& start, int count, double spread) {
    run = LyapunovRun{};
    run.count = std::clamp(count, 2, kMaxPendulums);
    for (int k = 0; k < run.count; ++k) {
        PendulumState s = start;
        // Spaced evenly from start.phi to start.phi + spread: five pendulums with a spread of 0.4
        // lie 0.1 apart. The lower limit of 2 on the count keeps the divisor above zero.
        s.phi = start.phi + spread * double(k) / double(run.count - 1);
        CommitState(run.pendulums[size_t(k)], s);
    }
    PendulumState neighbour = start;
    neighbour.phi = start.phi + kNeighbourDistance;
    CommitState(run.neighbour, neighbour);
    ResetAdaptiveStepControl(run.control);
    run.startTime = start.t;
    run.separation = LargestSeparation(run);
    AddFitPoint(run);
}

void StepLyapunovRun(LyapunovRun& run) {
    PendulumState& first = run.pendulums[0];
    // Kept before Advance overwrites the state, since the length of an adapted step shows only in
    // the change of t.
    const double before = first.t;
    Advance(first, run, std::nullopt);
    // The adapted method: the others take the step the first one took.
    const std::optional<double> step = first.t - before;
    for (int k = 1; k < run.count; ++k) {
        Advance(run.pendulums[size_t(k)], run, step);
    }
    Advance(run.neighbour, run, step);
    run.separation = LargestSeparation(run);
    AddFitPoint(run);
    Renormalise(run);
}

double SlopeEstimate(const LyapunovRun& run) { return run.fit.Slope(); }

double BenettinEstimate(const LyapunovRun& run) {
    const double elapsed = run.pendulums[0].t - run.startTime;
    // Before the first step no time has passed, and there is no rate to give.
    if (!(elapsed > 0.0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return run.logGrowth / elapsed;
}

}  // namespace model
