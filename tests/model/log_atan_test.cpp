// The program's logarithm and arctangent: the special values, and the error
// against MPFR (below one unit in the last place). The sample here is small
// enough for every test run; the full sample, 10^7 arguments of each:
//   PENDULUM_TRIG_FULL=1 build/test/tests/pendulum_tests --gtest_filter='LogAtan*'
#include "model/log_atan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>

#include "model/mpfr_ulps.h"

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
        const double logError = exact.Ulps(mpfr_log, x, Log(x));
        if (logError > worstLog) {
            worstLog = logError;
            worstLogAt = x;
        }
        // Arctangent around its breakpoints, and of any finite double.
        const double y = i % 2 == 0 ? moderate(random) : std::bit_cast<double>(random() % 0xfff0000000000000ULL);
        if (std::isnan(y)) {
            continue;
        }
        const double atanError = exact.Ulps(mpfr_atan, y, ArcTan(y));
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
