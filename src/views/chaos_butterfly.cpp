// "Butterfly Effect": pendulums started almost alike in the large picture,
// each in its automatic orbit colour; a strip chart of the log10 of their
// largest separation in phase space against time in the picture box; and
// the two Lyapunov estimates above the key legend, Benettin's with its
// spread over the pendulums.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "draw/world_draw.h"
#include "model/lyapunov.h"
#include "platform/language/language.h"
#include "views/chaos_picture.h"
#include "views/chaos_views.h"
#include "views/layouts.h"

namespace views {
namespace {

// The chart's outline; the curve runs inside it, a column per 0.1 s from
// left to right, and wraps around with the columns ahead cleared.
constexpr int kChartLeft = 484, kChartTop = 18, kChartRight = 636, kChartBottom = 130;
constexpr int kChartColumns = kChartRight - kChartLeft - 1;
constexpr double kSecondsPerColumn = 0.1;
constexpr int kClearAhead = 10;
constexpr double kChartTopValue = 2.0;  // log10 at the top; saturated separations are a few units

struct ButterflyPicture {
    PictureWindow window;
    std::array<PendulumPixels, model::kMaxPendulums> drawn{};
    double bottomValue = -8.0;  // log10 at the bottom of the chart
    int column = -1;            // the chart column drawn last
    bool hasPoint = false;
    draw::Pixel lastPoint;
    ReadoutLines readouts;
};

ButterflyPicture butterfly;

// Two decades below the spread, so the start of the curve shows.
double ChartBottomValue(double spread) {
    const double value = std::floor(std::log10(spread)) - 2.0;
    if (!std::isfinite(value)) {
        return -8.0;
    }
    return std::clamp(value, -16.0, kChartTopValue - 3.0);
}

void ClearChartColumn(int column) {
    const int x = kChartLeft + 1 + column;
    draw::DrawLine(x, kChartTop + 1, x, kChartBottom - 1, kBackground);
}

void PlotSeparation(const model::LyapunovRun& run) {
    ButterflyPicture& b = butterfly;
    const double elapsed = run.pendulums[0].t - run.startTime;
    if (!(elapsed >= 0.0 && std::isfinite(elapsed))) {
        return;
    }
    const int column = int(std::fmod(std::floor(elapsed / kSecondsPerColumn), double(kChartColumns)));
    const bool wrapped = column < b.column;
    if (column != b.column) {
        // Every column entered clears the one ahead of it.
        int c = b.column;
        do {
            c = (c + 1) % kChartColumns;
            ClearChartColumn((c + kClearAhead) % kChartColumns);
        } while (c != column);
        b.column = column;
    }
    const double value = std::log10(run.separation);
    if (std::isnan(value)) {
        b.hasPoint = false;
        return;
    }
    const double top = kChartTop + 1, bottom = kChartBottom - 1;
    const double y =
        std::clamp(top + (kChartTopValue - value) / (kChartTopValue - b.bottomValue) * (bottom - top), top, bottom);
    const draw::Pixel point{kChartLeft + 1 + column, int(std::lround(y))};
    if (b.hasPoint && !wrapped) {
        draw::DrawLine(b.lastPoint.x, b.lastPoint.y, point.x, point.y, colour::kRed);
    } else {
        draw::DrawPoint(point.x, point.y, colour::kRed);
    }
    b.lastPoint = point;
    b.hasPoint = true;
}

// The estimates after their labels, "---" while there are none, with the
// decimals the uncertainty of Benettin's estimate gives: "0.95 \xF1 0.04"
// (the code page's plus-minus sign), in 1/s as the heading says. At most
// kMostDecimals, and fewer where the line would leave the panel. Written
// into buffers, so the step allocates nothing.
constexpr int kMostDecimals = 3;
constexpr int kPanelColumns = 23;

void ShowLyapunovReadouts(const model::LyapunovRun& run) {
    const double slope = model::SlopeEstimate(run);
    const double benettin = model::BenettinEstimate(run);
    const double uncertainty = model::BenettinUncertainty(run);
    int decimals = std::min(model::EstimateDecimals(uncertainty), kMostDecimals);
    // Padded to the nine characters of " Benettin".
    const std::string_view slopeLabel = platform::language::Text(platform::language::TextId::EstimateSlope);
    const int labelLength = int(slopeLabel.size());
    char text[64];
    if (std::isfinite(benettin) && std::isfinite(uncertainty)) {
        for (;;) {
            const int length =
                std::snprintf(text, sizeof text, " Benettin %.*f \xF1 %.*f", decimals, benettin, decimals, uncertainty);
            if (length <= kPanelColumns || decimals == 0) {
                break;
            }
            --decimals;
        }
    } else {
        std::snprintf(text, sizeof text, " Benettin ---");
    }
    butterfly.readouts.Show(kPanelLeft, 202, text);
    if (std::isfinite(slope)) {
        std::snprintf(text, sizeof text, "%-9.*s %.*f", labelLength, slopeLabel.data(), decimals, slope);
    } else {
        std::snprintf(text, sizeof text, "%-9.*s ---", labelLength, slopeLabel.data());
    }
    butterfly.readouts.Show(kPanelLeft, 192, text);
}

}  // namespace

void StartButterfly(const model::MotionModel& motion) {
    const model::ButterflySettings& settings = model::butterflySettings;
    model::StartLyapunovRun(butterflyRun, motion, model::slotState[1], settings.count, settings.spread);
    butterfly.column = -1;
    butterfly.hasPoint = false;
}

void DrawButterflyFrame() {
    ButterflyPicture& b = butterfly;
    b.window = ComputePictureWindow();
    b.drawn = {};
    b.bottomValue = ChartBottomValue(model::butterflySettings.spread);
    b.hasPoint = false;
    b.readouts.Forget();
    DrawPivot(b.window);

    draw::DrawText(455, 12, platform::language::Text(platform::language::TextId::ChartSeparation), colour::kBlack);
    draw::DrawRectangle(kChartLeft, kChartTop, kChartRight, kChartBottom, colour::kBlack);
    draw::DrawText(456, kChartTop + 5, FixedText(kChartTopValue, 3, 0), colour::kBlack);
    draw::DrawText(456, kChartBottom, FixedText(b.bottomValue, 3, 0), colour::kBlack);
    draw::DrawText(476, 140, platform::language::Text(platform::language::TextId::ChartTime), colour::kBlack);

    draw::DrawText(kPanelLeft, 180, platform::language::Text(platform::language::TextId::LyapunovTitle),
                   colour::kBlack);
    draw::DrawText(kPanelLeft, 214,
                   platform::language::Text(
                       platform::language::TextId::ButterflyCount,
                       {std::to_string(butterflyRun.count), ScientificText(model::butterflySettings.spread, 10)}),
                   colour::kBlack);
    ShowLyapunovReadouts(butterflyRun);
}

void ButterflyStep() {
    ButterflyPicture& b = butterfly;
    model::LyapunovRun& run = butterflyRun;
    for (const PendulumPixels& drawn : b.drawn) {
        DrawPendulumPixels(drawn, kPictureBackground, kPictureBackground);
    }
    DrawPivot(b.window);
    // The first pendulum on top.
    for (int k = run.count - 1; k >= 0; --k) {
        const size_t i = size_t(k);
        b.drawn[i] = PlacePendulum(b.window, run.pendulums[i]);
        const int16_t colour = model::poincareSettings.orbitColours[k + 1];
        DrawPendulumPixels(b.drawn[i], colour, colour);
    }
    model::StepLyapunovRun(run);
    model::slotNext[1] = run.pendulums[0];
    PlotSeparation(run);
    ShowLyapunovReadouts(run);
}

}  // namespace views
