// The atlas on 2 lanes (SSE2, which every x86-64 processor has), and the
// choice of lanes by the processor.
#include "batch/atlas_lanes.h"

#include "batch/atlas_lane_kernel.h"

namespace batch::atlas {

using Double2 = double __attribute__((vector_size(16)));
// What a comparison of two such vectors gives (its element type differs
// between compilers).
using Mask2 = decltype(Double2{} < Double2{});

int WidestLanes() { return __builtin_cpu_supports("avx2") ? 4 : 2; }

void ComputeCellsOn2Lanes(const CellMeasure& measure, CellStream& cells) {
    ComputeCells<Lanes<Pair<Double2>, Pair<Mask2>>>(measure, cells);
}

}  // namespace batch::atlas
