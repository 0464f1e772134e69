// A true-colour canvas for the pictures the subcommands write: filled
// rectangles, single pixels and text in the adapter's 8 x 8 font.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video/png_file.h"

namespace draw {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);

    int Width() const { return picture_.width; }
    int Height() const { return picture_.height; }

    // Points outside the canvas are left out.
    void Pixel(int x, int y, Rgb colour);
    // The rectangle from (left, top), width x height pixels.
    void Fill(int left, int top, int width, int height, Rgb colour);
    // Text with its top left corner at (left, top), 8 pixels a character.
    void Text(int left, int top, std::string_view text, Rgb colour);
    static int TextWidth(std::string_view text) { return 8 * int(text.size()); }

    const platform::video::RgbPicture& Picture() const { return picture_; }

private:
    platform::video::RgbPicture picture_;
};

}  // namespace draw
