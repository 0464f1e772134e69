// The atlas on 8 lanes; this file alone is compiled for AVX-512F, and its
// code runs only when the processor has it.
#include "atlas/lanes.h"

#include "atlas/lane_kernel.h"

namespace atlas {

using Double8 = double __attribute__((vector_size(64)));
// What a comparison of two such vectors gives (its element type differs
// between compilers).
using Mask8 = decltype(Double8{} < Double8{});

void ComputeCellsOn8Lanes(const CellMeasure& measure, CellStream& cells) {
    if (measure.measure == Measure::Lyapunov) {
        LyapunovCells<Lanes<Double8, Mask8, true>>(measure, cells);
    } else {
        ComputeCells<Lanes<Pair<Double8>, Pair<Mask8>, true>>(measure, cells);
    }
}

}  // namespace atlas
