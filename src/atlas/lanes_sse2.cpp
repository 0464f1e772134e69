// The atlas on 2 lanes (SSE2 on x86, NEON on ARM), and the
// choice of lanes by the processor.
#include "atlas/lanes.h"

#include "atlas/lane_kernel.h"

namespace atlas {

using Double2 = double __attribute__((vector_size(16)));
// What a comparison of two such vectors gives (its element type differs
// between compilers).
using Mask2 = decltype(Double2{} < Double2{});

// The 8- and 4-lane paths are chosen only on x86 with AVX-512F or AVX2;
// other processors take the 2-lane one (NEON, or generic vector code).
int WidestLanes() {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512f")) {
        return 8;
    }
    return __builtin_cpu_supports("avx2") ? 4 : 2;
#else
    // Elsewhere (ARM, the page's WebAssembly) the 2-lane vectors are the widest.
    return 2;
#endif
}

void ComputeCellsOn2Lanes(const CellMeasure& measure, CellStream& cells) {
    ComputeCells<Lanes<Pair<Double2>, Pair<Mask2>>>(measure, cells);
}

}  // namespace atlas
