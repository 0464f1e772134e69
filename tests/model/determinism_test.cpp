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
        {IntegrationMethod::Euler, 0x16a506156c9dca06ull},
        {IntegrationMethod::Leapfrog, 0x600354b6d7651033ull},
        {IntegrationMethod::RungeKuttaSimple, 0x78c0b864cee8c54eull},
        {IntegrationMethod::RungeKuttaAdapted, 0xde32790d85da334bull},
    };
    for (const Case& c : cases) {
        ResetModel();
        integrationSettings.method = c.method;
        StartRun();
        for (int i = 0; i < 100000; ++i) {
            StepSlot(ProgramMotion());
            CommitState(slotState[1], slotNext[1]);
        }
        const PendulumState& s = slotState[1];
        EXPECT_EQ(StateHash(s), c.hash) << MethodName(c.method) << ": pin 0x" << std::hex << StateHash(s) << "ull"
                                        << std::hexfloat << ", t " << s.t << " phi " << s.phi << " psi " << s.psi
                                        << " phiDot " << s.phiDot << " psiDot " << s.psiDot;
    }
}

}  // namespace
}  // namespace model_test
