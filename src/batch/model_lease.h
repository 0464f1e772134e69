// The model's program-wide records (parameters, settings, coefficients,
// slots) for computations that run at the same time in one process, as the
// Python module's calls on several threads do. A computation that only
// reads the parameters and coefficients shares them with others that set
// them alike; one that steps the slots or changes other records has them to
// itself. Everyone else waits, so no record changes under a computation.
#pragma once

#include "batch/command_line.h"

namespace batch {

class ModelLease {
public:
    enum class Use { Shared, Alone };

    // Waits until the records are free, or, shared, held by others with the
    // same options; then applies the options and computes the motion
    // coefficients (unless others share them already).
    ModelLease(const ModelOptions& model, Use use);
    ~ModelLease();
    ModelLease(const ModelLease&) = delete;
    ModelLease& operator=(const ModelLease&) = delete;
};

}  // namespace batch
