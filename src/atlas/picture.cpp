// Drawing the picture of an atlas.
#include "atlas/picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "model/trig.h"

namespace atlas {

namespace {

constexpr draw::Rgb kBackground{255, 255, 255};
constexpr draw::Rgb kInk{0, 0, 0};
constexpr draw::Rgb kNoFlipColour{0, 0, 0};
constexpr draw::Rgb kCannotFlipColour{170, 170, 170};

// Margins around the map: tick labels and axis names left and below, the
// colour bar and its keys on the right.
constexpr int kLeft = 56;
constexpr int kTop = 24;
constexpr int kRight = 136;
constexpr int kBottom = 40;

struct LinearRgb {
    double r, g, b;
};

// Oklab to linear sRGB.
LinearRgb FromOklab(double l, double a, double b) {
    const double l1 = l + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = l - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = l - 0.0894841775 * a - 1.2914855480 * b;
    const double l3 = l1 * l1 * l1;
    const double m3 = m1 * m1 * m1;
    const double s3 = s1 * s1 * s1;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

bool InGamut(const LinearRgb& c) {
    return c.r >= 0.0 && c.r <= 1.0 && c.g >= 0.0 && c.g <= 1.0 && c.b >= 0.0 && c.b <= 1.0;
}

std::uint8_t Encoded(double linear) {
    const double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

// The ramp at 256 points. Where the wanted chroma leaves the sRGB gamut it
// is reduced until the colour fits, which keeps the lightness exact.
std::array<draw::Rgb, 256> MakeRamp() {
    std::array<draw::Rgb, 256> ramp;
    for (size_t i = 0; i < ramp.size(); ++i) {
        const double t = double(i) / 255.0;
        const double lightness = 0.25 + 0.68 * t;
        const double hue = (290.0 - 190.0 * t) * std::numbers::pi / 180.0;
        double chroma = 0.09 + 0.05 * model::Sin(std::numbers::pi * t);
        LinearRgb c = FromOklab(lightness, chroma * model::Cos(hue), chroma * model::Sin(hue));
        while (!InGamut(c) && chroma > 0.0) {
            chroma -= 0.002;
            c = FromOklab(lightness, chroma * model::Cos(hue), chroma * model::Sin(hue));
        }
        ramp[i] = {Encoded(c.r), Encoded(c.g), Encoded(c.b)};
    }
    return ramp;
}

// How values map to the bar: the position 0 (bottom) to 1 (top) of a value,
// and the ramp's colour of a position.
struct Scale {
    Measure measure = Measure::Flip;
    double low = 0.0;
    double high = 1.0;

    double Position(double value) const {
        const double p =
            measure == Measure::Flip ? std::log(value / low) / std::log(high / low) : (value - low) / (high - low);
        return std::clamp(p, 0.0, 1.0);
    }
    double ValueAt(double position) const {
        return measure == Measure::Flip ? low * std::pow(high / low, position) : low + (high - low) * position;
    }
    // Quick flips are light, slow ones dark; large exponents are light.
    draw::Rgb Colour(double position) const { return RampColour(measure == Measure::Flip ? 1.0 - position : position); }
};

Scale ScaleOf(Measure measure, double duration, std::span<const double> values) {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const double v : values) {
        if (std::isfinite(v)) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    Scale scale{measure, low, high};
    if (measure == Measure::Flip) {
        // From the quickest flip to the duration, in decades.
        scale.high = duration;
        if (!(low < duration)) {
            scale.low = duration / 10.0;
        }
    } else {
        scale.low = std::min(low, 0.0);
        if (!std::isfinite(high) || !(high > scale.low)) {
            scale.high = scale.low + 1.0;
        }
    }
    return scale;
}

std::string Label(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value == 0.0 ? 0.0 : value);
    return text;
}

// More ticks than this on an axis means a step below the resolution of
// its values.
constexpr double kMaxTicks = 20.0;

// The multiples of step between low and high, or both ends when there are
// none or too many.
std::vector<double> Multiples(double low, double high, double step) {
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    // From 2^52 on, first + 1 need not be a whole number apart from first.
    if (!std::isfinite(step) || !(std::abs(first) < 0x1p52) || !(std::abs(last) < 0x1p52) || !(last >= first) ||
        !(last - first < kMaxTicks)) {
        return {low, high};
    }
    std::vector<double> ticks;
    for (int k = 0; k <= int(last - first); ++k) {
        ticks.push_back((first + k) * step);
    }
    return ticks;
}

// The smallest of 1, 2 or 5 times a power of ten that is not below raw.
double RoundStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= raw) {
            break;
        }
    }
    return step;
}

// Round values between low and high, about count of them: multiples of
// 1, 2 or 5 times a power of ten.
std::vector<double> Ticks(double low, double high, int count) {
    return Multiples(low, high, RoundStep((high - low) / count));
}

// Where value lies between low and high, from 0 to 1; halved first, so that
// a range wider than the largest double does not overflow.
double Fraction(double value, double low, double high) { return (value / 2 - low / 2) / (high / 2 - low / 2); }

// The powers of ten between low and high, or both ends when there are
// fewer than two.
std::vector<double> DecadeTicks(double low, double high) {
    std::vector<double> ticks;
    for (double e = std::ceil(std::log10(low) - 1e-9); e <= std::log10(high) + 1e-9; e += 1.0) {
        ticks.push_back(std::pow(10.0, e));
    }
    if (ticks.size() < 2) {
        ticks = {low, high};
    }
    return ticks;
}

draw::Rgb CellColour(const Scale& scale, double value) {
    if (std::isnan(value)) {
        return kCannotFlipColour;
    }
    if (scale.measure == Measure::Flip && std::isinf(value)) {
        return kNoFlipColour;
    }
    if (!std::isfinite(value)) {
        return kCannotFlipColour;
    }
    return scale.Colour(scale.Position(value));
}

}  // namespace

std::vector<double> AngleTicks(double low, double high) {
    const double raw = (high / 2 - low / 2) / 2;  // a quarter of the range
    if (raw < 10.0) {
        return Ticks(low, high, 4);
    }
    for (const double candidate : {15.0, 30.0, 45.0, 90.0, 180.0}) {
        if (candidate >= raw) {
            return Multiples(low, high, candidate);
        }
    }
    // Wider ranges: whole turns, 1, 2 or 5 times a power of ten of them.
    return Multiples(low, high, 360.0 * RoundStep(raw / 360.0));
}

draw::Rgb RampColour(double fraction) {
    static const std::array<draw::Rgb, 256> ramp = MakeRamp();
    return ramp[size_t(std::lround(std::clamp(fraction, 0.0, 1.0) * 255.0))];
}

PictureSize DefaultPictureSize(const Grid& grid) {
    const int longer = std::max(grid.width, grid.height);
    const int factor = std::max(1, (384 + longer - 1) / longer);
    const int mapWidth = grid.width * factor;
    const int mapHeight = std::max(grid.height * factor, kSmallestPicture.height - kTop - kBottom);
    return {std::max(mapWidth + kLeft + kRight, kSmallestPicture.width), mapHeight + kTop + kBottom};
}

AtlasPicture::AtlasPicture(const Grid& grid, Measure measure, double duration, std::span<const double> values,
                           PictureSize size)
    : grid_(grid), measure_(measure), values_(values), size_(size) {
    const Scale scale = ScaleOf(measure, duration, values);
    low_ = scale.low;
    high_ = scale.high;
}

draw::Canvas AtlasPicture::Band(int top, int rows) const {
    const Grid& grid = grid_;
    const Measure measure = measure_;
    const std::span<const double> values = values_;
    const Scale scale{measure, low_, high_};
    draw::Canvas canvas(size_.width, size_.height, kBackground, top, rows);
    const int mapWidth = size_.width - kLeft - kRight;
    const int mapHeight = size_.height - kTop - kBottom;

    // The map, each pixel the cell under its centre; psi0 grows upwards.
    for (int y = std::max(0, top - kTop); y < std::min(mapHeight, top + rows - kTop); ++y) {
        const int row = grid.height - 1 - int((long(y) * grid.height) / mapHeight);
        for (int x = 0; x < mapWidth; ++x) {
            const int column = int((long(x) * grid.width) / mapWidth);
            const double value = values[size_t(row) * size_t(grid.width) + size_t(column)];
            canvas.Pixel(kLeft + x, kTop + y, CellColour(scale, value));
        }
    }
    canvas.Fill(kLeft - 1, kTop - 1, mapWidth + 2, 1, kInk);
    canvas.Fill(kLeft - 1, kTop + mapHeight, mapWidth + 2, 1, kInk);
    canvas.Fill(kLeft - 1, kTop - 1, 1, mapHeight + 2, kInk);
    canvas.Fill(kLeft + mapWidth, kTop - 1, 1, mapHeight + 2, kInk);

    // The axes: ticks at round angles, labelled, and the names.
    for (const double phi : AngleTicks(grid.phiMin, grid.phiMax)) {
        const int x = kLeft + int(std::lround(Fraction(phi, grid.phiMin, grid.phiMax) * (mapWidth - 1)));
        canvas.Fill(x, kTop + mapHeight + 1, 1, 4, kInk);
        const std::string label = Label(phi);
        canvas.Text(x - draw::Canvas::TextWidth(label) / 2, kTop + mapHeight + 7, label, kInk);
    }
    const std::string phiName = "phi0 (deg)";
    canvas.Text(kLeft + (mapWidth - draw::Canvas::TextWidth(phiName)) / 2, kTop + mapHeight + 22, phiName, kInk);
    for (const double psi : AngleTicks(grid.psiMin, grid.psiMax)) {
        const int y =
            kTop + mapHeight - 1 - int(std::lround(Fraction(psi, grid.psiMin, grid.psiMax) * (mapHeight - 1)));
        canvas.Fill(kLeft - 5, y, 4, 1, kInk);
        const std::string label = Label(psi);
        canvas.Text(kLeft - 7 - draw::Canvas::TextWidth(label), y - 4, label, kInk);
    }
    canvas.Text(4, 8, "psi0 (deg)", kInk);

    // The colour bar, its scale and its name.
    const int barLeft = kLeft + mapWidth + 16;
    const int barTop = kTop + 4;
    const int barHeight = mapHeight - (measure == Measure::Flip ? 44 : 4);
    for (int y = 0; y < barHeight; ++y) {
        canvas.Fill(barLeft, barTop + y, 14, 1, scale.Colour(1.0 - double(y) / double(barHeight - 1)));
    }
    const std::vector<double> barTicks =
        measure == Measure::Flip ? DecadeTicks(scale.low, scale.high) : Ticks(scale.low, scale.high, 4);
    for (const double value : barTicks) {
        const int y = barTop + barHeight - 1 - int(std::lround(scale.Position(value) * (barHeight - 1)));
        canvas.Fill(barLeft + 14, y, 4, 1, kInk);
        canvas.Text(barLeft + 21, y - 4, Label(value), kInk);
    }
    canvas.Text(barLeft, 8, measure == Measure::Flip ? "flip (s)" : "Lyapunov (1/s)", kInk);
    if (measure == Measure::Flip) {
        const int keyTop = barTop + barHeight + 12;
        canvas.Fill(barLeft, keyTop, 14, 10, kNoFlipColour);
        canvas.Text(barLeft + 20, keyTop + 1, "no flip", kInk);
        canvas.Fill(barLeft, keyTop + 16, 14, 10, kCannotFlipColour);
        canvas.Text(barLeft + 20, keyTop + 17, "can't flip", kInk);
    }
    return canvas;
}

draw::Canvas DrawAtlasPicture(const Grid& grid, Measure measure, double duration, std::span<const double> values,
                              PictureSize size) {
    return AtlasPicture(grid, measure, duration, values, size).Band(0, size.height);
}

}  // namespace atlas
