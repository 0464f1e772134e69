// The explanation screens. The geometry screen is drawn in screen pixels
// (the world window is the screen): the texts on the left, the pendulum
// hanging from (400, 10) down to the right, and its angles and motions as
// dotted lines and arcs.
#include "app/explanations.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "draw/colours.h"
#include "draw/world_draw.h"
#include "graphics/graphics_start.h"
#include "input/console_keys.h"
#include "input/text_viewer.h"
#include "model/trig.h"
#include "platform/console/console.h"
#include "platform/language/language.h"

namespace app {
namespace {

namespace con = platform::console;

struct PlacedText {
    double x, y;
    std::string_view text;
    int16_t colour;
};

using platform::language::TextId;
namespace colour = draw::colour;

// The words of the screen, in the language of the screens.
struct PlacedWords {
    double x, y;
    TextId text;
    int16_t colour;
};

constexpr PlacedWords kGeometryWords[] = {
    {12, 22, TextId::GeometryTitle, colour::kBlack},    {12, 50, TextId::Geometry1, colour::kBlack},
    {12, 60, TextId::Geometry2, colour::kBlack},        {12, 75, TextId::Geometry3, colour::kBlack},
    {12, 85, TextId::Geometry4, colour::kBlack},        {12, 95, TextId::Geometry5, colour::kBlack},
    {12, 105, TextId::Geometry6, colour::kBlack},       {12, 115, TextId::Geometry7, colour::kBlack},
    {12, 125, TextId::Geometry8, colour::kBlack},       {12, 150, TextId::GeometryImportant, colour::kLightRed},
    {12, 165, TextId::Geometry9, colour::kBlack},       {12, 175, TextId::Geometry10, colour::kBlack},
    {12, 185, TextId::Geometry11, colour::kBlack},      {12, 195, TextId::Geometry12, colour::kBlack},
    {100, 300, TextId::GeometryContinue, colour::kRed},
};

// The names of the quantities, the same in every language.
constexpr PlacedText kGeometryTexts[] = {
    {450, 50, "l1", colour::kBlue},
    {550, 125, "l2", colour::kRed},
    {500, 90, "m1", colour::kBlue},
    {600, 140, "m2", colour::kRed},
    {415, 55, "Phi", colour::kLightBlue},
    {520, 150, "Psi", colour::kLightRed},
    {400, 140, "d(Phi)/dt", colour::kLightBlue},
    {500, 206, "d(Psi)/dt", colour::kLightRed},
};

}  // namespace

void DottedArc(double cx, double cy, double r, double startAngle, double endAngle, int16_t colour) {
    // Without a positive radius and finite angles the loop below would never
    // reach the end angle.
    if (!(r > 0.0) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) {
        return;
    }
    double a = startAngle * std::numbers::pi / 180.0;
    const double e = endAngle * std::numbers::pi / 180.0;
    const double step = 1.0 / r;  // radians: consecutive points about a pixel apart
    do {
        a = a + step;
        draw::DrawPoint(cx + r * model::Cos(a), cy - 0.75 * r * model::Sin(a), colour);
    } while (a < e);
}

void ShowGeometry() {
    graphics::OpenGraphics();
    draw::ClearScreen();
    // The bar reaches below the 350-pixel screen; the library clips it.
    draw::FillBar(0, 0, 639, 399, colour::kLightGrey);
    for (const PlacedWords& t : kGeometryWords) {
        draw::DrawText(t.x, t.y, platform::language::Text(t.text), t.colour);
    }
    for (const PlacedText& t : kGeometryTexts) {
        draw::DrawText(t.x, t.y, t.text, t.colour);
    }
    // The inner rod and bob in blue; the outer rod starts at the rim of the
    // inner bob, and it and its bob are red.
    draw::DrawLine(400, 10, 500, 100, colour::kBlue);
    draw::DrawCircle(500, 100, 10, colour::kBlue);
    draw::FillArea(501, 101, colour::kBlue, colour::kBlue);
    draw::DrawLine(507, 103, 600, 150, colour::kRed);
    draw::DrawCircle(600, 150, 10, colour::kRed);
    draw::FillArea(601, 151, colour::kRed, colour::kRed);
    // Both angles from the downward vertical, and the motion of both bobs.
    draw::SetDottedLines();
    draw::DrawLine(400, 10, 400, 50, colour::kLightBlue);
    DottedArc(400, 10, 40, 270, 310, colour::kLightBlue);
    draw::SetDottedLines();
    draw::DrawLine(500, 108, 500, 150, colour::kLightRed);
    DottedArc(500, 110, 40, 270, 340, colour::kLightRed);
    DottedArc(400, 10, 154, 270, 305, colour::kLightBlue);
    DottedArc(500, 100, 121, 270, 320, colour::kLightRed);
    input::WaitKeyAndFlush();
    graphics::CloseGraphics(graphics::CloseKind::TextMode);
}

void ShowInfoText() {
    con::GotoXY(2, 1);
    // Positions 0 are refused by the console: the viewer keeps the cursor
    // set here for its messages and uses the whole screen, 25 lines at a time.
    input::ViewTextFile(1, 600, 0, 0, 80, 24, 0, colour::kLightGrey, platform::language::DataFileName("ZELTA.INF"));
    con::TextColor(15);
    con::TextBackground(0);
    con::ClrScr();
}

void SetViewerMessages() {
    using platform::language::Text;
    input::viewerMessages.loadingMessage = Text(TextId::DataLoaded);
    input::viewerMessages.tooLargeMessage = Text(TextId::FileTooLarge);
    input::viewerMessages.notFoundMessage = Text(TextId::FileNotFound);
}

}  // namespace app
