// The program's own sine and cosine of doubles. Every computation of the
// model, the section, the views and the batch commands uses them instead of
// the C library's, whose results differ between processors, C libraries and
// the browser; these give the same bits on every IEEE-754 machine. Their
// error is below one unit in the last place: at most 0.85 units over 10^8
// arguments in [-8 pi, 8 pi] and 0.78 over 10^6 spread over all doubles,
// measured against MPFR (tests/model/trig_test.cpp).
//
// How it works: a = |x| is reduced to r = a - k pi/2 with |r| <= pi/4, carried
// as a sum of two doubles hi + lo; a polynomial kernel on [-pi/4, pi/4]
// gives sin r and cos r; the quadrant k mod 4 picks and signs one of them;
// sin x takes the sign of x. The reduction is exact to far more bits than
// a double has for every finite double: Cody-Waite with three parts of pi/2
// for a < kFastLimit, and the whole product with the digits of 2/pi beyond
// (trig.cpp).
//
// Reproducing the results in vector lanes, bit for bit: for a = |x| with
// 0 <= a < kFastLimit (x neither NaN nor infinite), run ReduceFast(a),
// SinKernel(hi, lo) and CosKernel(hi, lo) on the lane type; they use only
// +, - and * of doubles and constants V(double), in the order written, so
// each lane rounds exactly as the scalar code does. k is rounded to the
// nearest integer (ties to even) by the two additions of kRoundShift; an
// instruction that rounds to nearest even gives the same k. Then, with
// q = k mod 4 (k is an integer-valued double in [0, 5215]),
//   sin a = { s, c, -s, -c }[q],   cos a = { c, -s, -c, s }[q],
// sin x is sin a with its sign bit flipped when x has the sign bit set
// (so sin -0 = -0), and cos x = cos a. Lanes with a >= kFastLimit or NaN
// take the scalar Sin and Cos; Lanes2 below is such a lane type, which
// SinCosAndSin uses. Like the rest of the program this needs
// IEEE double arithmetic rounding to nearest, without contraction into
// fused multiply-adds (-ffp-contract=off). The fast path is always inlined:
// the integrators are bound by its latency, and a call would add to it.
#pragma once

#include <cfloat>
#include <cmath>

// The rounding trick of the reduction, and every number of the program,
// need each operation on doubles rounded to a double. The x87 unit of
// 32-bit x86 keeps wider intermediates; build there with -msse2 -mfpmath=sse.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must be evaluated in double precision (FLT_EVAL_METHOD 0); "
              "on 32-bit x86 build with -msse2 -mfpmath=sse");

namespace model {

namespace trig {

// The constants below come from tools/trig_constants.cpp (MPFR).

// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3 to 133 bits; the first two have 40
// bits, so k times either is exact for every k below 2^13.
inline constexpr double kHalfPi1 = 0x1.921fb54442p+0;
inline constexpr double kHalfPi2 = 0x1.a308d3131ap-41;
inline constexpr double kHalfPi3 = -0x1.d747f23e32ed7p-83;
inline constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// 1.5 * 2^52: adding it to a double below 2^51 in magnitude rounds the sum to
// an integer, and subtracting it again leaves that integer.
inline constexpr double kRoundShift = 0x1.8p52;
// The fast path: 0 <= a < kFastLimit, where k < 2^13.
inline constexpr double kFastLimit = 0x1p13;

// sin r = r + r^3 (S1 + z S2 + ... + z^5 S6), z = r^2, minimax on |r| <= 0.786,
// relative error below 8.5e-18.
inline constexpr double kSin1 = -0x1.5555555555548p-3;
inline constexpr double kSin2 = 0x1.111111110f79ep-7;
inline constexpr double kSin3 = -0x1.a01a019bf773bp-13;
inline constexpr double kSin4 = 0x1.71de356201c0dp-19;
inline constexpr double kSin5 = -0x1.ae5e55de22506p-26;
inline constexpr double kSin6 = 0x1.5d8e6aa7a846fp-33;

// cos r = 1 - z/2 + z^2 (C1 + z C2 + ... + z^5 C6), minimax on |r| <= 0.786,
// relative error below 1.5e-18.
inline constexpr double kCos1 = 0x1.555555555554bp-5;
inline constexpr double kCos2 = -0x1.6c16c16c14f58p-10;
inline constexpr double kCos3 = 0x1.a01a019c7e991p-16;
inline constexpr double kCos4 = -0x1.27e4f7e689473p-22;
inline constexpr double kCos5 = 0x1.1ee9d4c2b0273p-29;
inline constexpr double kCos6 = -0x1.8fa30aa6328b2p-37;

template <class V>
struct Reduced {
    V hi;  // r = hi + lo, |r| <= pi/4 (up to rounding), |lo| about ulp(hi) at most
    V lo;
    V k;  // the integer k of r = a - k pi/2
};

template <class V>
struct SumAndError {
    V sum;
    V error;
};

// sum + error = a + b exactly, for any a and b.
template <class V>
[[gnu::always_inline]] inline SumAndError<V> TwoSum(V a, V b) {
    const V s = a + b;
    const V bVirtual = s - a;
    const V aVirtual = s - bVirtual;
    return {s, (a - aVirtual) + (b - bVirtual)};
}

// a - k pi/2 for 0 <= a < kFastLimit. a - k kHalfPi1 and k kHalfPi2 are
// exact. hi is rounded from a short chain of operations, so the kernels
// start on it early; lo, the exact rest of the reduction minus hi (to the
// two roundings of its last sums), follows from the rounding error of the
// second subtraction, which TwoSum keeps. The rounded k kHalfPi3 is far
// below the last bit that matters even where a lies close to a multiple of
// pi/2.
// x rounded to the nearest integer, ties to even, for |x| below 2^51: by
// the two additions of kRoundShift, or by the lane type's own instruction
// (V::RoundToNearest), which gives the same integer.
template <class V>
[[gnu::always_inline]] inline V RoundToInteger(V x) {
    if constexpr (requires { V::RoundToNearest(x); }) {
        return V::RoundToNearest(x);
    } else {
        return (x + V(kRoundShift)) - V(kRoundShift);
    }
}

template <class V>
[[gnu::always_inline]] inline Reduced<V> ReduceFast(V a) {
    const V k = RoundToInteger(a * V(kTwoOverPi));
    const V y = a - k * V(kHalfPi1);
    const V hi = y - k * V(kHalfPi2 + kHalfPi3);
    const SumAndError<V> t = TwoSum(y, k * V(-kHalfPi2));
    return {hi, ((t.sum - hi) - k * V(kHalfPi3)) + t.error, k};
}

// sin(hi + lo) for |hi + lo| <= 0.786, as sin hi + lo cos hi with
// cos hi ~ 1 - hi^2 / 2. The polynomial is summed in Estrin's order, whose
// short chains of dependent operations keep the latency low.
template <class V>
[[gnu::always_inline]] inline V SinKernel(V hi, V lo) {
    const V z = hi * hi;
    const V z2 = z * z;
    const V z3 = z * hi;
    const V z5 = z3 * z2;
    const V low = V(kSin1) + z * V(kSin2);
    const V middle = V(kSin3) + z * V(kSin4);
    const V high = V(kSin5) + z * V(kSin6);
    // z3 p with p = S1 + z S2 + ... + z^5 S6.
    const V z3p = z3 * low + z5 * (middle + z2 * high);
    const V halfZ = V(0.5) * z;
    return hi + ((lo - halfZ * lo) + z3p);
}

// cos(hi + lo) for |hi + lo| <= 0.786, as cos hi - lo sin hi with
// sin hi ~ hi. The leading 1 - hi^2 / 2 is summed with the exact rounding
// error of its subtraction, which keeps the error within the last bit near
// pi/4.
template <class V>
[[gnu::always_inline]] inline V CosKernel(V hi, V lo) {
    const V z = hi * hi;
    const V z2 = z * z;
    const V halfZ = V(0.5) * z;
    const V w = V(1.0) - halfZ;
    const V q0 = V(kCos1) + z * V(kCos2);
    const V q1 = V(kCos3) + z * V(kCos4);
    const V q2 = V(kCos5) + z * V(kCos6);
    const V z4 = z2 * z2;
    // z^2 q with q = C1 + z C2 + ... + z^5 C6.
    const V z2q = z2 * q0 + z4 * (q1 + z2 * q2);
    const V tail = (z2q - hi * lo) + ((V(1.0) - w) - halfZ);
    return w + tail;
}

// The sine and cosine of a from its reduction and quadrant q = k mod 4.
[[gnu::always_inline]] inline double SinOfQuadrant(double hi, double lo, unsigned q) {
    const double s = (q & 1u) != 0 ? CosKernel(hi, lo) : SinKernel(hi, lo);
    return (q & 2u) != 0 ? -s : s;
}
[[gnu::always_inline]] inline double CosOfQuadrant(double hi, double lo, unsigned q) {
    const double c = (q & 1u) != 0 ? SinKernel(hi, lo) : CosKernel(hi, lo);
    return ((q + 1u) & 2u) != 0 ? -c : c;
}

inline unsigned Quadrant(double k) { return static_cast<unsigned>(static_cast<int>(k)) & 3u; }

// sin a and cos a from both kernels and the quadrant.
[[gnu::always_inline]] inline double SinOfKernels(double s, double c, unsigned q) {
    const double v = (q & 1u) != 0 ? c : s;
    return (q & 2u) != 0 ? -v : v;
}
[[gnu::always_inline]] inline double CosOfKernels(double s, double c, unsigned q) {
    const double v = (q & 1u) != 0 ? s : c;
    return ((q + 1u) & 2u) != 0 ? -v : v;
}

// Two doubles in the lanes of one vector register (GCC and Clang vectors;
// split into two scalars where the processor has no vectors).
struct Lanes2 {
    using Raw = double __attribute__((vector_size(16)));
    Raw v;
    Lanes2(double d) : v{d, d} {}  // NOLINT(google-explicit-constructor): a constant in both lanes
    explicit Lanes2(Raw r) : v(r) {}
    friend Lanes2 operator+(Lanes2 a, Lanes2 b) { return Lanes2(a.v + b.v); }
    friend Lanes2 operator-(Lanes2 a, Lanes2 b) { return Lanes2(a.v - b.v); }
    friend Lanes2 operator*(Lanes2 a, Lanes2 b) { return Lanes2(a.v * b.v); }
};

// The paths for a >= kFastLimit, infinities and NaN (trig.cpp).
double SinSlow(double x);
double CosSlow(double x);
void SinCosSlow(double x, double& s, double& c);

}  // namespace trig

[[gnu::always_inline]] inline double Sin(double x) {
    const double a = std::fabs(x);
    if (!(a < trig::kFastLimit)) {
        return trig::SinSlow(x);
    }
    const trig::Reduced<double> r = trig::ReduceFast(a);
    const double s = trig::SinOfQuadrant(r.hi, r.lo, trig::Quadrant(r.k));
    return std::signbit(x) ? -s : s;
}

[[gnu::always_inline]] inline double Cos(double x) {
    const double a = std::fabs(x);
    if (!(a < trig::kFastLimit)) {
        return trig::CosSlow(x);
    }
    const trig::Reduced<double> r = trig::ReduceFast(a);
    return trig::CosOfQuadrant(r.hi, r.lo, trig::Quadrant(r.k));
}

[[gnu::always_inline]] inline void SinCos(double x, double& s, double& c) {
    const double a = std::fabs(x);
    if (!(a < trig::kFastLimit)) {
        trig::SinCosSlow(x, s, c);
        return;
    }
    const trig::Reduced<double> r = trig::ReduceFast(a);
    const unsigned q = trig::Quadrant(r.k);
    const double sa = trig::SinOfQuadrant(r.hi, r.lo, q);
    s = std::signbit(x) ? -sa : sa;
    c = trig::CosOfQuadrant(r.hi, r.lo, q);
}

// SinCos(x, sx, cx) and sy = Sin(y), the same bits. Where the processor has
// two-lane vectors, x and y share one reduction and one evaluation of each
// kernel, which takes about a third fewer operations than three calls.
[[gnu::always_inline]] inline void SinCosAndSin(double x, double y, double& sx, double& cx, double& sy) {
#if defined(__SSE2__) || defined(__ARM_NEON)
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    if (ax < trig::kFastLimit && ay < trig::kFastLimit) {
        const trig::Reduced<trig::Lanes2> r = trig::ReduceFast(trig::Lanes2(trig::Lanes2::Raw{ax, ay}));
        const trig::Lanes2 s = trig::SinKernel(r.hi, r.lo);
        const trig::Lanes2 c = trig::CosKernel(r.hi, r.lo);
        const unsigned qx = trig::Quadrant(r.k.v[0]);
        const unsigned qy = trig::Quadrant(r.k.v[1]);
        const double sinX = trig::SinOfKernels(s.v[0], c.v[0], qx);
        const double sinY = trig::SinOfKernels(s.v[1], c.v[1], qy);
        sx = std::signbit(x) ? -sinX : sinX;
        cx = trig::CosOfKernels(s.v[0], c.v[0], qx);
        sy = std::signbit(y) ? -sinY : sinY;
        return;
    }
#endif
    SinCos(x, sx, cx);
    sy = Sin(y);
}

}  // namespace model
