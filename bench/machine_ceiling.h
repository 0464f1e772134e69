// What every core of this machine gives when all are busy: the same piece
// of work on one thread alone, then on `threads` threads at once that share
// nothing. The ratio of the times is the efficiency no parallel program can
// pass here (a core of a virtual machine or a laptop runs slower when its
// neighbours run too); the pools' own efficiency is reported against it.
#pragma once

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

namespace bench {

// The fastest of `rounds` times each; Work is a callable run on each thread.
template <class Work>
double MachineEfficiency(int threads, int rounds, const Work& work) {
    using Clock = std::chrono::steady_clock;
    double alone = std::numeric_limits<double>::infinity();
    double together = alone;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        work();
        alone = std::min(alone, std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        {
            std::vector<std::jthread> running;
            for (int t = 0; t < threads; ++t) running.emplace_back([&work] { work(); });
        }
        together = std::min(together, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return alone / together;
}

}  // namespace bench
