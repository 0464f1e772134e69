// Composition of affine maps.
#include "draw/affine_map.h"

#include <cstddef>

namespace draw {
namespace {

// One row of the product: the coefficients of a's row applied to b's rows,
// summed into a zero start value, then a's offset added.
std::array<double, 3> ComposeRow(const std::array<double, 3>& rowA, const AffineMap& b) {
    std::array<double, 3> row{};
    for (std::size_t s = 0; s < 3; ++s) {
        double sum = 0.0;
        sum += rowA[1] * b.x[s];
        sum += rowA[2] * b.y[s];
        row[s] = sum;
    }
    row[0] += rowA[0];
    return row;
}

}  // namespace

AffineMap Compose(AffineMap a, AffineMap b) { return AffineMap{ComposeRow(a.x, b), ComposeRow(a.y, b)}; }

}  // namespace draw
