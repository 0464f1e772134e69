// The picture of a computed Poincaré map: the map screen as the map view
// builds it, drawn off-screen on the emulated PC, with the boundary of the
// allowed region if asked for and the crossings of every orbit, written as
// an indexed PNG of the 640 x 350 screen; or the plain map alone, at any
// size, without the screen's frame and key legend.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/orbit_batch.h"
#include "draw/canvas.h"
#include "poincare/section.h"

namespace cli {

enum class Boundary { Hidden, Drawn };

// The colour index of orbit number (from 1): 1 to 10 in turn, as the
// automatic orbit colours of the map give them.
int OrbitColourIndex(int orbit);

// Resets the emulated PC and draws on it; the parameters and the map energy
// are those of the model's records. Orbits are drawn one after the other in
// their order, each crossing as the map run draws it.
void DrawMapPicture(const poincare::MapWindow& window, const std::vector<OrbitResult>& orbits, Boundary boundary);

// The map alone on black: each crossing one pixel in its orbit's colour,
// the window filling the whole picture, the boundary if asked for.
draw::Canvas DrawPlainMapPicture(const poincare::MapWindow& window, const std::vector<OrbitResult>& orbits, Boundary boundary,
                           int width, int height);

// The map screen as a PNG with the text chunks into an opened save, which
// the caller commits; false when it cannot be encoded.
[[nodiscard]] bool EncodeMapPicture(platform::SaveFile& file, const poincare::MapWindow& window,
                                    const std::vector<OrbitResult>& orbits, Boundary boundary,
                                    std::span<const platform::video::PngText> texts);

}  // namespace cli
