// Poincaré map files: a pair with one base name. The parameter file (.pop)
// holds eleven little-endian doubles, 88 bytes, no header: m1, l1, m2, l2,
// g, the map energy, the check of the picture saved with it (0: none), and
// the window xMin, xMax, yMin, yMax. The picture file (.poi) is the
// screen-region image of the plot frame (10, 9)-(450, 325) including its
// border lines. The map points themselves are not stored as numbers.
#pragma once

#include "poincare/section.h"

namespace poincare {

inline constexpr int kMapValueCount = 11;
inline constexpr int kMapParameterBytes = kMapValueCount * 8;

// Writes both files for the base name of FileName; FileName then holds the
// full path without extension. A failure with the parameter file ends the
// program with its run-time error; one with the picture is reported on the
// status line, and then neither old file is replaced.
void SaveMap(const MapWindow& window);

// Reads both files: parameters, map energy and window, then the screen is
// rebuilt and the picture put back. At the first failing file operation the
// load stops: values not read in full keep their contents, the picture is
// not loaded, and the error is reported on the status line. A picture that
// does not match the parameters' check is not loaded either, with its own
// message.
void LoadMap(MapWindow& window);

}  // namespace poincare
