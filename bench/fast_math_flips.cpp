// The fast-math baseline of the atlas (fast_math_flips.h): the lanes are
// arrays the compiler vectorises, each lane taking the next start when its
// cell is done, as the program's lanes do.
#include "fast_math_flips.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

namespace bench {

namespace {

// Starts stepped side by side; with fewer starts than this, the spare lanes stay idle from the
// beginning.
constexpr int kLanes = 16;

// One array per quantity, indexed by lane, so that a loop over the lanes reads and writes
// neighbouring doubles.
struct Rates {
    double phiDot[kLanes], psiDot[kLanes], phiDDot[kLanes], psiDDot[kLanes];
};

struct States {
    double t[kLanes], phi[kLanes], psi[kLanes], phiDot[kLanes], psiDot[kLanes];
};

// One stage of every lane: the rate at s + h k. The sine and cosine of the
// same argument are taken in loops of their own, which keeps the compiler
// from joining them into one scalar sincos call that has no vector version.
void Stage(const FastMathCoefficients& c, const States& s, double h, const Rates& k, Rates& __restrict rate) {
    double phi[kLanes], psi[kLanes], d[kLanes], sd[kLanes], cd[kLanes], sinPhi[kLanes], sinPsi[kLanes];
    for (int i = 0; i < kLanes; ++i) {
        phi[i] = s.phi[i] + h * k.phiDot[i];
        psi[i] = s.psi[i] + h * k.psiDot[i];
        d[i] = phi[i] - psi[i];
        // The velocities at the stage's point are themselves the rates of the angles; the last
        // loop reads them back for the accelerations.
        rate.phiDot[i] = s.phiDot[i] + h * k.phiDDot[i];
        rate.psiDot[i] = s.psiDot[i] + h * k.psiDDot[i];
    }
    for (int i = 0; i < kLanes; ++i) {
        sd[i] = std::sin(d[i]);
    }
    for (int i = 0; i < kLanes; ++i) {
        cd[i] = std::cos(d[i]);
    }
    for (int i = 0; i < kLanes; ++i) {
        sinPhi[i] = std::sin(phi[i]);
        sinPsi[i] = std::sin(psi[i]);
    }
    for (int i = 0; i < kLanes; ++i) {
        const double phiDot = rate.phiDot[i];
        const double psiDot = rate.psiDot[i];
        const double termA = psiDot * psiDot * sd[i] + c.b1 * sinPhi[i];
        const double termB = -(phiDot * phiDot) * sd[i] + c.b2 * sinPsi[i];
        // Both accelerations divide by this. The squared cosine is at most 1, so it stays positive
        // as long as a1 * a2 is above 1.
        const double det = c.a1 * c.a2 - cd[i] * cd[i];
        rate.phiDDot[i] = (cd[i] * termB - c.a2 * termA) / det;
        rate.psiDDot[i] = (cd[i] * termA - c.a1 * termB) / det;
    }
}

}  // namespace

// Writes to times[i] the moment start i, released at rest, first flips, or infinity if it does not
// within the given steps. psi0 and times must be at least as long as phi0, and steps at least 1,
// since the count is compared after it is raised.
void FastMathFlipTimes(const FastMathCoefficients& c, double step, long steps, std::span<const double> phi0,
                       std::span<const double> psi0, std::span<double> times) {
    constexpr double pi = std::numbers::pi;
    States s{};
    double phiCentre[kLanes] = {};
    double psiCentre[kLanes] = {};
    long taken[kLanes] = {};
    std::size_t cell[kLanes] = {};
    bool busy[kLanes] = {};
    std::size_t next = 0;
    int running = 0;
    auto load = [&](int lane) {
        // With no start left the lane goes idle: it keeps its old state and running is not raised.
        busy[lane] = next < phi0.size();
        if (!busy[lane]) {
            return;
        }
        cell[lane] = next++;
        s.t[lane] = 0.0;
        s.phi[lane] = phi0[cell[lane]];
        s.psi[lane] = psi0[cell[lane]];
        s.phiDot[lane] = 0.0;
        s.psiDot[lane] = 0.0;
        // The multiple of a full turn nearest the start. An angle of 4.0 gives round(0.64) = 1, so
        // the centre is 6.28 and the flip is measured from there.
        phiCentre[lane] = std::round(s.phi[lane] / (2.0 * pi)) * (2.0 * pi);
        psiCentre[lane] = std::round(s.psi[lane] / (2.0 * pi)) * (2.0 * pi);
        taken[lane] = 0;
        ++running;
    };
    for (int lane = 0; lane < kLanes; ++lane) {
        load(lane);
    }
    // With zero rates the first stage is evaluated at the state itself, whatever its h.
    const Rates zero{};
    Rates k1, k2, k3, k4;
    while (running > 0) {
        Stage(c, s, step / 2.0, zero, k1);
        Stage(c, s, step / 2.0, k1, k2);
        Stage(c, s, step / 2.0, k2, k3);
        Stage(c, s, step, k3, k4);
        bool flipped[kLanes];
        // Idle lanes are advanced too, which keeps the loop free of a branch on busy; their
        // results are ignored below.
        for (int i = 0; i < kLanes; ++i) {
            const double sixth = step / 6.0;
            s.t[i] += step;
            s.phi[i] += (k1.phiDot[i] + 2.0 * k2.phiDot[i] + 2.0 * k3.phiDot[i] + k4.phiDot[i]) * sixth;
            s.psi[i] += (k1.psiDot[i] + 2.0 * k2.psiDot[i] + 2.0 * k3.psiDot[i] + k4.psiDot[i]) * sixth;
            s.phiDot[i] += (k1.phiDDot[i] + 2.0 * k2.phiDDot[i] + 2.0 * k3.phiDDot[i] + k4.phiDDot[i]) * sixth;
            s.psiDot[i] += (k1.psiDDot[i] + 2.0 * k2.psiDDot[i] + 2.0 * k3.psiDDot[i] + k4.psiDDot[i]) * sixth;
            flipped[i] = std::abs(s.phi[i] - phiCentre[i]) > pi || std::abs(s.psi[i] - psiCentre[i]) > pi;
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            if (!busy[lane]) {
                continue;
            }
            ++taken[lane];
            if (flipped[lane] || taken[lane] == steps) {
                // A flip on the very last step still counts as a flip. The time must be stored
                // before load, which overwrites the lane's cell and clock.
                times[cell[lane]] = flipped[lane] ? s.t[lane] : std::numeric_limits<double>::infinity();
                --running;
                load(lane);
            }
        }
    }
}

}  // namespace bench
