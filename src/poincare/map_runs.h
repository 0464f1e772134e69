// The Poincaré map runs: the interactive run, in which the user starts
// orbits by picking initial conditions on the map, zooms, draws the
// boundary, saves, loads and prints, and the run to file, which computes a
// set of orbits picked beforehand and saves the map at its end. Both step
// slot 1 with the energy-controlled Runge-Kutta method.
#pragma once

#include <cstdint>

#include "graphics/user_coords.h"
#include "model/state.h"
#include "poincare/map_drawing.h"
#include "poincare/section.h"

namespace poincare {

inline constexpr int kMaxOrbits = 50;

struct MapRun {
    MapWindow window;                                                    // the part of the map plane shown
    model::NumberedArray<model::PendulumState, kMaxOrbits> orbitStarts;  // of a run to file
    model::NumberedArray<uint8_t, kMaxOrbits> orbitStartColours;         // colour index 1..10 of each
    graphics::UserPoint pickPosition;                                    // where the crosshair starts at the next pick
    int16_t orbit = 0;                                                   // orbit being computed in a run to file
    int16_t pointCount = 0;                                              // crossings drawn for it
    model::MotionModel motion;  // the program's motion, taken at the start and after a map file is loaded
};

inline MapRun mapRun;
// mapRun as a fresh start has it.
void ResetMapRun();

// orbitCount, kept within the size of orbitStarts.
int OrbitCount();

// The four axis number labels of the map for the window.
void MakeMapAxisLabels(const MapWindow& window);

// The flags of the interactive run.
struct InteractiveRun {
    bool running = true;  // the integration runs between keys
    bool zoomRequested = false;
    bool keyPending = false;  // a key read in single-step mode is still to be handled
    uint8_t key = 0;
    bool extended = false;  // key holds the scan code of an extended key
    graphics::PixelRectangle zoomRectangle;
};

// The flags of the run to file.
struct BatchRun {
    bool quit = false;
    bool nextOrbit = false;  // the current orbit ends at once
};

void RunPoincareInteractive();
void RunPoincareToFile();

// Builds the map screen for the window (which clears the map) and resets
// the run state: flags, delay, step control.
void PrepareMapScreen(const MapWindow& window);
// One command of the interactive run; Escape answered with J or Y leaves
// run.key at Escape, otherwise it becomes 'x'.
void HandlePoincareKey(InteractiveRun& run, MapWindow& window);
// One command of the run to file.
void HandleBatchKey(uint8_t& key, BatchRun& run, MapWindow& window);
// The rubber rectangle of a zoom, starting at (30, 30)-(100, 100).
void SelectZoomRectangle(graphics::PixelRectangle& rectangle, bool& accepted);
// The window seen through the rectangle; the whole frame gives the default
// window back.
void ZoomWindow(const graphics::PixelRectangle& rectangle, MapWindow& window);

}  // namespace poincare
