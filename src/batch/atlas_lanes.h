// The cells of the atlas computed several at once in the lanes of the
// processor's vector registers: 2 with SSE2, 4 with AVX2, two such vectors
// in flight. Each lane performs the operations of the scalar Runge-Kutta
// step in the same order, so every cell's number is the bit-identical one of
// the scalar path.
#pragma once

#include <span>

#include "batch/atlas_cells.h"

namespace batch::atlas {

// 4 when the processor runs AVX2, else 2.
int WidestLanes();

// values[i] is the measure of the cell started at starts[i]. The 4-lane
// version needs AVX2.
void ComputeCellsOn2Lanes(const CellMeasure& measure, std::span<const model::PendulumState> starts,
                          std::span<double> values);
void ComputeCellsOn4Lanes(const CellMeasure& measure, std::span<const model::PendulumState> starts,
                          std::span<double> values);

}  // namespace batch::atlas
