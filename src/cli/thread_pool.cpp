// The task threads of the batch computations.
#include "cli/thread_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

int HardwareThreads() {
    // The CPUs this process may run on (taskset, a cluster's cgroup), as
    // nproc counts them; the machine's count when that cannot be read.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        return std::max(1, CPU_COUNT(&cpus));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

void RunTasks(int count, int jobs, const std::function<void(int)>& task) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            task(i);
        }
    };
    const int threads = std::clamp(jobs, 1, std::max(count, 1));
    std::vector<std::jthread> helpers;
    helpers.reserve(size_t(threads - 1));
    try {
        for (int i = 1; i < threads; ++i) {
            helpers.emplace_back(work);
        }
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones running share all tasks.
    }
    work();
}

}  // namespace cli
