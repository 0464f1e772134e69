// Writes what the monitor shows as an indexed PNG: each pixel is its colour
// number (0..15), the palette gives each number's colour. Also writes
// pictures of any size in true colour.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/video/video.h"

namespace platform {
class SaveFile;
}

namespace platform::video {

[[nodiscard]] bool WritePng(const std::string& path, const Picture& picture);

// 8-bit red, green and blue a pixel, rows from the top.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // 3 * width * height
};

[[nodiscard]] bool WritePng(const std::string& path, const RgbPicture& picture);

// A text chunk of a PNG: a keyword ("Software", "Comment") and its text,
// as tEXt when the text is ASCII, else as uncompressed UTF-8 iTXt.
struct PngText {
    std::string keyword;
    std::string text;
};

// The picture with the text chunks into an opened save, which the caller
// commits; false when it cannot be encoded.
[[nodiscard]] bool EncodePng(SaveFile& file, const Picture& picture, std::span<const PngText> texts);
[[nodiscard]] bool EncodePng(SaveFile& file, const RgbPicture& picture, std::span<const PngText> texts);
// A true-colour picture given a row at a time, so that it need not be held
// whole: row(y) is asked for y = 0, 1, ... in turn and gives 3 * width
// bytes, which need stay only until the next call.
[[nodiscard]] bool EncodePng(SaveFile& file, int width, int height,
                             const std::function<const std::uint8_t*(int y)>& row, std::span<const PngText> texts);

}  // namespace platform::video
