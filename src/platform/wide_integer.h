// Unsigned 128-bit products and quotients from 64-bit halves, for the few
// places that need them (the large-argument sine reduction, the line
// rasteriser). Plain integer arithmetic, so every machine gives the same
// bits, including 32-bit ones whose compilers have no 128-bit type.
#pragma once

#include <cstdint>

namespace platform {

struct Uint128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

// a b, exactly.
constexpr Uint128 Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffffu)};
}

// a + b mod 2^128.
constexpr Uint128 Add(Uint128 a, std::uint64_t b) {
    const std::uint64_t low = a.low + b;
    return {a.high + (low < b ? 1u : 0u), low};
}

// a shifted left by 0 to 127 bits, mod 2^128.
constexpr Uint128 ShiftLeft(Uint128 a, unsigned bits) {
    if (bits == 0) {
        return a;
    }
    if (bits >= 64) {
        return {a.low << (bits - 64), 0};
    }
    return {(a.high << bits) | (a.low >> (64 - bits)), a.low << bits};
}

// a / d and a % d for d > 0 whose quotient fits in 64 bits (a.high < d), by
// long division one bit at a time.
constexpr std::uint64_t Divide(Uint128 a, std::uint64_t d, std::uint64_t& remainder) {
    std::uint64_t r = a.high;
    std::uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const bool carry = (r >> 63) != 0;
        r = (r << 1) | ((a.low >> bit) & 1u);
        q <<= 1;
        if (carry || r >= d) {
            r -= d;
            q |= 1u;
        }
    }
    remainder = r;
    return q;
}

}  // namespace platform
