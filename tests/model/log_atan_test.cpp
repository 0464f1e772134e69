// The program's logarithm and arctangent: the special values, and the error
// against MPFR (below one unit in the last place). The sample here is small
// enough for every test run; the full sample, 10^7 arguments of each:
//   PENDULUM_TRIG_FULL=1 build/test/tests/pendulum_tests --gtest_filter='LogAtan*'
#include "model/log_atan.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>

namespace model_test {
namespace {

using model::ArcTan;
using model::Log;

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

int Samples() { return std::getenv("PENDULUM_TRIG_FULL") != nullptr ? 10'000'000 : 100'000; }

TEST(LogAtanTest, SpecialValues) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_TRUE(std::isnan(Log(nan)) && std::isnan(Log(-1.0)) && std::isnan(Log(-inf)) && std::isnan(Log(-tiny)));
    EXPECT_EQ(Log(0.0), -inf);
    EXPECT_EQ(Log(-0.0), -inf);
    EXPECT_EQ(Log(inf), inf);
    EXPECT_TRUE(SameBits(Log(1.0), 0.0));
    EXPECT_EQ(Log(2.0), std::numbers::ln2);
    EXPECT_NEAR(Log(tiny), -744.44007192138126, 1e-12);
    EXPECT_TRUE(std::isnan(ArcTan(nan)));
    EXPECT_EQ(ArcTan(inf), std::numbers::pi / 2);
    EXPECT_EQ(ArcTan(-inf), -std::numbers::pi / 2);
    EXPECT_EQ(ArcTan(1.0), std::numbers::pi / 4);
    EXPECT_TRUE(SameBits(ArcTan(-0.0), -0.0));
    EXPECT_TRUE(SameBits(ArcTan(tiny), tiny));
}

// The error in units of the last place of the exact value.
class Exact {
public:
    Exact() { mpfr_inits2(200, x_, y_, d_, static_cast<mpfr_ptr>(nullptr)); }
    ~Exact() {
        mpfr_clears(x_, y_, d_, static_cast<mpfr_ptr>(nullptr));
        mpfr_free_cache();
    }
    Exact(const Exact&) = delete;
    Exact& operator=(const Exact&) = delete;
    double Ulps(double x, double computed, bool log) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        if (log) {
            mpfr_log(y_, x_, MPFR_RNDN);
        } else {
            mpfr_atan(y_, x_, MPFR_RNDN);
        }
        if (mpfr_zero_p(y_)) return computed == 0.0 ? 0.0 : 1e9;
        mpfr_set_d(d_, computed, MPFR_RNDN);
        mpfr_sub(d_, d_, y_, MPFR_RNDN);
        const long exponent = std::max<long>(mpfr_get_exp(y_) - 53, -1074);
        mpfr_div_2si(d_, d_, exponent, MPFR_RNDN);
        return std::fabs(mpfr_get_d(d_, MPFR_RNDN));
    }

private:
    mpfr_t x_, y_, d_;
};

TEST(LogAtanTest, WithinOneUlpNearOneAndOverAllDoubles) {
    Exact exact;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> nearOne(0.5, 2.0);
    std::uniform_real_distribution<double> moderate(-8.0, 8.0);
    double worstLog = 0.0, worstAtan = 0.0;
    double worstLogAt = 0.0, worstAtanAt = 0.0;
    for (int i = 0; i < Samples(); ++i) {
        // Near 1, where log loses most, and any positive finite double.
        const double x = i % 2 == 0 ? nearOne(random) : std::bit_cast<double>(random() % 0x7ff0000000000000ULL);
        const double logError = exact.Ulps(x, Log(x), true);
        if (logError > worstLog) {
            worstLog = logError;
            worstLogAt = x;
        }
        // Arctangent around its breakpoints, and of any finite double.
        const double y = i % 2 == 0 ? moderate(random) : std::bit_cast<double>(random() % 0xfff0000000000000ULL);
        if (std::isnan(y)) continue;
        const double atanError = exact.Ulps(y, ArcTan(y), false);
        if (atanError > worstAtan) {
            worstAtan = atanError;
            worstAtanAt = y;
        }
    }
    EXPECT_LT(worstLog, 1.0) << "at " << worstLogAt;
    EXPECT_LT(worstAtan, 1.0) << "at " << worstAtanAt;
    std::printf("worst log error %.3f ulp at %a, worst atan error %.3f ulp at %a\n", worstLog, worstLogAt, worstAtan,
                worstAtanAt);
}

}  // namespace
}  // namespace model_test
