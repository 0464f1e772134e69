// The 128-bit products and quotients from 64-bit halves against the
// compiler's own 128-bit type, where it has one, at the edges of the
// carries.
#include "platform/wide_integer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// 32-bit targets have no 128-bit type to compare with.
#if defined(__SIZEOF_INT128__)
__extension__ using Native = unsigned __int128;

Native ToNative(platform::Uint128 x) { return (Native(x.high) << 64) | x.low; }

TEST(WideIntegerTest, AgreesWithTheNativeType) {
    const std::uint64_t values[] = {0,
                                    1,
                                    2,
                                    0xffffffffu,
                                    0x100000000u,
                                    0xffffffffffffffffu,
                                    0x8000000000000000u,
                                    0xa2f9836e4e441529u,
                                    0x1fffffffffffffu,
                                    12345678901234567u};
    for (const std::uint64_t a : values) {
        for (const std::uint64_t b : values) {
            const platform::Uint128 product = platform::Multiply(a, b);
            ASSERT_EQ(ToNative(product), Native(a) * b) << a << " * " << b;
            ASSERT_EQ(ToNative(platform::Add(product, b)), Native(a) * b + b);
            for (const unsigned bits : {0u, 1u, 37u, 63u, 64u, 100u, 127u}) {
                ASSERT_EQ(ToNative(platform::ShiftLeft(product, bits)), (Native(a) * b) << bits);
            }
            // Quotients that fit in 64 bits: (a b + r) / b for b > 0.
            if (b > 1) {
                std::uint64_t rest = 0;
                const std::uint64_t r = a % b;
                ASSERT_EQ(platform::Divide(platform::Add(platform::Multiply(a, b), r), b, rest), a);
                ASSERT_EQ(rest, r);
            }
        }
    }
}
#endif

}  // namespace
