// The cells of the chaos atlas: for each start of the grid one number
// measured along its motion under fixed-step Runge-Kutta: the time until a
// rod first passes its upright position, or the largest Lyapunov exponent.
// A cell's number depends only on its start and the settings it is given,
// never on which thread, lane width or process computed it. Nothing here
// reads the program's records or does I/O.
#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <span>

#include "atlas/grid.h"
#include "model/equations.h"
#include "model/state.h"

namespace atlas {

enum class Measure { Flip, Lyapunov };

// A cell that cannot flip: its energy is below that of either rod upright.
inline constexpr double kCannotFlip = std::numeric_limits<double>::quiet_NaN();
// A cell that did not flip within the duration.
inline constexpr double kNoFlip = std::numeric_limits<double>::infinity();

// The integration method of the cells: the classical Runge-Kutta step of
// the model at a fixed step size.
enum class Method { RungeKutta };

// Everything a cell's number depends on besides its start.
struct CellMeasure {
    Measure measure = Measure::Flip;
    Method method = Method::RungeKutta;
    model::PendulumParams params;
    model::MotionCoefficients coefficients;
    double stepSize = 0.003;        // s
    long steps = 0;                 // steps over the duration
    long renormalisationSteps = 1;  // of the Lyapunov measure's tangent
    double flipEnergy = 0.0;        // J, the least energy with a rod upright

    // From the pendulum, the duration and the step size.
    static CellMeasure For(Measure measure, const model::PendulumParams& params, double duration, double stepSize);
};

// The start of a cell, as a run started from these angles in degrees has it.
model::PendulumState CellStart(double phiDeg, double psiDeg);

// One cell on the scalar path: the model's own Runge-Kutta step. A rod has
// flipped when its angle, never wrapped, has left [c - pi, c + pi], c the multiple of 2 pi nearest to its
// start (0 for every start in (-180, 180) degrees).
double FlipTime(const CellMeasure& measure, model::PendulumState start);
// The largest Lyapunov exponent by the model's Benettin record on the
// tangent map (model/lyapunov.h), with the angles wrapped after every step:
// the lyapunov subcommand's value for the same start, step and duration,
// bit for bit.
double LyapunovExponent(const CellMeasure& measure, model::PendulumState start);

// The multiple of 2 pi nearest to the angle.
double TurnCentre(double angle);

// Whether the start has the energy to bring a rod upright.
bool CanFlip(const CellMeasure& measure, const model::PendulumState& start);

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

// The cells of the given rows of the grid in order, shared by every thread
// that shares the counter: a thread or lane that is done takes the next cell
// wherever its row is, so none is left alone with a costly row at the end.
// values holds the rows one after the other. Each thread claims the cells
// whose numbers fill one cache line of values at a time (kRun), so that
// threads neither write into each other's lines nor meet at the counter for
// every cell. Eight cells are what the widest lanes take at once.
class RowCells final : public CellStream {
public:
    static constexpr size_t kRun = 64 / sizeof(double);

    RowCells(const Grid& grid, std::span<const int> rows, std::span<double> values, std::atomic<size_t>& next);

    bool Next(model::PendulumState& start, double*& value) override;

private:
    const Grid& grid_;
    std::span<const int> rows_;
    std::span<double> values_;
    std::atomic<size_t>& next_;
    // Run r holds the cells from r kRun - skew_ (0 for run 0) to before
    // (r + 1) kRun - skew_, each run one cache line of values.
    size_t skew_ = 0;
    size_t claimed_ = 0;
    size_t claimedEnd_ = 0;
};

// The measure of every cell the stream gives, on the given number of lanes
// (1, 2, or on x86 4 or 8, as WidestLanes allows) in the calling thread.
void ComputeCells(const CellMeasure& measure, CellStream& cells, int lanes);

}  // namespace atlas
