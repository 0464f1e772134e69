// The two views of the chaos explorer. "Pendulum in Motion" draws the
// pendulum large, in a world window of metres that keeps lengths true, with
// the path of its outer bob as a trail that fades and is erased. "Butterfly
// Effect" draws a few pendulums started almost alike, a strip chart of the
// log10 of their largest separation and the Lyapunov estimates. Both run in
// the run loop of the simulation views; the picture is drawn on black in
// the plot frame, the read-outs on the right.
#pragma once

#include <cstdint>

#include "model/integrators.h"
#include "model/lyapunov.h"
#include "model/state.h"
#include "platform/console/keys.h"

namespace views {

// The run of the butterfly view: its pendulums, separation and estimates.
inline model::LyapunovRun butterflyRun;

bool IsChaosView(model::ViewMode view);
// At the run start and at the key n, after the slots are initialised: the
// butterfly pendulums start from slot 1 with the butterfly settings and
// the run's motion.
void StartChaosRun(const model::MotionModel& motion);
// The part of the frame of the current chaos view: the black picture, the
// panel, the chart. The picture drawn before and the trail are forgotten.
void DrawChaosFrame();
// One step of the current chaos view: the picture of the current state,
// then the step; the next state of slot 1 is in slotNext[1].
void ChaosStep(const model::MotionModel& motion);

// A press on the pendulum of "Pendulum in Motion" gives this run key, an
// extended key of a scan code no keyboard has.
inline constexpr uint8_t kDragScanCode = 0xF0;
bool IsDragKey(platform::console::Key key);
// After that press: the pendulum stands, the bob pressed (or the bob of the
// rod pressed) follows the pointer about its pivot and the panel shows the
// angles. A release makes the angles the program's start, at rest, and
// returns true; the right button or Escape puts the pendulum back as it
// was and returns false.
bool DragPendulum();

}  // namespace views
