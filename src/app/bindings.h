// The bindings of the program variables to the fields of the masks, and the
// dialogs that run the parameter, method and Poincaré settings masks and
// turn the display menu's choice into the view.
#pragma once

#include "model/state.h"

namespace app {

// Loads the mask files and binds the program-wide variables to their fields
// once for the whole run.
void BindMaskFields();

// Main menu "Change Parameters": the values are edited in place.
void EditParameters();
// Main menu "Integration Method": one of four methods, the step size and the
// tolerance. Escape keeps the method chosen last; without gravity the
// adaptive method becomes Runge-Kutta (simple), whose step control needs a
// changing potential energy. The main menu then shows the method's name.
void ChooseMethod();
// After the display menu: the view of the chosen entry, LeaveDisplayMenu
// after Escape. The Poincaré entry first runs the settings mask; unless it
// ends with Start the view becomes PoincareLoadSave, which runs nothing.
// The chaos explorer entry runs its menu, which chooses one of its three
// views or, with Back or Escape, PoincareLoadSave as well.
void ChooseView();
// The chaos explorer menu: PendulumMotion, ButterflyEffect or ChaosMap, or
// PoincareLoadSave for Back and Escape. Its form sets the number of
// pendulums and their spread.
model::ViewMode ChaosMenu();
// The Poincaré settings; true when it ended with Start. Sets saveToFile and
// autoColour, and the file name: the map files' full path without
// extension when the map is saved, "POINC" otherwise.
bool PoincareSettingsMask();

}  // namespace app
