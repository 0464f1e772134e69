// The lock of the model's records.
#include "batch/model_lock.h"

namespace batch {

std::unique_lock<std::mutex> LockModelRecords() {
    static std::mutex records;
    return std::unique_lock(records);
}

}  // namespace batch
