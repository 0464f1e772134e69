// The cells of the atlas computed several at once in the lanes of the
// processor's vector registers: 2 with SSE2, 4 with AVX2, two such vectors
// in flight (one 4-lane vector for the Lyapunov measure, whose tangents
// take the registers of the second). Each lane performs the operations of the scalar Runge-Kutta
// step in the same order, so every cell's number is the bit-identical one of
// the scalar path.
#pragma once

#include "atlas/cells.h"

namespace atlas {

// 4 when the processor runs AVX2, else 2.
int WidestLanes();

// The measure of every cell the stream gives, into the place it names. The
// 4-lane version needs AVX2.
void ComputeCellsOn2Lanes(const CellMeasure& measure, CellStream& cells);
void ComputeCellsOn4Lanes(const CellMeasure& measure, CellStream& cells);

}  // namespace atlas
