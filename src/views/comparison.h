// View 6: the same initial conditions run with all four integrators at once
// (slot 1 Euler, 2 Leapfrog, 3 Runge-Kutta simple, 4 Runge-Kutta adapted),
// each plotting the relative drift of its total energy as a strip chart.
// Strip i runs over the rows 75 i - 30 to 75 i + 20 with its zero line at
// 75 i - 5; points lie at most 24 pixels above or below it.
#pragma once

#include <cstdint>

#include "model/integrators.h"
#include "model/state.h"

namespace views {

// The total energy of slot 1 at the run start: that of all four slots at t0.
inline double referenceEnergy = 0.0;
// Pixels per unit of relative energy deviation; 800 at every run start.
inline constexpr double kStartDeviationScale = 800.0;
inline double deviationScale = kStartDeviationScale;

// Method names, strip lines, the reference energy and the "max. deviation"
// read-out.
void DrawComparisonFrame();
// Plots the four current states, then advances the four slots; the adaptive
// slot steps until it is strictly ahead of the others in time. False when
// the adaptive slot needed a step and its time stood still.
bool ComparisonStep(const model::MotionModel& motion);
// One column of strip i (1 to 4).
void PlotDeviation(model::PendulumState s, int16_t i, double scale);
// The current total energy of each slot.
void ShowComparisonEnergies();

}  // namespace views
