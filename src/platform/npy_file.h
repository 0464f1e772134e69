// A two-dimensional array of doubles in numpy's own file format (.npy,
// version 1.0: little-endian float64 in row order), which numpy.load reads.
// Saved as platform::SaveFile saves.
#pragma once

#include <span>
#include <string>

namespace platform {

// values holds rows x columns numbers, row after row.
[[nodiscard]] bool WriteNpy(const std::string& path, std::span<const double> values, int rows, int columns);

}  // namespace platform
