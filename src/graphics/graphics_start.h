// The switch between the text-mode menus and the graphics screen. The first
// entry chooses the graphics driver and mode, from the environment or by
// detection, and initialises the graphics library; later entries only set
// the mode again. Every drawing is laid out for 640 x 350 pixels with 16
// colours, so on a VGA that mode is forced.
#pragma once

#include <cstdint>

namespace graphics {

struct GraphicsStart {
    bool graphicsOpen = false;          // the library is initialised and not closed since
    int16_t graphDriver = 0;            // 0 = detect
    int16_t graphMode = 0;              // chosen at the first successful start
    bool forceVgaMed = true;            // with the VGA driver (9) the mode is forced to 1, 640 x 350
    bool driverFromEnvironment = true;  // GRAPHDRIVER and GRAPHMODE count; else detection alone

    friend bool operator==(const GraphicsStart&, const GraphicsStart&) = default;
};

inline GraphicsStart graphicsStart;

// The records of the graphics module as a fresh start has them: the start,
// the hardcopy settings (the print buffer given back) and the user
// coordinates.
void ResetGraphics();

// Called after every successful entry into graphics mode with the largest
// pixel coordinates, so that the user-coordinate maps of the picking follow
// the screen. Empty until the picking module installs itself.
inline void (*recomputeUserCoordinateMaps)(int maxX, int maxY) = nullptr;

// First call: driver and mode from GRAPHDRIVER and GRAPHMODE (first character
// each) or by detection, driver path from BGIP55 or else BGIDIR, initialise.
// A failed start writes the library's message line and leaves graphicsOpen
// false, so the next call tries again. Later calls: back to graphics mode.
void OpenGraphics();

enum class CloseKind {
    TextMode,  // back to text mode; the library stays initialised
    Full,      // close the library (the exit procedure)
};
void CloseGraphics(CloseKind kind);

// Module start: runs once before the main program; takes the print buffer.
void InitUsrCoord();

}  // namespace graphics
