// Determinism: 100 000 steps of each integrator from the defaults, stepped
// and committed as the views do, end in a pinned state in every build
// configuration and on every machine. The motion is chaotic, so a change of
// one operation or of its order anywhere in the step changes the hash.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "model/integrators.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using IntegratorDeterminismTest = ModelFixture;

// FNV-1a over the bits of the five components.
std::uint64_t StateHash(const PendulumState& s) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const double component : {s.t, s.phi, s.psi, s.phiDot, s.psiDot}) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(component);
        for (int byte = 0; byte < 8; ++byte) {
            hash = (hash ^ (bits & 0xFF)) * 1099511628211ull;
            bits >>= 8;
        }
    }
    return hash;
}

TEST_F(IntegratorDeterminismTest, HundredThousandStepsEndInThePinnedState) {
    struct Case {
        IntegrationMethod method;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {IntegrationMethod::Euler, 0x20cd7b60f4135274ull},
        {IntegrationMethod::Leapfrog, 0xbd44cf63d74d5340ull},
        {IntegrationMethod::RungeKuttaSimple, 0xb90f19705a1de55dull},
        {IntegrationMethod::RungeKuttaAdapted, 0x2fee78631bb3f70cull},
    };
    for (const Case& c : cases) {
        ResetModel();
        integrationSettings.method = c.method;
        StartRun();
        for (int i = 0; i < 100000; ++i) {
            StepSlot();
            CommitState(slotState[1], slotNext[1]);
        }
        const PendulumState& s = slotState[1];
        EXPECT_EQ(StateHash(s), c.hash) << MethodName(c.method) << std::hexfloat << ": t " << s.t << " phi " << s.phi
                                        << " psi " << s.psi << " phiDot " << s.phiDot << " psiDot " << s.psiDot;
    }
}

}  // namespace
}  // namespace model_test
