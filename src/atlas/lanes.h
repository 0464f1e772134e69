// The cells of the atlas computed several at once in the lanes of the
// processor's vector registers: 2 with SSE2 (or NEON), 4 with AVX2 and 8
// with AVX-512 on x86, two such vectors in flight where the registers hold
// them (one vector for the Lyapunov measure, whose tangents take the
// registers of the second). Each lane performs the operations of the scalar
// Runge-Kutta step in the same order, so every cell's number is the
// bit-identical one of the scalar path.
#pragma once

#include "atlas/cells.h"

namespace atlas {

// 8 when the processor runs AVX-512F, else 4 when it runs AVX2, else 2.
int WidestLanes();

// The measure of every cell the stream gives, into the place it names. The
// 4-lane version needs AVX2 and the 8-lane one AVX-512F; both exist on x86
// only.
void ComputeCellsOn2Lanes(const CellMeasure& measure, CellStream& cells);
void ComputeCellsOn4Lanes(const CellMeasure& measure, CellStream& cells);
void ComputeCellsOn8Lanes(const CellMeasure& measure, CellStream& cells);

}  // namespace atlas
