// The traces of views 0 to 5, drawn one element per step from slot 1, the
// pendulum picture in the top right box and the boundary of the region the
// energy allows in view 0. The trace exists only as pixels: a redraw of the
// frame clears it.
#pragma once

#include <cstdint>

#include "model/state.h"

namespace views {

// The bobs of the rods drawn last; the next picture erases these rods.
struct PendulumPicture {
    double x1 = 550.0, y1 = 50.0;  // inner bob
    double x2 = 550.0, y2 = 50.0;  // outer bob

    friend bool operator==(const PendulumPicture&, const PendulumPicture&) = default;
};

inline PendulumPicture pendulumPicture;

// The x column of the next time-plot column (views 5 and 6) and the column
// cleared ahead of it; both run from 11 to 449 and wrap around.
inline int16_t writeColumn = 11;
inline int16_t eraseColumn = 41;

void ResetColumns();
// Both columns one further; one that reaches 450 starts again at 11.
void AdvanceColumns();

void PlotConfiguration();       // view 0
void PlotPhaseInner();          // view 1
void PlotPhaseOuter();          // view 2
void PlotEnergiesInner();       // view 3
void PlotEnergiesOuter();       // view 4
void PlotIndividualEnergies();  // view 5

// Erases the rods drawn last (in the background colour, which also removes
// whatever lay under them) and draws the rods of the state from the pivot.
void DrawPendulum(double x0, double y0, model::PendulumState s, int16_t colourInner, int16_t colourOuter);

// View 0: the curve where the potential energy equals the reference energy.
void DrawBoundary();

}  // namespace views
