// Writes what the monitor shows as an indexed PNG: each pixel is its colour
// number (0..15), the palette gives each number's colour. Also writes
// pictures of any size in true colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/video.h"

namespace platform::video {

[[nodiscard]] bool WritePng(const std::string& path, const Picture& picture);

// 8-bit red, green and blue a pixel, rows from the top.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 * width * height
};

[[nodiscard]] bool WritePng(const std::string& path, const RgbPicture& picture);

}  // namespace platform::video
