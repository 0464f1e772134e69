// The program as a whole: the start-up of its modules, the defaults, the
// masks and the title, the main menu, and the exit procedure that restores
// the screen however the program ends.
#pragma once

#include <string_view>

namespace app {

// The whole program; ends the process with exit code 0 once the leave
// question is answered yes.
[[noreturn]] void MainProgram();

// The modules' own initialisations, in the order the program needs them.
void InitModules();
// The start-up values of every module's records; installs the exit procedure.
void SetDefaults();
// The title mask until a key; keys typed ahead are discarded. A message
// (a link that was refused) shows above the status line; empty for none.
void ShowTitle(std::string_view message);
// Run at every end of the process: floating-point exceptions unmasked, the
// graphics library closed, the text attribute of the start restored, the
// screen cleared.
void ExitProcedure();

}  // namespace app
