// A two-dimensional array of doubles in numpy's own file format (.npy,
// version 1.0: little-endian float64 in row order), which numpy.load reads.
// Written into an opened SaveFile.
#pragma once

#include <span>

#include "platform/save_file.h"

namespace platform {

// values holds rows x columns numbers, row after row.
void WriteNpy(SaveFile& file, std::span<const double> values, int rows, int columns);

}  // namespace platform
