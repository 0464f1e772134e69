// Runs independent tasks on several threads. Each thread takes the next task
// nobody has started, so tasks of unequal length keep every thread busy; what
// a task computes must not depend on the thread that runs it.
#pragma once

#include <functional>

namespace cli {

// The number of CPUs this process may run on (its affinity mask), at least 1.
int HardwareThreads();

// Runs task(0) to task(count - 1), each exactly once, on up to jobs threads,
// the calling thread being one of them, and returns when all are done. When
// the system refuses another thread the threads already running do the rest.
// The task must not throw.
void RunTasks(int count, int jobs, const std::function<void(int)>& task);

}  // namespace cli
