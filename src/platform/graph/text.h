// Text in the graphics library's built-in 8 x 8 font: style, justification,
// output and metrics.
#pragma once

#include <string_view>

namespace platform::graph {

enum class Font { Default = 0 };
// Vertical text is horizontal text turned 90 degrees counter-clockwise about
// the reference point: it reads upward, and with bottom justification it
// lies in the eight columns left of and including the reference column.
enum class TextDirection { Horizontal = 0, Vertical = 1 };
// Along the text: the reference point is its first column, its middle or
// its last column.
enum class HorizJustify { Left = 0, Center = 1, Right = 2 };
// Across the text: the reference point is its bottom row, its middle or its
// top row.
enum class VertJustify { Bottom = 0, Center = 1, Top = 2 };

struct TextSettings {
    Font font = Font::Default;
    TextDirection direction = TextDirection::Horizontal;
    int charSize = 1;  // each font pixel is a charSize x charSize square
    HorizJustify horiz = HorizJustify::Left;
    VertJustify vert = VertJustify::Top;
};

inline constexpr int kMaxCharSize = 10;

// Sizes below 1 are taken as 1, above kMaxCharSize as kMaxCharSize.
void SetTextStyle(Font font, TextDirection direction, int charSize);
void SetTextJustify(HorizJustify horiz, VertJustify vert);
TextSettings GetTextSettings();

// Texts are code page 437 bytes, drawn in the current colour on a
// transparent background. OutText moves the position past the text when it
// is horizontal and left-justified.
void OutText(std::string_view text);
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

}  // namespace platform::graph
