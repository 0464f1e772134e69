// Images of screen rectangles in the adapter's four-plane layout: two
// little-endian words width - 1 and height - 1, then per row the four planes
// (blue, green, red, intensity) of ceil(width / 8) bytes each, leftmost
// pixel in bit 7, then two trailing bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::graph {

enum class PutOp { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };

// 4 + 4 * ceil(w / 8) * h + 2 bytes.
size_t ImageSize(int x1, int y1, int x2, int y2);
// Pixels off the screen read as colour 0; the trailing bytes are written as
// zero. A buffer smaller than ImageSize is left alone and gives GraphCode::Error.
void GetImage(int x1, int y1, int x2, int y2, std::span<uint8_t> image);
// The top left corner at (x, y), clipped like every drawing. An image whose
// rows do not fit in the buffer is not drawn and gives GraphCode::Error.
void PutImage(int x, int y, std::span<const uint8_t> image, PutOp op);

}  // namespace platform::graph
