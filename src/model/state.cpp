// Start-up values of the program-wide records.
#include "model/state.h"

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

}  // namespace model
