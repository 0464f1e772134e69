// An affine map of the plane, stored as two rows of three doubles: row x
// gives the new x, row y the new y, each as (offset, coefficient of x,
// coefficient of y):
//   x' = x[0] + x[1] * x + x[2] * y,   y' = y[0] + y[1] * x + y[2] * y.
#pragma once

#include <array>

namespace draw {

struct AffineMap {
    std::array<double, 3> x{0.0, 1.0, 0.0};
    std::array<double, 3> y{0.0, 0.0, 1.0};

    friend bool operator==(const AffineMap&, const AffineMap&) = default;
};

// The map that applies b first and a after it. The inputs are taken by
// value, so the result may be assigned to either of them.
AffineMap Compose(AffineMap a, AffineMap b);

}  // namespace draw
