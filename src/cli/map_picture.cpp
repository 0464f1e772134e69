// Drawing and writing the picture of a computed map.
#include "cli/map_picture.h"

#include <cmath>
#include <numbers>

#include "app/program_state.h"
#include "draw/world_draw.h"
#include "graphics/graphics_start.h"
#include "model/equations.h"
#include "platform/machine.h"
#include "platform/video/png_file.h"
#include "platform/video/video.h"
#include "poincare/initial_conditions.h"
#include "poincare/map_runs.h"
#include "views/layouts.h"

namespace cli {

// Builds the picture of a map in one of two modes and encodes it as a PNG. Without a size,
// construction resets the program state and draws the map screen on the emulated machine, so Plot
// adds to that shared screen and Encode renders what it holds at the call. With a size, everything
// goes to the object's own canvas, and whether plain_ is set tells Plot and Encode which mode
// applies. Orbit numbers count from 1 here: 10 gives colour 10 and 11 gives 1 again.
int OrbitColourIndex(int orbit) { return (orbit - 1) % 10 + 1; }

namespace {

// Masking to the low four bits keeps the index within 16 palette entries, so colour 17 reads entry
// 1.
draw::Rgb ScreenColour(int16_t colour) {
    const platform::video::Rgb c =
        platform::video::ColourOf6Bit(platform::video::kDefaultPalette[size_t(colour) & 15u]);
    return {c.r, c.g, c.b};
}

// The pixel of the plain map at (phi in degrees, dphi/dt), if inside.
void PlotPlain(draw::Canvas& canvas, const poincare::MapWindow& window, double phiDeg, double phiDot,
               draw::Rgb colour) {
    const int width = canvas.Width();
    const int height = canvas.Height();
    // Scaling by width - 1 puts xMin on the first column and xMax on the last: a window of 0 to
    // 360 degrees on 361 columns puts 90 at column 90. Rows count downwards, so y is measured from
    // yMax.
    const double x = (phiDeg - window.xMin) / (window.xMax - window.xMin) * (width - 1);
    const double y = (window.yMax - phiDot) / (window.yMax - window.yMin) * (height - 1);
    // Tested before the conversion to int, so a point far outside, or a NaN, for which the
    // comparisons are false, is dropped.
    if (x >= -0.5 && y >= -0.5 && x < width - 0.5 && y < height - 0.5) {
        canvas.Pixel(int(std::lround(x)), int(std::lround(y)), colour);
    }
}

}  // namespace

MapPicture::MapPicture(const poincare::MapWindow& window, Boundary boundary) : window_(window) {
    app::ResetProgramState(app::Keep::Settings);
    platform::ResetMachine();
    // The picture is always the 640 x 350 screen the layout is made for,
    // whatever graphics driver the environment asks the program for.
    graphics::graphicsStart.driverFromEnvironment = false;
    draw::SetWorldWindow(0, 639, 0, 349);

    // The screen of a map computed as a whole: the map view with the keys
    // of the run to file.
    model::runFlags.view = model::ViewMode::PoincareMap;
    model::poincareSettings.saveToFile = true;
    poincare::MakeMapAxisLabels(window);
    views::SetViewTexts();
    graphics::OpenGraphics();
    views::DrawFrame();

    if (boundary == Boundary::Drawn) {
        poincare::DrawSectionBoundary(window);
    }
}

MapPicture::MapPicture(const poincare::MapWindow& window, Boundary boundary, int width, int height)
    : window_(window), plain_(std::in_place, width, height, draw::Rgb{}) {
    if (boundary == Boundary::Drawn) {
        const draw::Rgb colour = ScreenColour(poincare::kBoundaryColour);
        for (int i = 0; i < width; ++i) {
            // One sample per column, ends included: from -180 to 180 on 5 columns, i = 1 gives
            // -90. The max avoids dividing by zero for a single column.
            const double phiDeg = window.xMin + (window.xMax - window.xMin) * i / std::max(width - 1, 1);
            const double w = poincare::BoundaryVelocity(phiDeg * std::numbers::pi / 180.0);
            PlotPlain(*plain_, window, phiDeg, w, colour);
            PlotPlain(*plain_, window, phiDeg, -w, colour);
        }
    }
}

void MapPicture::Plot(int orbit, std::span<const model::PendulumState> crossings) {
    // The orbit counts from 0 here, hence the 1 added: orbits 0 and 10 share a colour.
    const int16_t colour = poincare::OrbitColour(OrbitColourIndex(orbit + 1));
    if (!plain_) {
        for (const model::PendulumState& crossing : crossings) {
            poincare::PlotSectionPoint(crossing, window_, colour);
        }
        return;
    }
    const draw::Rgb rgb = ScreenColour(colour);
    for (const model::PendulumState& crossing : crossings) {
        // States hold phi in radians, the window in degrees.
        PlotPlain(*plain_, window_, crossing.phi * 180.0 / std::numbers::pi, crossing.phiDot, rgb);
    }
}

bool MapPicture::Encode(platform::SaveFile& file, std::span<const platform::video::PngText> texts) const {
    if (plain_) {
        return platform::video::EncodePng(file, plain_->Picture(), texts);
    }
    platform::video::Picture picture;
    platform::video::Render(picture, platform::video::BlinkPhase{});
    return platform::video::EncodePng(file, picture, texts);
}

}  // namespace cli
