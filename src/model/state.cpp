// Start-up values of the program-wide records.
#include "model/state.h"

#include "model/integrators.h"

namespace model {

void SetDefaults() {
    pendulumParams = PendulumParams{};
    initialConditions = InitialConditions{};
    integrationSettings = IntegrationSettings{};

    // autoColour and saveToFile are set by the Poincaré settings mask each
    // time it opens, so they keep their values here.
    const PoincareSettings defaults;
    poincareSettings.energy = defaults.energy;
    poincareSettings.orbitCount = defaults.orbitCount;
    poincareSettings.pointsPerOrbit = defaults.pointsPerOrbit;
    poincareSettings.orbitColours = defaults.orbitColours;
    poincareSettings.colourIndex = defaults.colourIndex;
    butterflySettings = ButterflySettings{};
    fileName = defaultFileName;

    plotAspect = PlotFrameAspect();
}

void ResetSettings() {
    pendulumParams = {};
    initialConditions = {};
    integrationSettings = {};
    poincareSettings = {};
    butterflySettings = {};
    fileName = defaultFileName;
}

void ResetRunRecords() {
    adaptiveStepControl = {};
    slotState = {};
    slotNext = {};
    runFlags = {};
    plotAspect = PlotFrameAspect();
}

}  // namespace model
