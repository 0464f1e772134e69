// What every core of this machine gives when all are busy: how many units
// of small work one thread completes in a fixed time alone, and how many
// `threads` threads complete together in the same time, sharing nothing;
// every thread does units 0, 1, 2, ..., so that alone and together count
// the same mix (unit(k) should cycle through work of the usual mix). Their ratio per thread is the efficiency no parallel program can
// pass here (the cores of a virtual machine or a laptop run slower when
// their neighbours run too, and not all alike); the pools' own efficiency
// is reported against it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace bench {

namespace detail {

// Units of work one thread completes until stop is set.
template <class Unit>
long UnitsUntil(const std::atomic<bool>& stop, const Unit& unit) {
    long units = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        unit(units);
        ++units;
    }
    return units;
}

// Units that `threads` threads complete in `seconds`.
template <class Unit>
long UnitsIn(int threads, double seconds, const Unit& unit) {
    std::atomic<bool> stop{false};
    std::vector<long> counts(size_t(threads), 0);
    {
        std::vector<std::jthread> running;
        for (int t = 0; t < threads; ++t) {
            running.emplace_back([&stop, &unit, &counts, t] { counts[size_t(t)] = UnitsUntil(stop, unit); });
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
    }
    long total = 0;
    for (const long count : counts) total += count;
    return total;
}

}  // namespace detail

// The best of `rounds`; a unit should take well under a hundredth of
// `seconds`.
template <class Unit>
double MachineEfficiency(int threads, double seconds, int rounds, const Unit& unit) {
    long alone = 0, together = 0;
    for (int round = 0; round < rounds; ++round) {
        alone = std::max(alone, detail::UnitsIn(1, seconds, unit));
        together = std::max(together, detail::UnitsIn(threads, seconds, unit));
    }
    return alone > 0 ? double(together) / double(alone) / threads : 0.0;
}

}  // namespace bench
