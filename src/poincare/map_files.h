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
// full path without extension. A failure is shown in an error box over the
// map, which stays as it was, and neither old file is replaced; the result
// is then false.
[[nodiscard]] bool SaveMap(const MapWindow& window);

// Reads both files: parameters, map energy and window, then the screen is
// rebuilt and the picture put back. At the first failing file operation the
// load stops and shows the error in a box: a parameter file that cannot be
// opened changes nothing (the map stays on the screen); otherwise values not
// read in full keep their contents and the picture is not loaded. A pair
// whose picture does not match the parameters' check (a picture larger than
// any of the plot frame is not even read) is refused with its own message
// on the status line, and the map stays exactly as it was. False after a
// failure.
[[nodiscard]] bool LoadMap(MapWindow& window);

}  // namespace poincare
