// The task threads: every task runs exactly once, whatever the number of
// threads against the number of tasks.
#include "cli/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(ThreadPoolTest, EveryTaskRunsExactlyOnce) {
    struct Case {
        int count, jobs;
    };
    for (const Case c : {Case{0, 4}, Case{1, 8}, Case{100, 1}, Case{100, 7}, Case{3, 64}}) {
        std::vector<std::atomic<int>> runs(size_t(c.count));
        cli::RunTasks(c.count, c.jobs, [&](int i) { runs[size_t(i)].fetch_add(1); });
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(runs[size_t(i)].load(), 1) << c.count << " tasks on " << c.jobs << " threads, task " << i;
        }
    }
}

}  // namespace
