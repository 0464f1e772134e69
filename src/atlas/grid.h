// The grid of the chaos atlas: cells of starting angles (phi0, psi0) in
// degrees, both velocities zero, each cell started at its centre.
#pragma once

namespace atlas {

// width x height cells over the angle ranges (degrees). Row 0 has the
// smallest psi0, column 0 the smallest phi0.
struct Grid {
    int width = 512;
    int height = 512;
    double phiMin = -180.0;
    double phiMax = 180.0;
    double psiMin = -180.0;
    double psiMax = 180.0;

    double PhiDeg(int column) const { return phiMin + (column + 0.5) * (phiMax - phiMin) / width; }
    double PsiDeg(int row) const { return psiMin + (row + 0.5) * (psiMax - psiMin) / height; }
    long Cells() const { return long(width) * long(height); }
};

}  // namespace atlas
