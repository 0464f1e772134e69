// Every model test starts from the start-up defaults and the start of a run:
// motion coefficients computed, slots initialised, step control reset.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "model/equations.h"
#include "model/integrators.h"
#include "model/state.h"

namespace model_test {

inline void ResetModel() {
    model::ResetSettings();
    model::ResetRunRecords();
}

// What the run start does for the model: slots, step control.
inline void StartRun() {
    model::InitSlots();
    model::ResetAdaptiveStepControl(model::adaptiveStepControl, model::ProgramMotion());
}

// The program's motion with the method given.
inline model::MotionModel Motion(model::IntegrationMethod method) {
    model::MotionModel motion = model::ProgramMotion();
    motion.method = method;
    return motion;
}

inline double TotalEnergy(const model::PendulumState& s) { return model::KineticEnergy(s) + model::PotentialEnergy(s); }

// Equal to the last bit, which also tells -0.0 from 0.0 and matches NaN
// with the same NaN.
inline bool SameBits(const model::PendulumState& a, const model::PendulumState& b) {
    const double as[] = {a.t, a.phi, a.psi, a.phiDot, a.psiDot};
    const double bs[] = {b.t, b.phi, b.psi, b.phiDot, b.psiDot};
    for (int i = 0; i < 5; ++i) {
        if (std::bit_cast<std::uint64_t>(as[i]) != std::bit_cast<std::uint64_t>(bs[i])) {
            return false;
        }
    }
    return true;
}

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        StartRun();
    }
    void TearDown() override { ResetModel(); }
};

}  // namespace model_test
