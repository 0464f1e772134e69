// The .npy writer.
#include "platform/npy_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

static_assert(std::endian::native == std::endian::little, "the data is written as the machine holds it");

void WriteNpy(SaveFile& file, std::span<const double> values, int rows, int columns) {
    // The header is a Python dictionary literal, padded with spaces and
    // ended by a newline so that the data starts at a multiple of 64 bytes.
    std::string header = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", " +
                         std::to_string(columns) + "), }";
    constexpr size_t kPreamble = 10;  // magic, version, header length
    while ((kPreamble + header.size() + 1) % 64 != 0) {
        header += ' ';
    }
    header += '\n';
    const auto length = std::uint16_t(header.size());
    const char preamble[kPreamble] = {'\x93', 'N', 'U', 'M', 'P', 'Y', 1, 0, char(length & 0xFF), char(length >> 8)};
    file.Write(preamble, kPreamble);
    file.Write(header.data(), header.size());
    // Every NaN as the one quiet NaN: processors differ in the sign bit of
    // the NaN an operation makes, and the files must not.
    constexpr size_t kChunk = 1024;
    double chunk[kChunk];
    for (size_t start = 0; start < values.size(); start += kChunk) {
        const size_t count = std::min(kChunk, values.size() - start);
        for (size_t i = 0; i < count; ++i) {
            const double value = values[start + i];
            chunk[i] = std::isnan(value) ? std::numeric_limits<double>::quiet_NaN() : value;
        }
        file.Write(chunk, count * sizeof(double));
    }
}

}  // namespace platform
