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
    ComputeCells<Lanes<Pair<Double4>, Pair<Mask4>>>(measure, cells);
}

}  // namespace atlas
