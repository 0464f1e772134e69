// Writes what the monitor shows as an indexed PNG: each pixel is its colour
// number (0..15), the palette gives each number's colour.
#pragma once

#include <string>

#include "platform/video/video.h"

namespace platform::video {

[[nodiscard]] bool WritePng(const std::string& path, const Picture& picture);

}  // namespace platform::video
