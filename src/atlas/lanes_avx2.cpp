// The atlas on 4 lanes; this file alone is compiled for AVX2, and its code
// runs only when the processor has it.
#include "atlas/lanes.h"

#include "atlas/lane_kernel.h"

namespace atlas {

using Double4 = double __attribute__((vector_size(32)));
// What a comparison of two such vectors gives (its element type differs
// between compilers).
using Mask4 = decltype(Double4{} < Double4{});

void ComputeCellsOn4Lanes(const CellMeasure& measure, CellStream& cells) {
    // The Lyapunov measure carries a tangent beside every cell: two vectors
    // side by side no longer fit the processor's registers in its stages,
    // and one alone runs it about twice as fast as the 2-lane path.
    if (measure.measure == Measure::Lyapunov) {
        LyapunovCells<Lanes<Double4, Mask4>>(measure, cells);
    } else {
        ComputeCells<Lanes<Pair<Double4>, Pair<Mask4>>>(measure, cells);
    }
}

}  // namespace atlas
