// The .npy writer.
#include "platform/npy_file.h"

#include <bit>
#include <cstdint>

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
    file.Write(values.data(), values.size() * sizeof(double));
}

}  // namespace platform
