// The map plane on the screen: the window of it shown in the plot frame,
// the orbit colours, and the map points drawn in the frame.
#pragma once

#include <cstdint>

#include "draw/colours.h"
#include "model/state.h"
#include "poincare/section.h"

namespace poincare {

// The whole energetically reachable part of the section, from the angle and
// angular-velocity ranges that ComputeViewScales found for the map view.
MapWindow DefaultWindow();

// The colour of the orbit colour index: orbitColours[index] for 1 to 10.
// Index 0, the default orbit of the interactive run before any orbit was
// picked, is drawn in light grey, a colour no orbit and not the boundary has.
inline constexpr int16_t kDefaultOrbitColour = draw::colour::kLightGrey;
int16_t OrbitColour(int index);

// Draws one map point unless it falls on the frame lines or outside.
void PlotInFrame(double x, double y, const MapWindow& window, int16_t colour);

// Draws a refined crossing as the map point (phi in degrees, dphi/dt).
void PlotSectionPoint(const model::PendulumState& crossing, const MapWindow& window, int16_t colour);

// Refines the crossing and draws it in the colour of colourIndex.
void PlotCrossing(const model::MotionModel& motion, const model::PendulumState& before,
                  const model::PendulumState& after, double h, const MapWindow& window);

}  // namespace poincare
