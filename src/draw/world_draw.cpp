// World-coordinate drawing primitives over the graphics library.
#include "draw/world_draw.h"

#include <cmath>

#include "platform/console/console.h"
#include "platform/graph/graph.h"
#include "platform/short_string.h"

namespace draw {

// Draws in world coordinates by turning each point into a pixel and calling the graphics library.
// The drawing primitives select their colour first, then map their points through
// worldDraw.screenMap. All of them share the global worldDraw: SetWorldWindow rewrites its maps
// and SelectColor its cached colour, so a new window affects only what is drawn afterwards.
void ResetWorldDraw() { worldDraw = {}; }

namespace {

namespace graph = platform::graph;

// The raw colour argument is compared with the reduced cached colour, so
// colours beyond 16 are selected again on every call.
void UseColour(int16_t colour) {
    // After colour 20 the cache holds 4, so a second 20 is selected again while a following 4 is
    // not.
    if (colour != int16_t(worldDraw.currentColour)) {
        SelectColor(colour);
    }
}

void Text(double x, double y, std::string_view text, int16_t colour, graph::TextDirection direction) {
    UseColour(colour);
    const Pixel p = WorldToScreen(x, y);
    const platform::ShortString<255> copy = text;
    graph::SetTextJustify(graph::HorizJustify::Left, graph::VertJustify::Bottom);
    graph::SetTextStyle(graph::Font::Default, direction, 1);
    graph::OutTextXY(p.x, p.y, copy.view());
}

}  // namespace

int16_t ToPixel(double value) {
    // The default rounding mode rounds to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails every comparison, ends here too. It
    // must precede the cast, which is undefined for values outside 16 bits. Rounding comes first:
    // 32767.4 passes as 32767.
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        return -32768;
    }
    return int16_t(rounded);
}

void SelectColor(int16_t colour) {
    uint16_t k = uint16_t(colour);
    if (k != 0) {
        // 16 stays 16 and 17 becomes 1; -1 arrives as 65535 and becomes 15.
        k = uint16_t((k - 1) % kColourCount + 1);
    }
    graph::SetColor(k);
    graph::SetFillStyle(graph::FillStyle::Solid, k);
    worldDraw.currentColour = k;
}

// Only the offsets and the diagonal of the screen map are used: it has no
// rotation or shear.
Pixel WorldToScreen(double x, double y) {
    const AffineMap& m = worldDraw.screenMap;
    return {ToPixel(x * m.x[1] + m.x[0]), ToPixel(y * m.y[2] + m.y[0])};
}

void SetWorldWindow(double xMin, double xMax, double yMin, double yMax) {
    WorldDraw& w = worldDraw;
    w.xMin = xMin;
    w.xMax = xMax;
    w.yMin = yMin;
    w.yMax = yMax;
    const double sx = 1.0 / (xMax - xMin);
    const double sy = 1.0 / (yMax - yMin);
    // For a window from 100 to 300 the scale is 0.005 and the offset -0.5, so x = 100 gives 0 and
    // x = 300 gives 1, which the viewport stretches to pixel 639. Reversed limits make the scale
    // negative and mirror the picture.
    w.normalisation = AffineMap{{-xMin * sx, sx, 0.0}, {-yMin * sy, 0.0, sy}};
    w.screenMap = Compose(kViewport, w.normalisation);
}

void DrawLine(double x1, double y1, double x2, double y2, int16_t colour) {
    UseColour(colour);
    const Pixel a = WorldToScreen(x1, y1);
    const Pixel b = WorldToScreen(x2, y2);
    graph::Line(a.x, a.y, b.x, b.y);
}

void DrawPoint(double x, double y, int16_t colour) {
    UseColour(colour);
    const Pixel p = WorldToScreen(x, y);
    graph::PutPixel(p.x, p.y, worldDraw.currentColour);
}

void FillBar(double x1, double y1, double x2, double y2, int16_t colour) {
    UseColour(colour);
    const Pixel a = WorldToScreen(x1, y1);
    const Pixel b = WorldToScreen(x2, y2);
    graph::Bar(a.x, a.y, b.x, b.y);
}

void DrawRectangle(double x1, double y1, double x2, double y2, int16_t colour) {
    UseColour(colour);
    const Pixel a = WorldToScreen(x1, y1);
    const Pixel b = WorldToScreen(x2, y2);
    graph::Rectangle(a.x, a.y, b.x, b.y);
}

void DrawCircle(double x, double y, double r, int16_t colour) {
    UseColour(colour);
    const Pixel centre = WorldToScreen(x, y);
    graph::Circle(centre.x, centre.y, ToPixel(worldDraw.screenMap.x[1] * r));
}

void FillArea(double x, double y, int16_t fillColour, int16_t borderColour) {
    // The border colour is selected only to get its reduced number. The fill colour must come
    // second, because the flood fill paints with the fill style set last.
    SelectColor(borderColour);
    const uint16_t border = worldDraw.currentColour;
    SelectColor(fillColour);
    const Pixel p = WorldToScreen(x, y);
    graph::FloodFill(p.x, p.y, border);
}

void DrawText(double x, double y, std::string_view text, int16_t colour) {
    Text(x, y, text, colour, graph::TextDirection::Horizontal);
}

void DrawTextVertical(double x, double y, std::string_view text, int16_t colour) {
    Text(x, y, text, colour, graph::TextDirection::Vertical);
}

void ClearScreen() { platform::console::ClrScr(); }

void SetDottedLines() { graph::SetLineStyle(graph::LineStyle::Dotted, 0, graph::LineThickness::Normal); }

}  // namespace draw
