// The picture of a computed Poincaré map: the map screen as the map view
// builds it, drawn off-screen on the emulated PC, with the boundary of the
// allowed region if asked for and the crossings of every orbit, written as
// an indexed PNG of the 640 x 350 screen; or the plain map alone, at any
// size, without the screen's frame and key legend. The orbits are drawn as
// they come, one after the other in their order, so that no crossing need
// be kept for it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "batch/canvas.h"
#include "model/state.h"
#include "poincare/section.h"

namespace platform {
class SaveFile;
}

namespace batch {

enum class Boundary { Hidden, Drawn };

// The colour index of orbit number (from 1): 1 to 10 in turn, as the
// automatic orbit colours of the map give them.
int OrbitColourIndex(int orbit);

class MapPicture {
public:
    // The map screen: resets the emulated PC and draws the frame, the keys
    // and the boundary on it; the parameters and the map energy are those
    // of the model's records, which must not change until the picture is
    // encoded.
    MapPicture(const poincare::MapWindow& window, Boundary boundary);
    // The map alone on black, the window filling the whole picture of
    // width x height, the boundary if asked for.
    MapPicture(const poincare::MapWindow& window, Boundary boundary, int width, int height);

    // Draws crossings of orbit number (from 0) over what is drawn, each as
    // the map run draws it, or as one pixel in its orbit's colour on the
    // plain map.
    void Plot(int orbit, std::span<const model::PendulumState> crossings);

    // The plain map; null for the screen, which is on the emulated PC.
    const Canvas* Plain() const { return plain_ ? &*plain_ : nullptr; }

    // The picture as a PNG with the text chunks into an opened save, which
    // the caller commits; false when it cannot be encoded.
    [[nodiscard]] bool Encode(platform::SaveFile& file, std::span<const platform::video::PngText> texts) const;

private:
    poincare::MapWindow window_;
    std::optional<Canvas> plain_;
};

}  // namespace batch
