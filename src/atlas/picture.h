// The picture of an atlas: the grid as an image in a perceptually uniform
// colour ramp, the axes labelled in degrees, a colour bar with its scale
// and, for the flip measure, keys for the cells that did not or cannot flip.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "atlas/cells.h"
#include "draw/canvas.h"

namespace atlas {

// The colour ramp from dark (0) to light (1): lightness rises evenly in the
// Oklab colour space while the hue turns from violet through teal to yellow,
// so equal steps of the value look like equal steps of colour.
draw::Rgb RampColour(double fraction);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The smallest picture the labels fit in.
inline constexpr PictureSize kSmallestPicture{256, 200};

// The grid at least 384 pixels on its longer side, with the margins.
PictureSize DefaultPictureSize(const Grid& grid);

// The labelled angles of an axis from low to high degrees: multiples of 15,
// 30, 45, 90 or 180 degrees, or of whole turns over wide ranges; at most 20,
// or the two ends.
std::vector<double> AngleTicks(double low, double high);

// The picture of an atlas, drawn a band of rows at a time from the values,
// which it reads but does not hold: values holds grid.height rows of
// grid.width cells, row 0 the smallest psi0; the picture shows psi0 growing
// upwards.
class AtlasPicture {
public:
    AtlasPicture(const Grid& grid, Measure measure, double duration, std::span<const double> values, PictureSize size);
    PictureSize Size() const { return size_; }
    // Rows top to top + rows - 1 of the picture.
    draw::Canvas Band(int top, int rows) const;

private:
    Grid grid_;
    Measure measure_;
    std::span<const double> values_;
    PictureSize size_;
    double low_ = 0.0;  // the values at the ends of the colour bar
    double high_ = 0.0;
};

// The whole picture at once.
draw::Canvas DrawAtlasPicture(const Grid& grid, Measure measure, double duration, std::span<const double> values,
                              PictureSize size);

}  // namespace atlas
