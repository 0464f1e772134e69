// The Runge-Kutta step with the sine and cosine of phi - psi and the sines
// of phi and psi of each stage in the four lanes of one AVX2 vector: one
// reduction and one evaluation of each kernel for all three, each lane with
// the scalar functions' operations (model/trig.h), so the step gives the
// bits of the step on scalars. This file alone is compiled for AVX2, and
// its code runs only where the processor has it.
#include <immintrin.h>

#include <cstdint>

#include "model/runge_kutta.h"
#include "model/trig.h"

namespace model {

namespace {

using Raw4 = double __attribute__((vector_size(32)));
using Bits4 = std::int64_t __attribute__((vector_size(32)));
using Unsigned4 = std::uint64_t __attribute__((vector_size(32)));

// Bit 1 of each lane's q in the sign bit.
inline Bits4 SecondBitAsSign(Bits4 q) { return __builtin_bit_cast(Bits4, __builtin_bit_cast(Unsigned4, q & 2) << 62); }

// Four doubles as the kernels of trig.h take them.
struct Lanes4 {
    Raw4 v;
    Lanes4(double d) : v{d, d, d, d} {}  // NOLINT(google-explicit-constructor): a constant in every lane
    explicit Lanes4(Raw4 r) : v(r) {}
    friend Lanes4 operator+(Lanes4 a, Lanes4 b) { return Lanes4(a.v + b.v); }
    friend Lanes4 operator-(Lanes4 a, Lanes4 b) { return Lanes4(a.v - b.v); }
    friend Lanes4 operator*(Lanes4 a, Lanes4 b) { return Lanes4(a.v * b.v); }
    static Lanes4 RoundToNearest(Lanes4 x) {
        return Lanes4(_mm256_round_pd(x.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
};

// The accelerations of equations.h with the sines and cosines in lanes;
// beyond has a bit set where an argument leaves the fast path.
struct LaneAccelerations {
    const MotionCoefficients& c;
    int beyond = 0;

    [[gnu::always_inline]] AngularAccelerations operator()(double phi, double psi, double phiDot, double psiDot) {
        const Raw4 x{phi - psi, phi, psi, 0.0};
        const Bits4 signBit = Bits4{} + static_cast<std::int64_t>(0x8000000000000000ULL);
        const Bits4 sign = __builtin_bit_cast(Bits4, x) & signBit;
        const Raw4 a = __builtin_bit_cast(Raw4, __builtin_bit_cast(Bits4, x) ^ sign);
        // The fourth lane, 0, is never beyond.
        beyond |= _mm256_movemask_pd(__builtin_bit_cast(Raw4, ~(a < trig::kFastLimit)));
        const trig::Reduced<Lanes4> r = trig::ReduceFast(Lanes4(a));
        const Raw4 s = trig::SinKernel(r.hi, r.lo).v;
        const Raw4 k = trig::CosKernel(r.hi, r.lo).v;
        // The quadrant q: the last bits of k + 2^52 (k below 2^13). sin a is
        // the cosine kernel for odd q, negated for q = 2, 3; cos a is the
        // sine kernel for odd q, negated for q = 1, 2; sin x takes the sign of x.
        // The blends pick by the sign bit, where the shift puts q's first bit.
        const Bits4 q = __builtin_bit_cast(Bits4, (r.k + Lanes4(0x1p52)).v) & 3;
        const Raw4 odd = __builtin_bit_cast(Raw4, __builtin_bit_cast(Unsigned4, q) << 63);
        const Bits4 sa = __builtin_bit_cast(Bits4, _mm256_blendv_pd(s, k, odd));
        const Bits4 ca = __builtin_bit_cast(Bits4, _mm256_blendv_pd(k, s, odd));
        const Raw4 sines = __builtin_bit_cast(Raw4, (sa ^ SecondBitAsSign(q)) ^ sign);
        const double cd = __builtin_bit_cast(Raw4, ca ^ SecondBitAsSign(q + 1))[0];
        const double sd = sines[0];
        AccelerationTerms terms;
        terms.cd = cd;
        terms.termA = psiDot * psiDot * sd + c.b1 * sines[1];
        terms.termB = -(phiDot * phiDot) * sd + c.b2 * sines[2];
        terms.det = c.a1 * c.a2 - cd * cd;
        return AccelerationsOfTerms(c, terms);
    }
};

}  // namespace

bool RungeKuttaStepOn4Lanes(const MotionCoefficients& c, const PendulumState& s, PendulumState& n, double step) {
    LaneAccelerations accelerations{c};
    RungeKuttaStepWith(s, n, step, accelerations);
    return accelerations.beyond == 0;
}

}  // namespace model
