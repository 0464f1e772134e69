// A true-colour canvas for the pictures the subcommands write: filled
// rectangles, single pixels and text in the adapter's 8 x 8 font. A canvas
// may hold a band of the picture's rows only, so that a large picture can
// be drawn and written a band at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video/png_file.h"

namespace batch {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background) : Canvas(width, height, background, 0, height) {}
    // Rows top to top + rows - 1 of a picture of width x height; what is
    // drawn on other rows is left out.
    Canvas(int width, int height, Rgb background, int top, int rows);

    int Width() const { return picture_.width; }
    int Height() const { return height_; }
    int Top() const { return top_; }

    // Points outside the canvas are left out.
    void Pixel(int x, int y, Rgb colour);
    // The rectangle from (left, top), width x height pixels.
    void Fill(int left, int top, int width, int height, Rgb colour);
    // Text with its top left corner at (left, top), 8 pixels a character.
    void Text(int left, int top, std::string_view text, Rgb colour);
    static int TextWidth(std::string_view text) { return 8 * int(text.size()); }

    // The rows held, from Top() on.
    const platform::video::RgbPicture& Picture() const { return picture_; }

private:
    platform::video::RgbPicture picture_;
    int height_ = 0;
    int top_ = 0;
};

}  // namespace batch
