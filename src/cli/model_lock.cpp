// The lock of the model's records.
#include "cli/model_lock.h"

namespace cli {

std::unique_lock<std::mutex> LockModelRecords() {
    static std::mutex records;
    return std::unique_lock(records);
}

}  // namespace cli
