// The lane kernel of the atlas: the Runge-Kutta step of the model and the
// two measures over a vector of doubles (GCC's vector extension), with the
// scalar code's operations in the scalar code's order, so that each lane
// computes exactly what the scalar path computes for its cell.
//
// Included only by the lanes' translation units, each compiled for its own
// instruction set; everything here has internal linkage so that no code
// built for one instruction set is shared with another (the functions it
// calls outside itself are compiled for the baseline).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numbers>
#include <span>
#include <type_traits>

#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "atlas/cells.h"
#include "model/equations.h"
#include "model/lyapunov.h"
#include "model/tangent.h"
#include "model/trig.h"

namespace atlas {
namespace {

// Two vectors side by side as one of twice the lanes: the operations on
// the halves are independent, so the processor overlaps them and hides the
// latency of each, which bounds a single vector's step. Raw is a GCC vector
// of doubles or of 64-bit masks.
template <typename Raw>
struct Pair {
    static constexpr int half = int(sizeof(Raw) / 8);

    Raw first{};
    Raw second{};

    auto operator[](int lane) const { return lane < half ? first[lane] : second[lane - half]; }
    template <typename T>
    void Set(int lane, T x) {
        if (lane < half) {
            first[lane] = x;
        } else {
            second[lane - half] = x;
        }
    }

    Pair() = default;
    Pair(Raw a, Raw b) : first(a), second(b) {}
    // A number in every lane.
    template <typename T>
        requires std::is_arithmetic_v<T>
    Pair(T x) : first(Raw{} + x), second(Raw{} + x) {}

    friend auto operator+(Pair a, Pair b) { return Of(a.first + b.first, a.second + b.second); }
    friend auto operator-(Pair a, Pair b) { return Of(a.first - b.first, a.second - b.second); }
    friend auto operator*(Pair a, Pair b) { return Of(a.first * b.first, a.second * b.second); }
    friend auto operator/(Pair a, Pair b) { return Of(a.first / b.first, a.second / b.second); }
    friend auto operator&(Pair a, Pair b) { return Of(a.first & b.first, a.second & b.second); }
    friend auto operator|(Pair a, Pair b) { return Of(a.first | b.first, a.second | b.second); }
    friend auto operator^(Pair a, Pair b) { return Of(a.first ^ b.first, a.second ^ b.second); }
    // Comparisons give a pair of masks.
    friend auto operator<(Pair a, Pair b) { return Of(a.first < b.first, a.second < b.second); }
    friend auto operator>(Pair a, Pair b) { return Of(a.first > b.first, a.second > b.second); }
    friend auto operator<=(Pair a, Pair b) { return Of(a.first <= b.first, a.second <= b.second); }
    friend auto operator>=(Pair a, Pair b) { return Of(a.first >= b.first, a.second >= b.second); }
    friend auto operator!=(Pair a, Pair b) { return Of(a.first != b.first, a.second != b.second); }
    friend Pair operator-(Pair a) { return {-a.first, -a.second}; }
    friend Pair operator~(Pair a) { return {~a.first, ~a.second}; }

private:
    template <typename R>
    static Pair<R> Of(R a, R b) {
        return {a, b};
    }
};

// A vector of doubles as a number: the operations of the scalar code, lane
// by lane, and a double broadcast to every lane. Raw is a vector of doubles,
// RawMask the vector of as many 64-bit masks. With cheapSelect (AVX-512,
// whose masked blends take one instruction) the sine alone is one kernel a
// lane with its coefficients chosen per lane; elsewhere the choice costs
// more than the second kernel it saves.
// Rounding to the nearest integer, ties to even, by one instruction where
// the lanes' instruction set has one (AVX and AVX-512 on x86): the integer
// the two additions of the scalar reduction give (model/trig.h).
#if defined(__AVX__)
[[gnu::always_inline]] inline __m256d RoundedToNearest(__m256d x) {
    return _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
#endif
#if defined(__AVX512F__)
// (The masked form with every lane set: the plain one trips GCC 12's
// warning of an uninitialised value in its header.)
[[gnu::always_inline]] inline __m512d RoundedToNearest(__m512d x) {
    return _mm512_mask_roundscale_pd(x, 0xff, x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
#endif
template <typename Raw>
    requires requires(Raw x) { RoundedToNearest(x); }
[[gnu::always_inline]] inline Pair<Raw> RoundedToNearest(Pair<Raw> x) {
    return {RoundedToNearest(x.first), RoundedToNearest(x.second)};
}

template <typename Raw, typename RawMask, bool cheapSelect = false>
struct Lanes {
    static constexpr int count = int(sizeof(Raw) / sizeof(double));
    static constexpr bool selectsCheaply = cheapSelect;
    using Mask = RawMask;
    static_assert(sizeof(Mask) == sizeof(Raw));

    Raw v{};

    Lanes() = default;
    Lanes(Raw raw) : v(raw) {}
    Lanes(double x) : v(Raw{} + x) {}

    double operator[](int lane) const { return v[lane]; }
    void Set(int lane, double x) {
        if constexpr (requires { v.Set(lane, x); }) {
            v.Set(lane, x);
        } else {
            v[lane] = x;
        }
    }

    friend Lanes operator+(Lanes a, Lanes b) { return a.v + b.v; }
    friend Lanes operator-(Lanes a, Lanes b) { return a.v - b.v; }
    friend Lanes operator*(Lanes a, Lanes b) { return a.v * b.v; }
    friend Lanes operator/(Lanes a, Lanes b) { return a.v / b.v; }
    friend Lanes operator-(Lanes a) { return -a.v; }
    static Lanes RoundToNearest(Lanes x)
        requires requires(Raw raw) { RoundedToNearest(raw); }
    {
        return Raw(RoundedToNearest(x.v));
    }

    // The compilers' own bit cast: the page's C++ library has no std::bit_cast.
    Mask Bits() const { return __builtin_bit_cast(Mask, v); }
    static Lanes FromBits(Mask bits) { return __builtin_bit_cast(Raw, bits); }
    // Per lane: when[lane] set (all ones) picks yes, else no.
    static Lanes Select(Mask when, Lanes yes, Lanes no) { return FromBits((when & yes.Bits()) | (~when & no.Bits())); }
};

// Whether any lane of the mask is set.
template <typename Mask, int count>
[[gnu::always_inline]] inline bool AnyLane(const Mask& mask) {
    std::int64_t any = 0;
    for (int lane = 0; lane < count; ++lane) {
        any |= mask[lane];
    }
    return any != 0;
}

// The model's sine and cosine in lanes by the fast path's reduction and
// kernels on every lane, the quadrant's choice and signs by masks; the
// lanes beyond the fast path or NaN, where the scalar functions branch to
// their slow path, are set in the mask returned, their numbers meaningless.
template <typename V>
[[gnu::always_inline]] inline typename V::Mask SinCosFast(V x, V& sine, V& cosine) {
    using Mask = typename V::Mask;
    const Mask signBit = Mask{} + static_cast<std::int64_t>(0x8000000000000000ULL);
    const V a = V::FromBits(x.Bits() & ~signBit);
    const model::trig::Reduced<V> r = model::trig::ReduceFast(a);
    const V s = model::trig::SinKernel(r.hi, r.lo);
    const V c = model::trig::CosKernel(r.hi, r.lo);
    // k is a whole number below 2^13, so the last bits of k + 2^52 are k.
    const Mask q = (r.k + V(0x1p52)).Bits() & 3;
    const Mask odd = (q & 1) != 0;
    const V sa = V::Select(odd, c, s);
    sine = V::FromBits(V::Select((q & 2) != 0, -sa, sa).Bits() ^ (x.Bits() & signBit));
    const V ca = V::Select(odd, s, c);
    cosine = V::Select(((q + 1) & 2) != 0, -ca, ca);
    return ~(a.v < model::trig::kFastLimit);
}

// The model's sine alone in lanes, with the lanes beyond the fast path as
// SinCosFast. With cheap selects one polynomial a lane: the sine kernel's
// where the quadrant is even and the cosine kernel's where it is odd, each
// with that kernel's operations in its order (model/trig.h). The two
// kernels share their shape: z^3 p(z) or z^2 q(z) from z times hi or z,
// coefficients chosen per lane, and a lead with a tail, hi + ((lo - lo z/2)
// + z^3 p) or w + ((z^2 q - hi lo) + ((1 - w) - z/2)); the sine's tail is
// written as (z^3 p - (-(lo - lo z/2))) + -0, which adds the same numbers in
// the same order.
template <typename V>
[[gnu::always_inline]] inline typename V::Mask SinFast(V x, V& sine) {
    if constexpr (!V::selectsCheaply) {
        V cosine;
        return SinCosFast(x, sine, cosine);
    }
    using Mask = typename V::Mask;
    namespace trig = model::trig;
    const Mask signBit = Mask{} + static_cast<std::int64_t>(0x8000000000000000ULL);
    const V a = V::FromBits(x.Bits() & ~signBit);
    const trig::Reduced<V> r = trig::ReduceFast(a);
    const Mask q = (r.k + V(0x1p52)).Bits() & 3;
    const Mask odd = (q & 1) != 0;
    const V hi = r.hi;
    const V lo = r.lo;
    const V z = hi * hi;
    const V z2 = z * z;
    const V halfZ = V(0.5) * z;
    const V zPower = z * V::Select(odd, z, hi);
    const V zPowerHigh = zPower * z2;
    const V low = V::Select(odd, V(trig::kCos1), V(trig::kSin1)) + z * V::Select(odd, V(trig::kCos2), V(trig::kSin2));
    const V middle =
        V::Select(odd, V(trig::kCos3), V(trig::kSin3)) + z * V::Select(odd, V(trig::kCos4), V(trig::kSin4));
    const V high = V::Select(odd, V(trig::kCos5), V(trig::kSin5)) + z * V::Select(odd, V(trig::kCos6), V(trig::kSin6));
    const V polynomial = zPower * low + zPowerHigh * (middle + z2 * high);
    const V w = V(1.0) - halfZ;
    const V subtracted = V::Select(odd, hi * lo, -(lo - halfZ * lo));
    const V added = V::Select(odd, (V(1.0) - w) - halfZ, V(-0.0));
    const V kernel = V::Select(odd, w, hi) + ((polynomial - subtracted) + added);
    sine = V::FromBits(V::Select((q & 2) != 0, -kernel, kernel).Bits() ^ (x.Bits() & signBit));
    return ~(a.v < trig::kFastLimit);
}

// The model's sine and cosine in lanes, every lane exactly: the lanes
// beyond the fast path take the slow path, where the scalar functions do.
template <typename V>
[[gnu::always_inline]] inline void SinCos(V x, V& sine, V& cosine) {
    const typename V::Mask slow = SinCosFast(x, sine, cosine);
    if (!AnyLane<typename V::Mask, V::count>(slow)) [[likely]] {
        return;
    }
    for (int lane = 0; lane < V::count; ++lane) {
        if (slow[lane] != 0) {
            double slowSine = 0.0;
            double slowCosine = 0.0;
            model::trig::SinCosSlow(x[lane], slowSine, slowCosine);
            sine.Set(lane, slowSine);
            cosine.Set(lane, slowCosine);
        }
    }
}

template <typename V>
[[gnu::always_inline]] inline V Sin(V x) {
    V sine;
    const typename V::Mask slow = SinFast(x, sine);
    if (!AnyLane<typename V::Mask, V::count>(slow)) [[likely]] {
        return sine;
    }
    for (int lane = 0; lane < V::count; ++lane) {
        if (slow[lane] != 0) {
            sine.Set(lane, model::trig::SinSlow(x[lane]));
        }
    }
    return sine;
}

// The sine and cosine of a step, two ways. ExactTrig gives every lane
// exactly. FastTrig gives the fast path alone and marks the lanes beyond it
// in `beyond`, after which the caller repeats the whole step with
// ExactTrig: the slow path's calls, and the registers every call clobbers,
// stay out of the step the cells nearly always take.
template <typename V>
struct ExactTrig {
    [[gnu::always_inline]] void SinCos(V x, V& sine, V& cosine) const { atlas::SinCos(x, sine, cosine); }
    [[gnu::always_inline]] V Sin(V x) const { return atlas::Sin(x); }
};

template <typename V>
struct FastTrig {
    typename V::Mask& beyond;

    [[gnu::always_inline]] void SinCos(V x, V& sine, V& cosine) const { beyond = beyond | SinCosFast(x, sine, cosine); }
    [[gnu::always_inline]] V Sin(V x) const {
        V sine;
        beyond = beyond | SinFast(x, sine);
        return sine;
    }
};

template <typename V>
struct LaneState {
    V t, phi, psi, phiDot, psiDot;

    void Set(int lane, const model::PendulumState& s) {
        t.Set(lane, s.t);
        phi.Set(lane, s.phi);
        psi.Set(lane, s.psi);
        phiDot.Set(lane, s.phiDot);
        psiDot.Set(lane, s.psiDot);
    }
    model::PendulumState Get(int lane) const { return {t[lane], phi[lane], psi[lane], phiDot[lane], psiDot[lane]}; }
};

template <typename V>
void SetTangent(model::PhaseVector<V>& v, int lane, const model::PhaseVector<double>& t) {
    v.phi.Set(lane, t.phi);
    v.psi.Set(lane, t.psi);
    v.phiDot.Set(lane, t.phiDot);
    v.psiDot.Set(lane, t.psiDot);
}

template <typename V>
model::PhaseVector<double> TangentOf(const model::PhaseVector<V>& v, int lane) {
    return {v.phi[lane], v.psi[lane], v.phiDot[lane], v.psiDot[lane]};
}

// The rate of (phi, psi, phiDot, psiDot) at one stage, as the model's stage.
template <typename V>
struct LaneRate {
    V phiDot, psiDot, phiDDot, psiDDot;
};

// The rate at the trial point s + stageStep * k, with the accelerations of
// the model's equations term by term.
template <typename V, typename Trig>
[[gnu::always_inline]] inline LaneRate<V> Stage(const LaneState<V>& s, double stageStep, const LaneRate<V>& k,
                                                const model::MotionCoefficients& c, const Trig& trig) {
    LaneRate<V> rate;
    const V phi = s.phi + stageStep * k.phiDot;
    const V psi = s.psi + stageStep * k.psiDot;
    rate.phiDot = s.phiDot + stageStep * k.phiDDot;
    rate.psiDot = s.psiDot + stageStep * k.psiDDot;
    const V d = phi - psi;
    V sd;
    V cd;
    trig.SinCos(d, sd, cd);
    const V termA = rate.psiDot * rate.psiDot * sd + c.b1 * trig.Sin(phi);
    const V termB = -(rate.phiDot * rate.phiDot) * sd + c.b2 * trig.Sin(psi);
    const V det = c.a1 * c.a2 - cd * cd;
    rate.phiDDot = (cd * termB - c.a2 * termA) / det;
    rate.psiDDot = (cd * termA - c.a1 * termB) / det;
    return rate;
}

template <typename V>
[[gnu::always_inline]] inline V Combine(V k1, V k2, V k3, V k4, double sixth, V x) {
    return (k1 + 2.0 * k2 + 2.0 * k3 + k4) * sixth + x;
}

// The model's classical Runge-Kutta step, one cell a lane.
template <typename V, typename Trig>
[[gnu::always_inline]] inline LaneState<V> RungeKuttaStep(const LaneState<V>& s, double step,
                                                          const model::MotionCoefficients& c, const Trig& trig) {
    const double halfStep = step / 2.0;
    const LaneRate<V> k1 = Stage(s, halfStep, LaneRate<V>{}, c, trig);
    const LaneRate<V> k2 = Stage(s, halfStep, k1, c, trig);
    const LaneRate<V> k3 = Stage(s, halfStep, k2, c, trig);
    const LaneRate<V> k4 = Stage(s, step, k3, c, trig);
    const double sixth = step / 6.0;
    LaneState<V> next;
    next.t = (1.0 + 2.0 * 1.0 + 2.0 * 1.0 + 1.0) * sixth + s.t;
    next.phi = Combine(k1.phiDot, k2.phiDot, k3.phiDot, k4.phiDot, sixth, s.phi);
    next.psi = Combine(k1.psiDot, k2.psiDot, k3.psiDot, k4.psiDot, sixth, s.psi);
    next.phiDot = Combine(k1.phiDDot, k2.phiDDot, k3.phiDDot, k4.phiDDot, sixth, s.phiDot);
    next.psiDot = Combine(k1.psiDDot, k2.psiDDot, k3.psiDDot, k4.psiDDot, sixth, s.psiDot);
    return next;
}

// The step with every lane exact, for the rare step with a lane beyond the
// fast path.
template <typename V>
[[gnu::noinline]] LaneState<V> ExactRungeKuttaStep(const LaneState<V>& s, double step,
                                                   const model::MotionCoefficients& c) {
    return RungeKuttaStep(s, step, c, ExactTrig<V>{});
}

// The flip measure. A lane whose cell has flipped or run its steps takes
// the next cell of the row, so the lanes stay busy while cells end at
// different times; cells that cannot flip never enter a lane.
template <typename V>
void FlipCells(const CellMeasure& measure, CellStream& cells) {
    constexpr int lanes = V::count;
    constexpr double pi = std::numbers::pi;
    const model::MotionCoefficients c = measure.coefficients;
    LaneState<V> s;
    V phiCentre;
    V psiCentre;
    double* value[lanes] = {};
    // The step after which each lane's cell has run its steps, counted
    // over all steps of the vector, and the nearest of them.
    long last[lanes] = {};
    long nearestLast = 0;
    long done = 0;
    bool busy[lanes] = {};
    int running = 0;
    // A lane that is done takes the next cell of the stream, wherever its
    // row is, so no lane waits for the others of its group.
    auto load = [&](int lane) {
        busy[lane] = false;
        model::PendulumState start;
        double* out = nullptr;
        while (cells.Next(start, out)) {
            if (!CanFlip(measure, start)) {
                *out = kCannotFlip;
                continue;
            }
            s.Set(lane, start);
            phiCentre.Set(lane, TurnCentre(start.phi));
            psiCentre.Set(lane, TurnCentre(start.psi));
            value[lane] = out;
            last[lane] = done + measure.steps;
            busy[lane] = true;
            ++running;
            return;
        }
    };
    auto nearest = [&] {
        long n = std::numeric_limits<long>::max();
        for (int lane = 0; lane < lanes; ++lane) {
            n = busy[lane] ? std::min(n, last[lane]) : n;
        }
        return n;
    };
    for (int lane = 0; lane < lanes; ++lane) {
        load(lane);
    }
    nearestLast = nearest();
    while (running > 0) {
        typename V::Mask beyond{};
        LaneState<V> next = RungeKuttaStep(s, measure.stepSize, c, FastTrig<V>{beyond});
        if (AnyLane<typename V::Mask, lanes>(beyond)) [[unlikely]] {
            next = ExactRungeKuttaStep(s, measure.stepSize, c);
        }
        s = next;
        ++done;
        // The scalar test abs(x) > pi as x > pi or x < -pi.
        const V phi = s.phi - phiCentre;
        const V psi = s.psi - psiCentre;
        const auto flipped = (phi.v > pi) | (phi.v < -pi) | (psi.v > pi) | (psi.v < -pi);
        // Most steps end no cell: the lanes are looked at one by one only
        // when one has flipped or has run its steps.
        if (done < nearestLast && !AnyLane<decltype(flipped), lanes>(flipped)) [[likely]] {
            continue;
        }
        for (int lane = 0; lane < lanes; ++lane) {
            if (busy[lane] && (flipped[lane] != 0 || done == last[lane])) {
                *value[lane] = flipped[lane] != 0 ? s.t[lane] : kNoFlip;
                --running;
                load(lane);
            }
        }
        nearestLast = nearest();
    }
}

// The scalar WrapAngle, lane by lane.
template <typename V>
[[gnu::always_inline]] inline V WrapAngle(V angle) {
    constexpr double pi = std::numbers::pi;
    angle = V::Select(angle.v >= pi, angle - 2.0 * pi, angle);
    return V::Select(angle.v <= -pi, angle + 2.0 * pi, angle);
}

// The tangent step with every lane exact, for the rare step with a lane
// beyond the fast path.
template <typename V>
[[gnu::noinline]] void ExactVariationStep(const model::MotionCoefficients& c, V& t, model::PhaseVector<V>& y,
                                          model::PhaseVector<V>& tangent, double step) {
    model::RungeKuttaVariation(c, t, y, tangent, step,
                               [](V angle, V& sine, V& cosine) { SinCos(angle, sine, cosine); });
}

// The Lyapunov measure, a cell a lane with its tangent beside it, the
// scalar path's operations lane by lane: the model's tangent step on the
// lanes' sine and cosine, the angles wrapped, and the renormalisations by
// the model's record, lane by lane.
template <typename V>
void LyapunovCells(const CellMeasure& measure, CellStream& cells) {
    constexpr int lanes = V::count;
    const model::MotionCoefficients c = measure.coefficients;
    for (;;) {
        model::PendulumState starts[lanes];
        double* value[lanes] = {};
        int taken = 0;
        while (taken < lanes && cells.Next(starts[taken], value[taken])) {
            ++taken;
        }
        if (taken == 0) {
            return;
        }
        LaneState<V> x;
        model::BenettinRecord records[lanes];
        model::PhaseVector<V> tangent;
        for (int lane = 0; lane < lanes; ++lane) {
            // A last group short of cells repeats its last one.
            x.Set(lane, starts[std::min(lane, taken - 1)]);
            SetTangent(tangent, lane, records[lane].tangent);
        }
        // The scalar path's commit of the start.
        x.phi = WrapAngle(x.phi);
        x.psi = WrapAngle(x.psi);
        model::PhaseVector<V> y{x.phi, x.psi, x.phiDot, x.psiDot};
        for (long n = 1; n <= measure.steps; ++n) {
            // The fast path alone, and the exact step again for the rare
            // step with a lane beyond it.
            typename V::Mask beyond{};
            auto fast = [&beyond](V angle, V& sine, V& cosine) { beyond = beyond | SinCosFast(angle, sine, cosine); };
            V t = x.t;
            model::PhaseVector<V> point = y;
            model::PhaseVector<V> along = tangent;
            model::RungeKuttaVariation(c, t, point, along, measure.stepSize, fast);
            if (AnyLane<typename V::Mask, lanes>(beyond)) [[unlikely]] {
                ExactVariationStep(c, x.t, y, tangent, measure.stepSize);
            } else {
                x.t = t;
                y = point;
                tangent = along;
            }
            y.phi = WrapAngle(y.phi);
            y.psi = WrapAngle(y.psi);
            if (n % measure.renormalisationSteps == 0) {
                for (int lane = 0; lane < lanes; ++lane) {
                    records[lane].tangent = TangentOf(tangent, lane);
                    model::Renormalise(records[lane]);
                    SetTangent(tangent, lane, records[lane].tangent);
                }
            }
        }
        for (int lane = 0; lane < taken; ++lane) {
            records[lane].tangent = TangentOf(tangent, lane);
            *value[lane] = model::BenettinExponent(records[lane], x.t[lane] - starts[lane].t);
        }
    }
}

template <typename V>
void ComputeCells(const CellMeasure& measure, CellStream& cells) {
    if (measure.measure == Measure::Flip) {
        FlipCells<V>(measure, cells);
    } else {
        LyapunovCells<V>(measure, cells);
    }
}

}  // namespace
}  // namespace atlas
