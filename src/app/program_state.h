// One reset of the program's own records, beside platform::ResetMachine for
// the emulated PC: for the batch pictures and for tests that need a program
// as it starts.
#pragma once

namespace app {

enum class Keep {
    Nothing,
    Settings,  // the pendulum, the initial conditions, the integration,
               // Poincaré and butterfly settings and the file name stay
};

// Sets every program-wide record of the modules back to its start value.
// Call it before platform::ResetMachine, so that memory the records hold is
// given back to the heap it came from.
void ResetProgramState(Keep keep = Keep::Nothing);

}  // namespace app
