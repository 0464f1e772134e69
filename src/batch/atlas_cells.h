// The cells of the chaos atlas: a grid of starting angles (phi0, psi0), both
// velocities zero, and for each cell one number measured along its motion
// under fixed-step Runge-Kutta: the time until a rod first passes its
// upright position, or the largest Lyapunov exponent. A cell's number
// depends only on its start and the settings, never on which thread, lane
// width or process computed it.
#pragma once

#include <limits>
#include <span>

#include "batch/array_run.h"
#include "model/state.h"

namespace batch {
class ProgressBar;
}

namespace batch::atlas {

enum class Measure { Flip, Lyapunov };

// A cell that cannot flip: its energy is below that of either rod upright.
inline constexpr double kCannotFlip = std::numeric_limits<double>::quiet_NaN();
// A cell that did not flip within the duration.
inline constexpr double kNoFlip = std::numeric_limits<double>::infinity();

// The separation of the neighbour motion in the Lyapunov measure, in the
// phase space (phi, psi, phiDot, psiDot) with radians and 1/s, and the time
// between its renormalisations.
inline constexpr double kSeparation = 1e-8;
inline constexpr double kRenormalisationInterval = 0.5;  // s

// The grid: width x height cells over the angle ranges (degrees), each cell
// started at its centre. Row 0 has the smallest psi0, column 0 the
// smallest phi0.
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

struct CellMeasure {
    Measure measure = Measure::Flip;
    double stepSize = 0.003;  // s
    long steps = 0;           // Runge-Kutta steps over the duration
    long renormalisationSteps = 1;
    double flipEnergy = 0.0;  // J, the least energy with a rod upright

    // From the duration, the step size and the model's parameters.
    static CellMeasure For(Measure measure, double duration, double stepSize);
};

// The start of a cell, as a run started from these angles in degrees has it.
model::PendulumState CellStart(double phiDeg, double psiDeg);

// One cell on the scalar path: the model's own Runge-Kutta step. The motion
// coefficients must be computed. A rod has flipped when its angle, never
// wrapped, has left [c - pi, c + pi], c the multiple of 2 pi nearest to its
// start (0 for every start in (-180, 180) degrees).
double FlipTime(const CellMeasure& measure, model::PendulumState start);
double LyapunovExponent(const CellMeasure& measure, model::PendulumState start);

// The multiple of 2 pi nearest to the angle.
double TurnCentre(double angle);

// Whether the start has the energy to bring a rod upright.
bool CanFlip(const CellMeasure& measure, const model::PendulumState& start);

// The renormalisation of the Lyapunov measure: the separation of the
// neighbour y from x is measured, its logarithmic growth since the last
// renormalisation added to sum, and y moved back to kSeparation from x
// along the same direction.
void Renormalise(const model::PendulumState& x, model::PendulumState& y, double& sum);

// The cells a thread takes one after the other from the work it shares
// with the other threads.
class CellStream {
public:
    // The next cell's start and where its number goes; false when none is
    // left.
    virtual bool Next(model::PendulumState& start, double*& value) = 0;

protected:
    ~CellStream() = default;
};

// The rows' cells, taken one at a time by up to jobs threads, each on the
// given number of lanes (1, 2 or 4): a thread or lane that is done takes the
// next cell wherever its row is, so none is left alone with a costly row at
// the end. values holds the rows one after the other. progress (may be
// null) counts the cells; stop (may be null) ends the work at the next cell,
// the cells not yet begun left as they were.
void ComputeRows(const CellMeasure& measure, const Grid& grid, std::span<const int> rows, int lanes, int jobs,
                 ProgressBar* progress, const StopFlag* stop, std::span<double> values);

}  // namespace batch::atlas
