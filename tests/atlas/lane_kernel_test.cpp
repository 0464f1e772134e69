// The sine and cosine of the atlas's lanes give the model's bits in every
// lane, on both forms of the lanes' sine (both kernels, or one kernel a lane
// with its coefficients chosen per lane), wherever the lanes mix the fast
// path with the slow one, the special values included.
#include "atlas/lane_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace atlas_test {
namespace {

using Double2 = double __attribute__((vector_size(16)));
using Mask2 = decltype(Double2{} < Double2{});

template <typename V>
void ExpectTheModelsBits(const std::vector<double>& arguments) {
    for (size_t first = 0; first + V::count <= arguments.size(); first += V::count) {
        V x;
        for (int lane = 0; lane < V::count; ++lane) {
            x.Set(lane, arguments[first + size_t(lane)]);
        }
        V sine;
        V cosine;
        atlas::SinCos(x, sine, cosine);
        const V sineAlone = atlas::Sin(x);
        for (int lane = 0; lane < V::count; ++lane) {
            const double a = x[lane];
            EXPECT_EQ(std::bit_cast<std::uint64_t>(sine[lane]), std::bit_cast<std::uint64_t>(model::Sin(a))) << a;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(cosine[lane]), std::bit_cast<std::uint64_t>(model::Cos(a))) << a;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(sineAlone[lane]), std::bit_cast<std::uint64_t>(model::Sin(a))) << a;
        }
    }
}

TEST(LaneKernelTest, SineAndCosineAreTheModelsInEveryLane) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> fast(-model::trig::kFastLimit, model::trig::kFastLimit);
    std::uniform_real_distribution<double> exponent(-30.0, 60.0);
    std::vector<double> arguments;
    for (int i = 0; i < 40000; ++i) {
        // Mostly the fast path, some tiny arguments and one lane in eight far
        // beyond it, with either sign.
        const double x = i % 8 == 7 ? std::exp2(exponent(random)) * (i % 16 == 7 ? -1.0 : 1.0)
                                    : (i % 5 == 0 ? std::ldexp(fast(random), -40) : fast(random));
        arguments.push_back(x);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double special :
         {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(), model::trig::kFastLimit,
          -model::trig::kFastLimit, 0x1.921fb54442d18p+0, 1e300, std::numeric_limits<double>::denorm_min(), 0.0, 1.0}) {
        arguments.push_back(special);
    }
    ExpectTheModelsBits<atlas::Lanes<Double2, Mask2>>(arguments);
    ExpectTheModelsBits<atlas::Lanes<Double2, Mask2, true>>(arguments);
    ExpectTheModelsBits<atlas::Lanes<atlas::Pair<Double2>, atlas::Pair<Mask2>, true>>(arguments);
}

}  // namespace
}  // namespace atlas_test
