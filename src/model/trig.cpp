// The sine and cosine of arguments beyond the fast path: the reduction of a
// large double by the whole product with the binary digits of 2/pi
// (Payne-Hanek), and the special values.
#include "model/trig.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/wide_integer.h"

namespace model::trig {

namespace {

// From tools/trig_constants.cpp: word 0 is the integer part of 2/pi (zero),
// word j the binary digits of weights 2^(63 - 64 j) down to 2^(-64 j).
constexpr std::uint64_t kTwoOverPiWords[] = {
    0x0000000000000000, 0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484, 0xe99c7026b45f7e41,
    0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f, 0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7,
    0x4f463f669e5fea2d, 0x7527bac7ebe5f17b, 0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab,
};
// pi/2 = kHalfPiHigh + kHalfPiLow to 107 bits.
constexpr double kHalfPiHigh = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;
// Splits a double into halves of 26 bits each for exact products.
constexpr double kSplitter = 0x1p27 + 1.0;

// The 64 digits of 2/pi that start at the given bit, counted from the top of
// word 0.
std::uint64_t DigitsAt(unsigned bit) {
    const unsigned word = bit / 64;
    const unsigned shift = bit % 64;
    if (shift == 0) {
        return kTwoOverPiWords[word];
    }
    return (kTwoOverPiWords[word] << shift) | (kTwoOverPiWords[word + 1] >> (64 - shift));
}

// p + e = a b exactly (Dekker's product of split halves).
void TwoProduct(double a, double b, double& p, double& e) {
    p = a * b;
    const double ga = a * kSplitter;
    const double aHigh = ga - (ga - a);
    const double aLow = a - aHigh;
    const double gb = b * kSplitter;
    const double bHigh = gb - (gb - b);
    const double bLow = b - bHigh;
    e = ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

struct Reduction {
    double hi = 0.0;
    double lo = 0.0;
    unsigned quadrant = 0;
};

// a - k pi/2 for finite a >= kFastLimit. a = m 2^e with an integer m below
// 2^53, so a 2/pi = sum of m 2^(e - i) over the digits of weight 2^-i; the
// digits with i <= e - 2 add multiples of 4, which do not change the sine,
// and are skipped. The 192 digits from weight 2^(1 - e) on give the
// product's integer part mod 4 and 190 bits of its fraction: enough, since no
// double lies closer to a multiple of pi/2 than about 2^-62.
Reduction ReduceLarge(double a) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);  // std::bit_cast is missing from the web build's library
    const int e = static_cast<int>(bits >> 52) - 1075;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    // The digit of weight 2^-i sits at bit 63 + i; a >= 2^13 makes e >= -39.
    const auto first = static_cast<unsigned>(e + 62);
    const std::uint64_t d2 = DigitsAt(first);
    const std::uint64_t d1 = DigitsAt(first + 64);
    const std::uint64_t d0 = DigitsAt(first + 128);

    // m (d2 d1 d0) mod 2^192: the point lies below the top two bits.
    const platform::Uint128 p0 = platform::Multiply(m, d0);
    const platform::Uint128 p1 = platform::Multiply(m, d1);
    const platform::Uint128 middle = platform::Add({0, p0.high}, p1.low);
    std::uint64_t r0 = p0.low;
    std::uint64_t r1 = middle.low;
    std::uint64_t r2 = m * d2 + p1.high + middle.high;

    Reduction result;
    result.quadrant = static_cast<unsigned>(r2 >> 62);
    // The fraction f in [0, 1) as r2 r1 r0 / 2^192; from 1/2 on, f - 1 with
    // the next quadrant.
    r2 = (r2 << 2) | (r1 >> 62);
    r1 = (r1 << 2) | (r0 >> 62);
    r0 <<= 2;
    const bool negative = (r2 >> 63) != 0;
    if (negative) {
        result.quadrant = (result.quadrant + 1) & 3u;
        r0 = ~r0 + 1;
        r1 = ~r1 + (r0 == 0 ? 1 : 0);
        r2 = ~r2 + (r0 == 0 && r1 == 0 ? 1 : 0);
    }
    // |f| as a sum of two doubles from its leading 128 bits.
    platform::Uint128 top{r2, r1};
    int scale = -128;
    if (r2 == 0) {
        top = {r1, r0};
        r0 = 0;
        scale -= 64;
    }
    if (top.high != 0 || top.low != 0) {
        const int lead = top.high != 0 ? std::countl_zero(top.high) : 64 + std::countl_zero(top.low);
        if (lead > 0) {
            top = platform::ShiftLeft(top, static_cast<unsigned>(lead));
        }
        if (lead > 0 && lead < 64) {
            top.low |= r0 >> (64 - lead);
        }
        scale -= lead;
    }
    const std::uint64_t topHigh = top.high;
    const std::uint64_t topLow = top.low;
    const double fHigh = std::ldexp(static_cast<double>(topHigh >> 11), scale + 75);
    const double fLow = std::ldexp(static_cast<double>(((topHigh & 0x7ff) << 53) | (topLow >> 11)), scale + 11);
    // r = f pi/2.
    double p;
    double pError;
    TwoProduct(fHigh, kHalfPiHigh, p, pError);
    const double tail = pError + (fHigh * kHalfPiLow + fLow * kHalfPiHigh);
    result.hi = p + tail;
    result.lo = tail - (result.hi - p);
    if (negative) {
        result.hi = -result.hi;
        result.lo = -result.lo;
    }
    return result;
}

}  // namespace

double SinSlow(double x) {
    if (!std::isfinite(x)) {
        return x - x;
    }
    const Reduction r = ReduceLarge(std::fabs(x));
    const double s = SinOfQuadrant(r.hi, r.lo, r.quadrant);
    return std::signbit(x) ? -s : s;
}

double CosSlow(double x) {
    if (!std::isfinite(x)) {
        return x - x;
    }
    const Reduction r = ReduceLarge(std::fabs(x));
    return CosOfQuadrant(r.hi, r.lo, r.quadrant);
}

void SinCosSlow(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = x - x;
        c = s;
        return;
    }
    const Reduction r = ReduceLarge(std::fabs(x));
    const double sa = SinOfQuadrant(r.hi, r.lo, r.quadrant);
    s = std::signbit(x) ? -sa : sa;
    c = CosOfQuadrant(r.hi, r.lo, r.quadrant);
}

}  // namespace model::trig
