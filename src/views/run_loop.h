// The run loop of the simulation views 0 to 6 and of the two chaos views
// (chaos_views.h): draw the trace point of the current state, advance the
// state, commit it, until a key arrives; then execute the key as a command
// and go on, until Escape returns to the text-mode menus. Also the delay and
// single-step control on the function keys.
#pragma once

#include <cstdint>

#include "model/state.h"

namespace views {

// The simulated time in the right-hand panel, "t =    0.00 s": its text's
// bottom left and the cells it may take.
inline constexpr double kTimeReadoutX = 455.0;
inline constexpr int kTimeReadoutCells = 20;
double TimeReadoutY(model::ViewMode view);

// Runs the current view (0 to 6 or a chaos view) until Escape; returns in
// text mode.
void RunSimulation();
// The run start: the run's motion, slots, scales and texts, graphics mode,
// the frame, and the flags, step control and columns of a fresh run.
void PrepareRun();
// The records of the views as a fresh start has them: scales, texts, the
// pendulum picture, the columns, the chaos map's settings, the reference
// energy and deviation scale, the read-outs, the butterfly run and the
// motion of the run.
void ResetViews();
// Executes one command key of views 0 to 6 and the chaos views.
void HandleRunKey(uint8_t key);
// The adaptive method cannot meet a tolerance below the rounding error of
// the energy: it shrinks its step until the time stands still. The status
// line says so once, and again after Forget (a key command may have
// erased it).
class StallNotice {
public:
    void Check(bool advanced);
    void Forget() { shown_ = false; }

private:
    bool shown_ = false;
};

// F1 to F9 set the delay after each step (0 to 80 ms) and leave single-step
// mode; F10 toggles single-step mode. Other scan codes change nothing. The
// status line then shows or erases the single-step message.
void HandleFunctionKey(uint8_t scanCode);

}  // namespace views
