// The map plane on the screen.
#include "poincare/map_drawing.h"

#include <numbers>

#include "views/layouts.h"

namespace poincare {

MapWindow DefaultWindow() {
    const views::ViewScales& v = views::viewScales;
    return {-v.angleRange, v.angleRange, -v.omegaRange, v.omegaRange};
}

int16_t OrbitColour(int index) {
    const auto& colours = model::poincareSettings.orbitColours;
    return index >= 1 && index <= colours.count ? colours[index] : kDefaultOrbitColour;
}

void PlotInFrame(double x, double y, const MapWindow& window, int16_t colour) {
    views::PlotInFrame(x, y, views::PlotWindow{window.xMin, window.xMax, window.yMin, window.yMax}, colour);
}

void PlotSectionPoint(const model::PendulumState& crossing, const MapWindow& window, int16_t colour) {
    // The refined state is not wrapped again: its phi may lie slightly
    // beyond +-pi and then falls outside a +-180 degree window.
    PlotInFrame(crossing.phi * 180.0 / std::numbers::pi, crossing.phiDot, window, colour);
}

void PlotCrossing(const model::MotionModel& motion, const model::PendulumState& before,
                  const model::PendulumState& after, double h, const MapWindow& window) {
    PlotSectionPoint(RefineCrossing(motion.coefficients, before, after, h), window,
                     OrbitColour(model::poincareSettings.colourIndex));
}

}  // namespace poincare
