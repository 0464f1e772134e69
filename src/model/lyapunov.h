// Sensitivity to the start: a few pendulums started almost alike, stepped
// together with the selected method, the largest distance between them in
// phase space, and two estimates of the largest Lyapunov exponent. The
// butterfly view draws from this record and the lyapunov subcommand writes
// it out, so both show the same numbers; nothing here draws.
//
// The distance of two states is the Euclidean norm of the differences of
// (phi, psi, phiDot, psiDot), the angle differences wrapped into (-pi, pi]:
// radians and 1/s taken as one unit, as usual for this system.
//
// The slope estimate fits a straight line to ln(separation) against t by
// least squares, from the start until the separation first reaches
// kSaturation, where it stops growing exponentially; its slope is the
// exponent in 1/s. The Benettin estimate follows one neighbour orbit of the
// first pendulum, kNeighbourDistance away: after every step the growth
// ln(d / d0) is summed and the neighbour is pulled back along the same
// direction to d0, so it stays in the linear regime however long the run;
// the sum over the time elapsed is the exponent.
#pragma once

#include <array>

#include "model/integrators.h"
#include "model/state.h"

namespace model {

inline constexpr int kMaxPendulums = 10;
// The separation where the slope fit ends.
inline constexpr double kSaturation = 0.1;
// The distance of the Benettin neighbour from the first pendulum.
inline constexpr double kNeighbourDistance = 1e-8;

double PhaseDistance(const PendulumState& a, const PendulumState& b);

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
    int count = 0;  // pendulums in use, 2 to kMaxPendulums
    std::array<PendulumState, kMaxPendulums> pendulums{};
    PendulumState neighbour;
    AdaptiveStepControl control;  // steps the first pendulum with the adapted method
    double startTime = 0.0;
    double separation = 0.0;  // largest distance of a pendulum from the first
    LineFit fit;
    bool saturated = false;  // the separation has reached kSaturation
    double logGrowth = 0.0;  // sum of ln(d / d0) of the neighbour
};

// Pendulum k (0 to count - 1) starts at start with its inner angle
// increased by k * spread / (count - 1); the neighbour at start with its
// inner angle increased by kNeighbourDistance. count is limited to 2 to
// kMaxPendulums. The motion coefficients must be computed.
void StartLyapunovRun(LyapunovRun& run, const PendulumState& start, int count, double spread);
// One step of every pendulum and of the neighbour with the selected method,
// each committed. With the adapted method the first pendulum's step
// control chooses the step and the others take a Runge-Kutta step of the
// same length, so that all of them are compared at one time.
void StepLyapunovRun(LyapunovRun& run);

// In 1/s; NaN until there are two points before the saturation.
double SlopeEstimate(const LyapunovRun& run);
// In 1/s; NaN at the start time.
double BenettinEstimate(const LyapunovRun& run);

}  // namespace model
