// Where text lands for each justification and direction, and its metrics.
#include "platform/graph/text.h"

#include "platform/graph/graph_fixture.h"

namespace graph = platform::graph;

namespace {

using TextTest = GraphTest;

using H = graph::HorizJustify;
using V = graph::VertJustify;

// Two full-block characters: a 16 x 8 box of ink.
constexpr const char* kBlocks = "\xDB\xDB";

TEST_F(TextTest, JustificationPlacesTheTextBoxAroundTheReferencePoint) {
    struct Case {
        graph::TextDirection direction;
        H horiz;
        V vert;
        Box box;
    };
    const auto horizontal = graph::TextDirection::Horizontal;
    const auto vertical = graph::TextDirection::Vertical;
    // Corners are inclusive, so 16 pixels from 100 end at 115. For horizontal text, centring
    // starts half the box earlier, 100 - 8 = 92, while Right and Bottom put the last pixel on the
    // point: 100 - 15 = 85 and 100 - 7 = 93. Vertical text swaps the sides to 8 x 16.
    const Case cases[] = {
        {horizontal, H::Left, V::Top, {100, 100, 115, 107}},
        {horizontal, H::Left, V::Bottom, {100, 93, 115, 100}},
        {horizontal, H::Left, V::Center, {100, 96, 115, 103}},
        {horizontal, H::Center, V::Top, {92, 100, 107, 107}},
        {horizontal, H::Right, V::Top, {85, 100, 100, 107}},
        // Turned counter-clockwise: the text runs up from the point, its
        // bottom faces right.
        {vertical, H::Left, V::Bottom, {93, 85, 100, 100}},
        {vertical, H::Left, V::Top, {100, 85, 107, 100}},
        {vertical, H::Center, V::Center, {96, 93, 103, 108}},
        {vertical, H::Right, V::Bottom, {93, 100, 100, 115}},
    };
    for (const Case& c : cases) {
        // Ink and Count look at what is on the screen, so the previous case must be wiped first.
        graph::ClearDevice();
        graph::SetTextStyle(graph::Font::Default, c.direction, 1);
        graph::SetTextJustify(c.horiz, c.vert);
        graph::OutTextXY(100, 100, kBlocks);
        EXPECT_EQ(Ink(), c.box) << int(c.direction) << " " << int(c.horiz) << " " << int(c.vert);
        EXPECT_EQ(Count(15), 16 * 8);
    }
}

TEST_F(TextTest, VerticalLabelLiesLeftOfTheColumnAfterItsPoint) {
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Vertical, 1);
    graph::SetTextJustify(H::Left, V::Bottom);
    // Upper half block then a space: the first character is at the bottom,
    // and the glyph's top faces left.
    graph::OutTextXY(9, 200, "\xDF ");
    // The two cells cover x 2 to 9 and y 185 to 200. The first takes the lower eight rows, 193 to
    // 200, and its inked upper half becomes the left four columns, 2 to 5.
    EXPECT_EQ(Ink(), (Box{2, 193, 5, 200}));
}

TEST_F(TextTest, SizeScalesEveryFontPixel) {
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 3);
    graph::OutTextXY(10, 10, "\xDF");
    // An 8 x 4 half block at size 3 is 24 x 12 pixels: 10 to 33 and 10 to 21.
    EXPECT_EQ(Ink(), (Box{10, 10, 33, 21}));
    EXPECT_EQ(graph::TextWidth("abc"), 72);
    EXPECT_EQ(graph::TextHeight("abc"), 24);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Horizontal, 0);
    EXPECT_EQ(graph::GetTextSettings().charSize, 1);
    EXPECT_EQ(graph::TextWidth(""), 0);
}

TEST_F(TextTest, TextIsTransparentClippedAndNotXored) {
    graph::Bar(0, 0, 639, 349);
    graph::SetColor(4);
    // Xor of 4 on the bar's 15 would give 11, so pixels counted as 4 show that text ignores the
    // write mode.
    graph::SetWriteMode(graph::WriteMode::Xor);
    graph::SetViewPort(100, 100, 103, 200, graph::Clip::On);
    graph::OutTextXY(0, 0, "\xDB ");
    EXPECT_EQ(Count(4), 4 * 8);
    EXPECT_EQ(Pixel(104, 100), 15);  // clipped
    graph::SetViewPort(0, 0, 639, 349, graph::Clip::On);
    graph::OutTextXY(200, 0, " ");
    EXPECT_EQ(Pixel(200, 0), 15);
}

TEST_F(TextTest, OutTextMovesOnlyLeftJustifiedHorizontalText) {
    graph::MoveTo(10, 20);
    graph::OutText("abc");
    // Three characters of 8 pixels move X from 10 to 34.
    EXPECT_EQ(graph::GetX(), 34);
    EXPECT_EQ(graph::GetY(), 20);
    graph::SetTextJustify(H::Center, V::Top);
    graph::OutText("abc");
    EXPECT_EQ(graph::GetX(), 34);
    // Left again, so that the vertical direction alone is what keeps X at 34.
    graph::SetTextJustify(H::Left, V::Top);
    graph::SetTextStyle(graph::Font::Default, graph::TextDirection::Vertical, 1);
    graph::OutText("abc");
    EXPECT_EQ(graph::GetX(), 34);
}

}  // namespace
