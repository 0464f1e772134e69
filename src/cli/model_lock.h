// The model's program-wide records (parameters, settings, coefficients,
// slots) belong to one computation at a time. A computation that sets and
// steps them holds this lock while it runs, so that calls on several
// threads at once (the Python module's) wait for each other instead of
// changing the records under one another.
#pragma once

#include <mutex>

namespace cli {

[[nodiscard]] std::unique_lock<std::mutex> LockModelRecords();

}  // namespace cli
