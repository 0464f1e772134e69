// Sensitivity to the start: a few pendulums started almost alike, stepped
// together with the motion's method, the largest distance between them in
// phase space, and the estimates of the Lyapunov exponents. The butterfly
// view draws from this record and the lyapunov subcommand writes it out, so
// both show the same numbers; the atlas measures its cells with the same
// Benettin record. Nothing here draws.
//
// The distance of two states, and the length of a tangent vector, is the
// Euclidean norm over (phi, psi, phiDot, psiDot), the angle differences
// wrapped into (-pi, pi]: radians and 1/s taken as one unit, as usual for
// this system.
//
// The Benettin estimate of the largest exponent: every pendulum carries a
// tangent vector (tangent.h), started along the inner angle and stepped
// with the pendulum's own method; every kRenormalisationInterval it is
// scaled back to length 1 and the logarithm of its length summed. The sum,
// with the logarithm of the length since the last renormalisation, over
// the time elapsed, is the exponent in 1/s. The first pendulum's is the
// estimate of the start given; the spread of all of them (their standard
// deviation) is its uncertainty, since after the separation saturates the
// pendulums follow different motions of the same chaotic region.
//
// The slope estimate fits a straight line to ln(separation) against t by
// least squares, from the alignment (the separation kAlignmentGrowth times
// its start, by when the difference lies along the fastest-growing
// direction) until the separation first reaches kSaturation, where it
// stops growing exponentially. It is a short-time rate: over those few
// seconds it stays below the exponent (about 0.8 of it at 90, 90 degrees).
//
// The spectrum: with it asked for, four tangent vectors along the first
// pendulum, orthonormalised at every renormalisation (Gram-Schmidt, the
// QR renormalisation), give all four exponents, largest first; for this
// Hamiltonian system they come in pairs of opposite sign, two of them zero.
#pragma once

#include <array>

#include "model/integrators.h"
#include "model/state.h"
#include "model/tangent.h"

namespace model {

inline constexpr int kMaxPendulums = 10;
// The separation where the slope fit ends.
inline constexpr double kSaturation = 0.1;
// The growth of the separation from its start where the slope fit begins.
inline constexpr double kAlignmentGrowth = 10.0;
// The time between renormalisations, in s; counted in steps of the base
// step size (167 at the default 0.003 s), however long adapted steps are.
inline constexpr double kRenormalisationInterval = 0.5;

double PhaseDistance(const PendulumState& a, const PendulumState& b);

// The steps between renormalisations at the step size, at least 1.
long RenormalisationSteps(double stepSize);

// One tangent vector along one motion and the logarithms of its growth.
struct BenettinRecord {
    PhaseVector<double> tangent{1.0, 0.0, 0.0, 0.0};
    double logGrowth = 0.0;  // sum of ln(length) at the renormalisations
};

// The tangent carried through the step from s to n with the motion's method.
void StepBenettin(BenettinRecord& record, const MotionModel& motion, const PendulumState& s, const PendulumState& n);
// Adds ln(length) and scales the tangent to length 1.
void Renormalise(BenettinRecord& record);
// (logGrowth + ln(length)) / elapsed, in 1/s; NaN for no time elapsed.
double BenettinExponent(const BenettinRecord& record, double elapsed);

// A running least-squares line through (t, y), updated one point at a time
// from the deviations of the means, which keeps long runs exact enough.
struct LineFit {
    long count = 0;
    double meanT = 0.0;
    double meanY = 0.0;
    double sumTT = 0.0;  // sum of (t - meanT)^2
    double sumTY = 0.0;  // sum of (t - meanT)(y - meanY)

    void Add(double t, double y);
    // NaN with fewer than two distinct times.
    double Slope() const;
};

struct LyapunovRun {
    int count = 0;       // pendulums in use, 2 to kMaxPendulums
    MotionModel motion;  // the pendulum, the method and the step settings of every step
    std::array<PendulumState, kMaxPendulums> pendulums{};
    std::array<BenettinRecord, kMaxPendulums> benettin{};
    AdaptiveStepControl control;  // steps the first pendulum with the adapted method
    double startTime = 0.0;
    long steps = 0;
    long renormalisationSteps = 1;
    double separation = 0.0;       // largest distance of a pendulum from the first
    double startSeparation = 0.0;  // the separation at the start
    LineFit fit;
    bool aligned = false;    // the separation has reached kAlignmentGrowth times its start
    bool saturated = false;  // the separation has reached kSaturation
    bool spectrum = false;
    std::array<PhaseVector<double>, 4> frame{};  // the spectrum's tangents, orthonormal after a renormalisation
    std::array<double, 4> frameLogGrowth{};
};

// Pendulum k (0 to count - 1) starts at start with its inner angle
// increased by k * spread / (count - 1); count is limited to 2 to
// kMaxPendulums. The motion's method steps them; spectrum adds the four
// tangents of the spectrum.
void StartLyapunovRun(LyapunovRun& run, const MotionModel& motion, const PendulumState& start, int count, double spread,
                      bool spectrum = false);
// One step of every pendulum and its tangents with the run's method, each
// committed. With the adapted method the first pendulum's step control
// chooses the step and the others take a Runge-Kutta step of the same
// length, so that all of them are compared at one time.
void StepLyapunovRun(LyapunovRun& run);

// In 1/s; NaN until there are two points between the alignment and the saturation.
double SlopeEstimate(const LyapunovRun& run);
// The first pendulum's, in 1/s; NaN at the start time.
double BenettinEstimate(const LyapunovRun& run);
// The standard deviation of every pendulum's estimate, in 1/s.
double BenettinUncertainty(const LyapunovRun& run);
// The four exponents, largest first, in 1/s; NaN without the spectrum or
// at the start time.
std::array<double, 4> SpectrumEstimates(const LyapunovRun& run);

// The decimals to print an estimate with so that its last digit is that
// of its uncertainty rounded to one significant digit (two when it starts
// with a 1): 0.946 with 0.042 is 0.95 +- 0.04. From 0 to 6; 4 for an
// uncertainty of zero or not a number.
int EstimateDecimals(double uncertainty);

}  // namespace model
