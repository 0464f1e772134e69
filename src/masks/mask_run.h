// Running a mask step by step: a display pass that shows every field's
// value, then navigation between the fields with the cursor keys, each edit
// of a field being a step of its own.
#pragma once

#include <cstdint>

namespace masks {

// Starts a run of the current mask at its current field.
void StartMaskRun();

struct MaskStepResult {
    bool fieldBusy = false;  // the step prepared or finished work on fieldNo: step again
    bool escaped = false;    // Escape: the run is over
    bool activated = false;  // fieldNo was chosen or changed: the application reacts
    int16_t fieldNo = 0;
};
MaskStepResult MaskStep();

// Shows the value of every field of the current mask, as the display pass
// of a run does, without starting a run.
void DisplayAllFields();

// Moves the current mask with the cursor keys until another key comes; only
// while a saved screen lies under it.
void MoveMask();

}  // namespace masks
