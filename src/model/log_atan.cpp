// Log: x = 2^k m with m in [sqrt(1/2), sqrt(2)), f = m - 1 (exact), and
// log(1 + f) = f - (f^2/2 - s (f^2/2 + R(s^2))) with s = f / (2 + f), R an
// odd-series remainder fitted as a polynomial in s^2; k ln 2 is added in two
// parts, the first exact in a double.
//
// ArcTan: |x| is reduced against the breakpoints atan(1/2), atan(1),
// atan(3/2) and pi/2 (each a sum of two doubles) to an argument of at most
// 7/16 in magnitude, whose arctangent is t - t^3 P(t^2).
#include "model/log_atan.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace model {
namespace {

constexpr double kLn2Hi = 6.93147180369123816490e-01;  // ln 2 with its last 32 bits zero
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLg1 = 6.666666666666735130e-01, kLg2 = 3.999999999940941908e-01, kLg3 = 2.857142874366239149e-01,
                 kLg4 = 2.222219843214978396e-01, kLg5 = 1.818357216161805012e-01, kLg6 = 1.531383769920937332e-01,
                 kLg7 = 1.479819860511658591e-01;

constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01, 9.82793723247329054082e-01,
                              1.57079632679489655800e+00};
constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17, 1.39033110312309984516e-17,
                              6.12323399573676603587e-17};
constexpr double kAt[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
                          -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                          6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
                          -3.65315727442169155270e-02, 1.62858201153657823623e-02};

// The web build's C++ library has no std::bit_cast.
uint64_t BitsOf(double x) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(uint64_t bits) {
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace

double Log(double x) {
    if (std::isnan(x) || x < 0.0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (std::isinf(x)) {
        return x;
    }
    int k = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1p54;  // a subnormal becomes normal, exactly
        k = -54;
    }
    // x = 2^e m with m in [1, 2), read from the bits; m above sqrt 2 is halved.
    const uint64_t bits = BitsOf(x);
    k += int((bits >> 52) & 0x7ff) - 1023;
    double m = FromBits((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++k;
    }
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (kLg2 + w * (kLg4 + w * kLg6));
    const double t2 = z * (kLg1 + w * (kLg3 + w * (kLg5 + w * kLg7)));
    const double r = t2 + t1;
    const double hfsq = 0.5 * f * f;
    const double dk = double(k);
    return dk * kLn2Hi - ((hfsq - (s * (hfsq + r) + dk * kLn2Lo)) - f);
}

double ArcTan(double x) {
    if (std::isnan(x)) {
        return x;
    }
    const bool negative = std::signbit(x);
    double a = std::fabs(x);
    if (a >= 0x1p66) {
        return negative ? -(kAtanHi[3] + kAtanLo[3]) : kAtanHi[3] + kAtanLo[3];
    }
    int id = -1;
    if (a < 0.4375) {
        if (a < 0x1p-27) {
            return x;  // atan x = x to the last bit, and the sign of zero kept
        }
    } else if (a < 1.1875) {
        if (a < 0.6875) {
            id = 0;
            a = (2.0 * a - 1.0) / (2.0 + a);
        } else {
            id = 1;
            a = (a - 1.0) / (a + 1.0);
        }
    } else if (a < 2.4375) {
        id = 2;
        a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        id = 3;
        a = -1.0 / a;
    }
    const double z = a * a;
    const double w = z * z;
    const double s1 = z * (kAt[0] + w * (kAt[2] + w * (kAt[4] + w * (kAt[6] + w * (kAt[8] + w * kAt[10])))));
    const double s2 = w * (kAt[1] + w * (kAt[3] + w * (kAt[5] + w * (kAt[7] + w * kAt[9]))));
    double result = 0.0;
    if (id < 0) {
        result = a - a * (s1 + s2);
    } else {
        result = kAtanHi[id] - ((a * (s1 + s2) - kAtanLo[id]) - a);
    }
    return negative ? -result : result;
}

}  // namespace model
