// The large pendulum picture of the chaos views, and the dispatch of the
// chaos views' run steps.
#include "views/chaos_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/trig.h"
#include "platform/graph/graph.h"
#include "views/chaos_views.h"
#include "views/layouts.h"

namespace views {
namespace {

namespace graph = platform::graph;

// The midpoint of the picture's edges: (11 + 449) / 2 = 230 and (10 + 324) / 2 = 167.
constexpr int kPivotX = 230, kPivotY = 167;  // the middle of the plot frame
// Used as a radius in horizontal pixels: a disc of 8 is 17 pixels wide in its middle row.
constexpr int kLargestBob = 8;               // pixels across, of the heavier bob
constexpr int kSmallestBob = 2;
constexpr double kMargin = 0.95;  // of the room left for the rods

// The factor that turns a count of horizontal pixels into the count of vertical pixels of the same
// length on the screen.
double VerticalPerHorizontal() {
    int xAsp = 0, yAsp = 0;
    graph::GetAspectRatio(xAsp, yAsp);
    return double(xAsp) / double(yAsp);
}

// The bob radii grow with the cube root of the masses, as the size of equal
// spheres of one material does; the heavier bob has the largest radius.
int BobRadius(double mass, double heavier) {
    const double ratio = mass / heavier;
    // Written as a negation so that NaN is caught too, as from 0 / 0 when both masses are zero.
    if (!(ratio > 0.0)) {
        return kSmallestBob;
    }
    // Masses 1 and 8 give a ratio of 0.125, cube root 0.5, so radius 4; a ratio of 0.001 would
    // round to 1 and is raised to 2.
    return std::max(kSmallestBob, int(std::lround(kLargestBob * std::cbrt(std::min(ratio, 1.0)))));
}

bool Inside(draw::Pixel p, int radius) {
    return p.x - radius >= kPictureLeft && p.x + radius <= kPictureRight && p.y - radius >= kPictureTop &&
           p.y + radius <= kPictureBottom;
}

// A disc as rows of pixels; round on the 4:3 screen like a circle.
void FillDisc(draw::Pixel centre, int radius, double aspect) {
    // With an aspect of 0.75, radius 8 gives 6 rows either side of the centre; the row at dy = 3
    // has f = 0.5 and half width 7.
    const int rows = int(std::lround(radius * aspect));
    for (int dy = -rows; dy <= rows; ++dy) {
        const double f = rows > 0 ? double(dy) / double(rows) : 0.0;
        const int half = int(std::lround(radius * std::sqrt(std::max(0.0, 1.0 - f * f))));
        graph::Line(centre.x - half, centre.y + dy, centre.x + half, centre.y + dy);
    }
}

}  // namespace

PictureWindow ComputePictureWindow() {
    const model::PendulumParams& p = model::pendulumParams;
    PictureWindow w;
    const double aspect = VerticalPerHorizontal();
    // Room from the pivot to the nearest edge of the picture, in horizontal
    // pixels, less the largest bob.
    const double room =
        std::min(double(kPivotX - kPictureLeft), double(kPivotY - kPictureTop) / aspect) - kLargestBob - 1;
    const double reach = std::abs(p.l1) + std::abs(p.l2);
    // With an aspect of 0.75 the room is min(219, 209.3) - 9 = 200.3 pixels; a reach of 2 m then
    // gives about 95 pixels per metre.
    const double sx = kMargin * room / reach;
    const double sy = sx * aspect;
    // A reach of zero makes sx infinite and an infinite reach makes it zero; both leave the window
    // invalid.
    w.valid = std::isfinite(sx) && sx > 0.0;
    // The window spans the whole 640 by 350 screen, not just the picture, so that pixel (230, 167)
    // falls on the origin. The top edge gets the negative y, which makes y grow downward.
    w.xMin = (0.0 - kPivotX) / sx;
    w.xMax = (639.0 - kPivotX) / sx;
    w.yMin = (0.0 - kPivotY) / sy;
    w.yMax = (349.0 - kPivotY) / sy;
    const double heavier = std::max(p.m1, p.m2);
    w.bobRadius1 = BobRadius(p.m1, heavier);
    w.bobRadius2 = BobRadius(p.m2, heavier);
    return w;
}

// The window in force is copied before the body replaces it, so nested scopes unwind in reverse
// order.
PictureScope::PictureScope(const PictureWindow& window) : saved_(draw::worldDraw) {
    draw::SetWorldWindow(window.xMin, window.xMax, window.yMin, window.yMax);
}

PictureScope::~PictureScope() { draw::SetWorldWindow(saved_.xMin, saved_.xMax, saved_.yMin, saved_.yMax); }

PendulumPixels PlacePendulum(const PictureWindow& window, const model::PendulumState& s) {
    const model::PendulumParams& p = model::pendulumParams;
    PendulumPixels pixels;
    // Both angles are taken from the downward vertical; psi is not relative to phi, so turning the
    // inner rod merely shifts the outer one.
    const double x1 = p.l1 * model::Sin(s.phi), y1 = p.l1 * model::Cos(s.phi);
    const double x2 = x1 + p.l2 * model::Sin(s.psi), y2 = y1 + p.l2 * model::Cos(s.psi);
    if (!window.valid || !std::isfinite(x2) || !std::isfinite(y2) || !std::isfinite(x1) || !std::isfinite(y1)) {
        return pixels;
    }
    const PictureScope scope(window);
    pixels.pivot = draw::WorldToScreen(0.0, 0.0);
    pixels.bob1 = draw::WorldToScreen(x1, y1);
    pixels.bob2 = draw::WorldToScreen(x2, y2);
    pixels.radius1 = window.bobRadius1;
    pixels.radius2 = window.bobRadius2;
    // The picture is a rectangle that holds the pivot, so once both bobs are inside, the rods are
    // as well, and neither drawing nor erasing touches the frame.
    pixels.drawn = Inside(pixels.bob1, pixels.radius1) && Inside(pixels.bob2, pixels.radius2);
    return pixels;
}

// Erasing relies on getting the same pixels and radii as the drawing did; a default PendulumPixels
// does nothing, which suits the first step after a redraw.
void DrawPendulumPixels(const PendulumPixels& p, int16_t colourInner, int16_t colourOuter) {
    if (!p.drawn) {
        return;
    }
    const double aspect = VerticalPerHorizontal();
    draw::SelectColor(colourInner);
    graph::Line(p.pivot.x, p.pivot.y, p.bob1.x, p.bob1.y);
    FillDisc(p.bob1, p.radius1, aspect);
    draw::SelectColor(colourOuter);
    graph::Line(p.bob1.x, p.bob1.y, p.bob2.x, p.bob2.y);
    FillDisc(p.bob2, p.radius2, aspect);
}

void DrawPivot(const PictureWindow& window) {
    const PictureScope scope(window);
    const draw::Pixel pivot = draw::WorldToScreen(0.0, 0.0);
    draw::SelectColor(14);
    graph::Bar(pivot.x - 2, pivot.y - 1, pivot.x + 2, pivot.y + 1);
}

// The width only pads on the left: -1.234E-05 has 10 characters, so width 12 puts two spaces
// before it, and a longer number is not cut.
std::string ScientificText(double value, int width) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.3E", width, value);
    return text;
}

// A line is known by its exact x and y, so a read-out must keep its position from step to step for
// the comparison to work.
void ReadoutLines::Show(int x, int y, std::string_view text) {
    auto line = std::find_if(shown_.begin(), shown_.end(), [&](const Line& l) { return l.x == x && l.y == y; });
    if (line == shown_.end()) {
        line = shown_.insert(shown_.end(), Line{x, y, {}});
    }
    const std::string block = Blocks(1);
    // Runs over the longer of the two texts, so the tail of a longer old one is blanked: "12.5"
    // after "100.25" keeps the 1, rewrites three cells and clears the last two.
    for (size_t i = 0; i < std::max(text.size(), line->text.size()); ++i) {
        const char now = i < text.size() ? text[i] : ' ';
        const char before = i < line->text.size() ? line->text[i] : ' ';
        // Cells past the old text are painted even for a space, which clears whatever was on the
        // screen there.
        if (now != before || i >= line->text.size()) {
            const double cellX = x + 8.0 * double(i);
            draw::DrawText(cellX, y, block, kBackground);
            draw::DrawText(cellX, y, std::string_view(&now, 1), colour::kBlack);
        }
    }
    line->text = text;
}

bool IsChaosView(model::ViewMode view) {
    return view == model::ViewMode::PendulumMotion || view == model::ViewMode::ButterflyEffect;
}

void StartChaosRun(const model::MotionModel& motion) {
    if (model::runFlags.view == model::ViewMode::ButterflyEffect) {
        StartButterfly(motion);
    }
}

void DrawChaosFrame() {
    // Solid lines whatever an earlier view left set.
    graph::SetLineStyle(graph::LineStyle::Solid, 0xFFFF, graph::LineThickness::Normal);
    // Must come before the view's own frame: DrawMotionFrame forgets the drawn pendulum and the
    // trail, so nothing later would erase their old pixels.
    draw::FillBar(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, kPictureBackground);
    if (model::runFlags.view == model::ViewMode::PendulumMotion) {
        DrawMotionFrame();
    } else {
        DrawButterflyFrame();
    }
}

// Every view other than PendulumMotion ends up in the butterfly branch, so callers need to have
// checked IsChaosView first.
void ChaosStep(const model::MotionModel& motion) {
    if (model::runFlags.view == model::ViewMode::PendulumMotion) {
        MotionStep(motion);
    } else {
        ButterflyStep();
    }
}

}  // namespace views
