// The program-wide records and their start-up values.
#include <gtest/gtest.h>

#include "model/state.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using namespace model;

using ModelStateTest = ModelFixture;

// Every record is a program-wide global, so the test first writes values into them and then checks
// what one SetDefaults call leaves behind. The fixture's TearDown runs ResetModel, which keeps
// these writes from reaching later tests.
TEST_F(ModelStateTest, SetDefaultsRestoresTheStartUpValues) {
    pendulumParams = {2.0, 3.0, 4.0, 5.0, 0.0};
    initialConditions = {1.0, 10.0, 2.0, 20.0, 3.0};
    integrationSettings.method = IntegrationMethod::Euler;
    integrationSettings.methodName = "Euler Method";
    integrationSettings.stepSize = 0.1;
    integrationSettings.tolerance = 0.5;
    poincareSettings.energy = 1.0;
    poincareSettings.orbitCount = 9;
    poincareSettings.pointsPerOrbit = 9;
    poincareSettings.orbitColours[3] = 0;
    poincareSettings.colourIndex = 4;
    poincareSettings.autoColour = false;
    poincareSettings.saveToFile = true;
    fileName = "C:\\MAPS\\OTHER";
    plotAspect = 1.0;

    SetDefaults();

    // The expected values are literals, so a changed start-up default fails here. A comparison
    // with PendulumParams{}, as in the reset test below, would follow the change and still pass.
    EXPECT_EQ(pendulumParams.m1, 1.0);
    EXPECT_EQ(pendulumParams.m2, 1.0);
    EXPECT_EQ(pendulumParams.l1, 1.0);
    EXPECT_EQ(pendulumParams.l2, 1.0);
    EXPECT_EQ(pendulumParams.g, 9.81);
    EXPECT_EQ(initialConditions.t0, 0.0);
    EXPECT_EQ(initialConditions.phi0, 90.0);
    EXPECT_EQ(initialConditions.phiDot0, 0.0);
    EXPECT_EQ(initialConditions.psi0, 90.0);
    EXPECT_EQ(initialConditions.psiDot0, 0.0);
    EXPECT_EQ(integrationSettings.method, IntegrationMethod::RungeKuttaSimple);
    EXPECT_EQ(integrationSettings.methodName.view(), "Runge-Kutta (simple)");
    EXPECT_EQ(integrationSettings.stepSize, 0.003);
    EXPECT_EQ(integrationSettings.tolerance, 1e-8);
    EXPECT_EQ(poincareSettings.energy, 10.0);
    EXPECT_EQ(poincareSettings.orbitCount, 2);
    EXPECT_EQ(poincareSettings.pointsPerOrbit, 50);
    const std::int16_t colours[] = {12, 14, 15, 10, 2, 11, 9, 1, 5, 13};
    // Orbit colours are numbered from 1 while the local table starts at 0. Entry 3, zeroed above,
    // must therefore come back as colours[2], which is 15.
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(poincareSettings.orbitColours[i], colours[i - 1]) << "orbit colour " << i;
    }
    EXPECT_EQ(poincareSettings.colourIndex, 0);
    EXPECT_EQ(fileName.view(), "POINC");
    EXPECT_DOUBLE_EQ(plotAspect, 316.0 / 440.0);
    EXPECT_NEAR(plotAspect, 0.718181818, 1e-9);
    // The settings mask sets these two itself each time it opens.
    EXPECT_FALSE(poincareSettings.autoColour);
    // Both flags still hold what the test wrote before the call, since SetDefaults is expected to
    // leave them as they were.
    EXPECT_TRUE(poincareSettings.saveToFile);
}

TEST_F(ModelStateTest, MethodNamesAreTheDisplayNames) {
    struct Case {
        IntegrationMethod method;
        std::int16_t value;
        const char* name;
    };
    const Case cases[] = {
        {IntegrationMethod::Euler, 0, "Euler Method"},
        {IntegrationMethod::Leapfrog, 1, "Leapfrog Method"},
        {IntegrationMethod::RungeKuttaSimple, 2, "Runge-Kutta (simple)"},
        {IntegrationMethod::RungeKuttaAdapted, 3, "Runge-Kutta (adapted)"},
    };
    for (const Case& c : cases) {
        // The numeric values are pinned as well as the names, so reordering these enumerators
        // fails here.
        EXPECT_EQ(static_cast<std::int16_t>(c.method), c.value);
        EXPECT_EQ(MethodName(c.method), c.name);
    }
}

TEST_F(ModelStateTest, SlotsAreNumberedFromOneAndContiguous) {
    slotState[1].phi = 1.0;
    slotState[4].phi = 4.0;
    // Index 1 is the first stored item and index 4 the last, so the array keeps no unused element
    // for index 0.
    EXPECT_EQ(slotState.items.front().phi, 1.0);
    EXPECT_EQ(slotState.items.back().phi, 4.0);
    EXPECT_EQ(&slotState[2], &slotState[1] + 1);
    // A state is five doubles (t, phi, psi, phiDot, psiDot), 5 * 8 = 40 bytes, so four slots take
    // 160 bytes with nothing before, between or after them.
    EXPECT_EQ(sizeof(SlotArray), 4 * 40u);
}

}  // namespace
// Each reset gives its records the values of a fresh start and leaves the
// other's alone.
TEST_F(ModelStateTest, ResetsGiveTheRecordsOfAFreshStart) {
    // Changes settings and run records together, so that after either reset the untouched group
    // can be told from the restored one.
    auto dirty = [] {
        pendulumParams = {2.0, 3.0, 4.0, 5.0, 0.0};
        initialConditions = {1.0, 10.0, 2.0, 20.0, 3.0};
        integrationSettings.method = IntegrationMethod::Euler;
        integrationSettings.methodName = "Euler Method";
        integrationSettings.stepSize = 0.1;
        poincareSettings.autoColour = false;
        poincareSettings.orbitColours[3] = 0;
        butterflySettings.count = 3;
        butterflySettings.symplectic = true;
        fileName = "C:\\MAPS\\OTHER";
        adaptiveStepControl.stepExponent = 4;
        adaptiveStepControl.stepSize = 0.2;
        slotState[2].phi = 1.0;
        slotNext[4].t = 2.0;
        runFlags.view = ViewMode::ChaosMap;
        runFlags.quitRequested = true;
        plotAspect = 1.0;
    };
    dirty();
    ResetSettings();
    EXPECT_EQ(pendulumParams, PendulumParams{});
    EXPECT_EQ(initialConditions, InitialConditions{});
    EXPECT_EQ(integrationSettings, IntegrationSettings{});
    EXPECT_EQ(poincareSettings, PoincareSettings{});
    EXPECT_EQ(butterflySettings, ButterflySettings{});
    EXPECT_EQ(fileName.view(), defaultFileName);
    EXPECT_EQ(runFlags.view, ViewMode::ChaosMap);  // not a setting

    // Needed again because ResetSettings has just restored the settings; without it the butterfly
    // count below would no longer be 3.
    dirty();
    ResetRunRecords();
    EXPECT_EQ(adaptiveStepControl, AdaptiveStepControl{});
    // The slots go back to an empty array, the state before InitSlots, not to the start of a run.
    EXPECT_EQ(slotState, SlotArray{});
    EXPECT_EQ(slotNext, SlotArray{});
    EXPECT_EQ(runFlags, RunFlags{});
    // The plot aspect counts as a run record here: ResetRunRecords must replace the 1.0 written by
    // dirty.
    EXPECT_EQ(plotAspect, PlotFrameAspect());
    EXPECT_EQ(butterflySettings.count, 3);  // a setting
}

}  // namespace model_test
