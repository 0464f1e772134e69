// The lease of the model's records.
#include "batch/model_lease.h"

#include <condition_variable>
#include <mutex>

#include "model/equations.h"

namespace batch {
namespace {

// Counts the holders of the model's records under one mutex. The constructor waits until the
// records are free or can be shared; the first holder applies its options and computes the
// coefficients, later ones only raise the count. The destructor lowers it and wakes all waiting
// threads, as each waits for a condition of its own.
std::mutex mutex;
std::condition_variable released;
int holders = 0;
bool alone = false;
ModelOptions applied;

bool SameOptions(const ModelOptions& a, const ModelOptions& b) {
    const model::PendulumParams& p = a.params;
    const model::PendulumParams& q = b.params;
    return p.m1 == q.m1 && p.m2 == q.m2 && p.l1 == q.l1 && p.l2 == q.l2 && p.g == q.g && a.stepSize == b.stepSize &&
           a.tolerance == b.tolerance;
}

}  // namespace

ModelLease::ModelLease(const ModelOptions& model, Use use) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return holders == 0 || (use == Use::Shared && !alone && SameOptions(applied, model)); });
    if (holders == 0) {
        model.Apply();
        model::ComputeMotionCoefficients();
        applied = model;
    }
    alone = use == Use::Alone;
    ++holders;
}

ModelLease::~ModelLease() {
    {
        const std::lock_guard lock(mutex);
        --holders;
        alone = false;
    }
    released.notify_all();
}

}  // namespace batch
