// The program's sine and cosine: the special values, the error against MPFR
// (at most one unit in the last place), and the recipe of trig.h by which
// vector lanes reproduce the scalar results bit for bit.
//
// The sample here is small enough for every test run. The full sample, 10^8
// arguments in [-8 pi, 8 pi] and 10^6 over the whole double range:
//   PENDULUM_TRIG_FULL=1 build/test/tests/pendulum_tests --gtest_filter='Trig*'
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "model/mpfr_ulps.h"
#include "model/trig.h"

namespace model_test {
namespace {

using model::Cos;
using model::Sin;
using model::SinCos;

bool FullSample() { return std::getenv("PENDULUM_TRIG_FULL") != nullptr; }

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(TrigTest, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double x : {nan, inf, -inf}) {
        double s = 0.0, c = 0.0;
        SinCos(x, s, c);
        EXPECT_TRUE(std::isnan(Sin(x)) && std::isnan(Cos(x)) && std::isnan(s) && std::isnan(c)) << x;
    }
    // Signed zeros, and sin x = x, cos x = 1 down to the smallest subnormal.
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double smallestNormal = std::numeric_limits<double>::min();
    for (double x : {0.0, -0.0, tiny, -tiny, 3.0 * tiny, smallestNormal, -smallestNormal, 0x1p-30, -0x1p-27}) {
        EXPECT_TRUE(SameBits(Sin(x), x)) << x;
        EXPECT_EQ(Cos(x), 1.0) << x;
    }
}

// SinCos and SinCosAndSin give the bits of Sin and Cos, on and beyond the
// fast path and for the special values.
TEST(TrigTest, SymmetryAndTheCombinedFunctions) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> moderate(-30.0, 30.0);
    const double special[] = {
        0.0, -0.0, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 0x1p13, 1e300};
    double previous = 1.0;
    for (int i = 0; i < 100000; ++i) {
        // Half the arguments beyond the fast path, where the other reduction works.
        const double x = i % 2 == 0    ? moderate(random)
                         : i % 99 == 1 ? special[(i / 99) % 6]
                                       : std::ldexp(moderate(random), static_cast<int>(random() % 900));
        double s = 0.0, c = 0.0;
        SinCos(x, s, c);
        ASSERT_TRUE(SameBits(s, Sin(x)) && SameBits(c, Cos(x))) << x;
        if (!std::isnan(x)) {
            ASSERT_TRUE(SameBits(Sin(-x), -Sin(x)) && SameBits(Cos(-x), Cos(x))) << x;
        }
        double sy = 0.0;
        model::SinCosAndSin(x, previous, s, c, sy);
        ASSERT_TRUE(SameBits(s, Sin(x)) && SameBits(c, Cos(x)) && SameBits(sy, Sin(previous))) << x << " " << previous;
        previous = x;
    }
}

// The largest error in units of the last place of the exact value, and where.
struct UlpError {
    double ulps = 0.0;
    double where = 0.0;
};

void Measure(const std::vector<double>& arguments, UlpError& sine, UlpError& cosine) {
    Exact exact;
    for (double x : arguments) {
        const double s = exact.Ulps(mpfr_sin, x, Sin(x));
        const double c = exact.Ulps(mpfr_cos, x, Cos(x));
        if (s > sine.ulps) {
            sine = {s, x};
        }
        if (c > cosine.ulps) {
            cosine = {c, x};
        }
    }
}

// The error over the arguments that make(i) gives, on all cores in the full sample.
template <class Make>
void ExpectWithinOneUlp(long count, Make make) {
    const unsigned threads = FullSample() ? std::max(1u, std::thread::hardware_concurrency()) : 1u;
    std::vector<UlpError> sines(threads), cosines(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::vector<double> arguments;
            for (long i = t; i < count; i += threads) {
                arguments.push_back(make(i));
            }
            Measure(arguments, sines[t], cosines[t]);
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const auto larger = [](const UlpError& a, const UlpError& b) { return a.ulps < b.ulps; };
    const UlpError sine = *std::max_element(sines.begin(), sines.end(), larger);
    const UlpError cosine = *std::max_element(cosines.begin(), cosines.end(), larger);
    std::printf("largest error of %ld: sin %.4f ulp at %a, cos %.4f ulp at %a\n", count, sine.ulps, sine.where,
                cosine.ulps, cosine.where);
    EXPECT_LE(sine.ulps, 1.0) << "sin " << sine.where;
    EXPECT_LE(cosine.ulps, 1.0) << "cos " << cosine.where;
}

TEST(TrigTest, WithinOneUlpOfEightPi) {
    const long count = FullSample() ? 100000000 : 200000;
    const double range = 8.0 * std::numbers::pi;
    ExpectWithinOneUlp(count, [&](long i) {
        std::mt19937_64 random(static_cast<std::uint64_t>(i));
        return std::uniform_real_distribution<double>(-range, range)(random);
    });
}

TEST(TrigTest, WithinOneUlpOverAllDoubles) {
    const long count = FullSample() ? 1000000 : 50000;
    ExpectWithinOneUlp(count, [](long i) {
        // Uniform over the bit patterns of the finite doubles.
        std::mt19937_64 random(static_cast<std::uint64_t>(i) + 12345);
        double x;
        do {
            x = std::bit_cast<double>(random());
        } while (!std::isfinite(x));
        return x;
    });
}

TEST(TrigTest, WithinOneUlpNearMultiplesOfHalfPi) {
    // The doubles next to k pi/2, where the reduction cancels most bits,
    // around the end of the fast path, and the double closest to a multiple
    // of pi/2 of all (6381956970095103 2^797, 2^-61 away).
    std::vector<double> arguments{0x1p13, std::nextafter(0x1p13, 0.0), 6381956970095103.0 * 0x1p797};
    for (int k = 1; k <= 6000; ++k) {
        const double near = k * (std::numbers::pi / 2.0);
        for (double x = std::nextafter(near, 0.0), i = 0; i < 3; ++i, x = std::nextafter(x, 1e300)) {
            arguments.push_back(x);
        }
    }
    for (double x = 0x1p13; x < 0x1p20; x *= 1.01) {
        arguments.push_back(x);
    }
    UlpError sine, cosine;
    Measure(arguments, sine, cosine);
    EXPECT_LE(sine.ulps, 1.0) << "sin " << sine.where;
    EXPECT_LE(cosine.ulps, 1.0) << "cos " << cosine.where;
}

// Two lanes in a struct, as a vector caller would hold them.
struct Pair {
    double a, b;
    Pair(double v) : a(v), b(v) {}  // NOLINT: a constant in every lane
    Pair(double va, double vb) : a(va), b(vb) {}
    friend Pair operator+(Pair x, Pair y) { return {x.a + y.a, x.b + y.b}; }
    friend Pair operator-(Pair x, Pair y) { return {x.a - y.a, x.b - y.b}; }
    friend Pair operator*(Pair x, Pair y) { return {x.a * y.a, x.b * y.b}; }
};

// sin and cos of one lane by the recipe of trig.h.
void FromLane(double x, double s, double c, double k, double& sine, double& cosine) {
    const unsigned q = static_cast<unsigned>(k) & 3u;
    const double table[4] = {s, c, -s, -c};
    sine = std::signbit(x) ? -table[q] : table[q];
    cosine = table[(q + 1) & 3u];
}

TEST(TrigTest, LanesReproduceTheScalarResults) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> fast(-model::trig::kFastLimit, model::trig::kFastLimit);
    for (int i = 0; i < 100000; ++i) {
        const Pair x(fast(random), i % 3 == 0 ? std::ldexp(fast(random), -40) : fast(random));
        const Pair a(std::fabs(x.a), std::fabs(x.b));
        const model::trig::Reduced<Pair> r = model::trig::ReduceFast(a);
        const Pair s = model::trig::SinKernel(r.hi, r.lo);
        const Pair c = model::trig::CosKernel(r.hi, r.lo);
        double sine = 0.0, cosine = 0.0;
        FromLane(x.a, s.a, c.a, r.k.a, sine, cosine);
        ASSERT_TRUE(SameBits(sine, Sin(x.a)) && SameBits(cosine, Cos(x.a))) << x.a;
        FromLane(x.b, s.b, c.b, r.k.b, sine, cosine);
        ASSERT_TRUE(SameBits(sine, Sin(x.b)) && SameBits(cosine, Cos(x.b))) << x.b;
    }
}

}  // namespace
}  // namespace model_test
