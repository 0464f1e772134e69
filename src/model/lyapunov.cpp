// Pendulums started almost alike, their separation and the Lyapunov
// estimates on the tangent map.
#include "model/lyapunov.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/log_atan.h"

namespace model {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Dot(const PhaseVector<double>& a, const PhaseVector<double>& b) {
    return a.phi * b.phi + a.psi * b.psi + a.phiDot * b.phiDot + a.psiDot * b.psiDot;
}

double Length(const PhaseVector<double>& v) { return std::sqrt(Dot(v, v)); }

PhaseVector<double> Scaled(const PhaseVector<double>& v, double f) {
    return {v.phi * f, v.psi * f, v.phiDot * f, v.psiDot * f};
}

// a - f b.
PhaseVector<double> LessScaled(const PhaseVector<double>& a, double f, const PhaseVector<double>& b) {
    return {a.phi - f * b.phi, a.psi - f * b.psi, a.phiDot - f * b.phiDot, a.psiDot - f * b.psiDot};
}

// Modified Gram-Schmidt: the frame becomes orthonormal, its vectors in
// order, and lengths receives the diagonal of R in frame = Q R.
void Orthonormalise(std::array<PhaseVector<double>, 4>& frame, std::array<double, 4>& lengths) {
    for (size_t i = 0; i < frame.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            // The coefficient is taken from frame[i] as already reduced by the earlier vectors,
            // which loses less orthogonality to rounding than projecting the original vector. No
            // division by frame[j]'s squared length is needed, since frame[j] was scaled to length
            // 1 in its own turn.
            frame[i] = LessScaled(frame[i], Dot(frame[i], frame[j]), frame[j]);
        }
        lengths[i] = Length(frame[i]);
        frame[i] = Scaled(frame[i], 1.0 / lengths[i]);
    }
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

void AddFitPoint(LyapunovRun& run) {
    if (run.saturated) {
        return;
    }
    // Written as a negation so that a NaN separation also ends the fit. The flag is never cleared
    // during a run, so a separation that later shrinks adds no more points.
    if (!(run.separation < kSaturation)) {
        run.saturated = true;
        return;
    }
    // Saturation is tested first, so a wide start gets no fit at all: a start separation of 0.02
    // would have to reach 0.2, past kSaturation, and the slope stays NaN.
    if (!run.aligned && run.separation >= kAlignmentGrowth * run.startSeparation) {
        run.aligned = true;
    }
    if (run.aligned) {
        run.fit.Add(run.pendulums[0].t, Log(run.separation));
    }
}

}  // namespace

double PhaseDistance(const PendulumState& a, const PendulumState& b) {
    // Wrapping keeps two angles that differ by nearly a full turn close together; the angular
    // velocities are plain differences.
    const double dPhi = WrapAngle(b.phi - a.phi);
    const double dPsi = WrapAngle(b.psi - a.psi);
    const double dPhiDot = b.phiDot - a.phiDot;
    const double dPsiDot = b.psiDot - a.psiDot;
    return std::sqrt(dPhi * dPhi + dPsi * dPsi + dPhiDot * dPhiDot + dPsiDot * dPsiDot);
}

// The lower bound matters because StepLyapunovRun takes a remainder by this count: a step of 1.5 s
// gives 0.33, which rounds to 0 and would divide by zero.
long RenormalisationSteps(double stepSize) { return std::max(1L, std::lround(kRenormalisationInterval / stepSize)); }

void StepBenettin(BenettinRecord& record, const MotionModel& motion, const PendulumState& s, const PendulumState& n) {
    record.tangent = StepTangent(motion, s, n, record.tangent);
}

void Renormalise(BenettinRecord& record) {
    const double length = Length(record.tangent);
    // The logarithm has to be summed before the scaling discards the length. Summing logarithms
    // and restarting from length 1 keeps exponential growth from overflowing.
    record.logGrowth += Log(length);
    record.tangent = Scaled(record.tangent, 1.0 / length);
}

double BenettinExponent(const BenettinRecord& record, double elapsed) {
    if (!(elapsed > 0.0)) {
        return kNaN;
    }
    return (record.logGrowth + Log(Length(record.tangent))) / elapsed;
}

void LineFit::Add(double t, double y) {
    ++count;
    // The deviation from the old mean times the deviation from the new one is the exact increment
    // of each sum, so the means must be updated in between. For (0, 0) and then (2, 4): dt = 2,
    // the means become 1 and 2, sumTT = 2, sumTY = 4, and the slope is 2.
    const double dt = t - meanT;
    meanT += dt / double(count);
    meanY += (y - meanY) / double(count);
    sumTT += dt * (t - meanT);
    sumTY += dt * (y - meanY);
}

double LineFit::Slope() const {
    if (count < 2 || !(sumTT > 0.0)) {
        return kNaN;
    }
    return sumTY / sumTT;
}

void StartLyapunovRun(LyapunovRun& run, const MotionModel& motion, const PendulumState& start, int count, double spread,
                      bool spectrum) {
    // A run record can be reused: this clears the fit, its two flags and the summed logarithms of
    // the run before.
    run = LyapunovRun{};
    // At least two pendulums keep count - 1, a divisor here and in BenettinUncertainty, from being
    // zero.
    run.count = std::clamp(count, 2, kMaxPendulums);
    run.motion = motion;
    for (int k = 0; k < run.count; ++k) {
        PendulumState s = start;
        s.phi = start.phi + spread * double(k) / double(run.count - 1);
        CommitState(run.pendulums[size_t(k)], s);
    }
    ResetAdaptiveStepControl(run.control, motion);
    run.startTime = start.t;
    run.renormalisationSteps = RenormalisationSteps(motion.stepSize);
    run.spectrum = spectrum;
    run.frame = {
        PhaseVector<double>{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    // Needs every pendulum in place, and has to precede AddFitPoint, which measures the alignment
    // against startSeparation.
    run.separation = LargestSeparation(run);
    run.startSeparation = run.separation;
    AddFitPoint(run);
}

void StepLyapunovRun(LyapunovRun& run) {
    PendulumState& first = run.pendulums[0];
    // Kept because the commit below overwrites first, while the length of the step is still read
    // from its old time.
    const PendulumState before = first;
    PendulumState next;
    StepWithMethod(run.motion, first, next, run.control);
    StepBenettin(run.benettin[0], run.motion, before, next);
    if (run.spectrum) {
        for (PhaseVector<double>& v : run.frame) {
            v = StepTangent(run.motion, before, next, v);
        }
    }
    CommitState(first, next);
    // The adapted method: the others take the step the first one took.
    const double step = next.t - before.t;
    // next is reused for each pendulum from here on, so the first one's step length had to be
    // taken beforehand.
    for (int k = 1; k < run.count; ++k) {
        PendulumState& s = run.pendulums[size_t(k)];
        if (run.motion.method == IntegrationMethod::RungeKuttaAdapted) {
            RungeKuttaStep(run.motion.coefficients, s, next, step);
        } else {
            StepWithMethod(run.motion, s, next, run.control);
        }
        // The tangent step needs the states at both ends, so it comes before the commit replaces
        // s.
        StepBenettin(run.benettin[size_t(k)], run.motion, s, next);
        CommitState(s, next);
    }
    ++run.steps;
    if (run.steps % run.renormalisationSteps == 0) {
        for (int k = 0; k < run.count; ++k) {
            Renormalise(run.benettin[size_t(k)]);
        }
        if (run.spectrum) {
            std::array<double, 4> lengths{};
            // Without this the four tangents would all turn towards the fastest-growing direction.
            // Each length is the growth of one direction since the last time, with the directions
            // before it removed.
            Orthonormalise(run.frame, lengths);
            for (size_t i = 0; i < lengths.size(); ++i) {
                run.frameLogGrowth[i] += Log(lengths[i]);
            }
        }
    }
    run.separation = LargestSeparation(run);
    AddFitPoint(run);
}

double SlopeEstimate(const LyapunovRun& run) { return run.fit.Slope(); }

double BenettinEstimate(const LyapunovRun& run) {
    return BenettinExponent(run.benettin[0], run.pendulums[0].t - run.startTime);
}

double BenettinUncertainty(const LyapunovRun& run) {
    const double elapsed = run.pendulums[0].t - run.startTime;
    double mean = 0.0;
    for (int k = 0; k < run.count; ++k) {
        mean += BenettinExponent(run.benettin[size_t(k)], elapsed);
    }
    mean /= double(run.count);
    double squares = 0.0;
    for (int k = 0; k < run.count; ++k) {
        const double d = BenettinExponent(run.benettin[size_t(k)], elapsed) - mean;
        squares += d * d;
    }
    // The sample deviation, dividing by count - 1: estimates of 1.0 and 1.2 have mean 1.1 and
    // squares summing to 0.02, which gives 0.14. At the start time every estimate is NaN, and so
    // is this.
    return std::sqrt(squares / double(run.count - 1));
}

std::array<double, 4> SpectrumEstimates(const LyapunovRun& run) {
    const double elapsed = run.pendulums[0].t - run.startTime;
    if (!run.spectrum || !(elapsed > 0.0)) {
        return {kNaN, kNaN, kNaN, kNaN};
    }
    // The growth since the last renormalisation, from a copy.
    std::array<PhaseVector<double>, 4> frame = run.frame;
    std::array<double, 4> lengths{};
    Orthonormalise(frame, lengths);
    std::array<double, 4> exponents{};
    for (size_t i = 0; i < exponents.size(); ++i) {
        exponents[i] = (run.frameLogGrowth[i] + Log(lengths[i])) / elapsed;
    }
    return exponents;
}

int EstimateDecimals(double uncertainty) {
    constexpr int kMost = 6;
    if (!(uncertainty > 0.0) || !std::isfinite(uncertainty)) {
        return 4;
    }
    int decimals = 0;
    // 0.042 becomes 4.2 after two decimals and stops there. 0.13 becomes 1.3 after one and gains a
    // second below. 0.096 stops at 0.96, which rounds to 1, and so also gets two.
    double scaled = uncertainty;
    // The first decimal at which the uncertainty rounds to at least 1.
    while (decimals < kMost && scaled < 0.95) {
        scaled *= 10.0;
        ++decimals;
    }
    // A leading 1 keeps the next digit too.
    if (decimals < kMost && scaled < 1.95) {
        ++decimals;
    }
    return decimals;
}

}  // namespace model
