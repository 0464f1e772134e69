// The flip measure of the atlas written as plainly as a C++ loop can be and
// built for speed alone (fast_math_flips.cpp, -O3 -march=native
// -ffast-math, the C library's vector sine and cosine): the baseline that
// the program's own lanes are measured against on the same cells. Its
// numbers are close to the program's but not the same.
#pragma once

#include <span>

namespace bench {

struct FastMathCoefficients {
    double a1, b1, a2, b2;
};

// The flip time of every start (angles in radians, velocities zero), or
// infinity after `steps` Runge-Kutta steps without one; the starts are
// those that can flip.
void FastMathFlipTimes(const FastMathCoefficients& c, double step, long steps, std::span<const double> phi0,
                       std::span<const double> psi0, std::span<double> times);

}  // namespace bench
