// What every core of this machine gives when all are busy: how many units
// of small work one thread completes in a fixed time alone, and how many
// `threads` threads complete together in the same time, sharing nothing;
// every thread does units 0, 1, 2, ..., so that alone and together count
// the same mix (unit(k) should cycle through work of the usual mix). Their
// ratio per thread is the efficiency no parallel program can pass here (the
// cores of a virtual machine or a laptop run slower when their neighbours
// run too, and not all alike, and other users' work takes cores from both);
// the pools' own efficiency is reported against it, each round of the pool
// beside a round of this control measured right after it.
#pragma once

#include <benchmark/benchmark.h>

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
    for (const long count : counts) {
        total += count;
    }
    return total;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace detail

// One round of the control: alone, then together; a unit should take well
// under a hundredth of `seconds`.
template <class Unit>
double MachineEfficiency(int threads, double seconds, const Unit& unit) {
    const long alone = detail::UnitsIn(1, seconds, unit);
    const long together = detail::UnitsIn(threads, seconds, unit);
    return alone > 0 ? double(together) / double(alone) / threads : 0.0;
}

// A pool's efficiency (the one-thread time over the threads' time, per
// thread) and the control's, round by round. The counters are medians over
// the rounds: efficiency, machine_efficiency, and of_machine, the median of
// each round's efficiency over its control's.
class CeilingRounds {
public:
    void Add(double efficiency, double machine) {
        efficiency_.push_back(efficiency);
        machine_.push_back(machine);
        ofMachine_.push_back(machine > 0.0 ? efficiency / machine : 0.0);
    }
    void Report(benchmark::State& state) const {
        state.counters["efficiency"] = detail::Median(efficiency_);
        state.counters["machine_efficiency"] = detail::Median(machine_);
        state.counters["of_machine"] = detail::Median(ofMachine_);
    }

private:
    std::vector<double> efficiency_;
    std::vector<double> machine_;
    std::vector<double> ofMachine_;
};

}  // namespace bench
