// A few glyphs of the generated fonts against what their Unicode meaning
// says they must look like.
#include "platform/fonts/fonts.h"

#include <gtest/gtest.h>

#include <bitset>

#include "platform/console/codepage.h"

namespace fonts = platform::fonts;
namespace con = platform::console;

namespace {

template <size_t N>
int Count(std::span<const uint8_t, N> glyph) {
    int n = 0;
    for (uint8_t row : glyph) {
        n += int(std::bitset<8>(row).count());
    }
    return n;
}

// Strokes in a row of pixels: runs of set bits.
int Strokes(uint8_t bits) {
    int runs = 0;
    for (int x = 0; x < 8; ++x) {
        runs += (bits & (0x80 >> x)) && (x == 0 || !(bits & (0x100 >> x)));
    }
    return runs;
}

// Columns that are set in every one of the given rows.
template <size_t N>
uint8_t ColumnsSetIn(std::span<const uint8_t, N> glyph, size_t from, size_t to) {
    uint8_t bits = 0xFF;
    for (size_t row = from; row <= to; ++row) {
        bits &= glyph[row];
    }
    return bits;
}

TEST(FontsTest, CodePageMapsTheBoxAndSymbolCharacters) {
    struct Case {
        uint8_t cell;
        char32_t code;
    };
    const Case cases[] = {{0xC9, U'╔'}, {0xCD, U'═'}, {0xBB, U'╗'}, {0xBA, U'║'}, {0xC7, U'╟'},
                          {0xB6, U'╢'}, {0xDB, U'█'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x03, U'♥'},
                          {0x9B, U'¢'}, {0x9D, U'¥'}, {0xAF, U'»'}, {0x84, U'ä'}, {0xE1, U'ß'}};
    for (const Case& c : cases) {
        EXPECT_EQ(con::Cp437ToUnicode(c.cell), c.code) << int(c.cell);
        EXPECT_EQ(con::UnicodeToCp437(c.code), c.cell) << int(c.cell);
    }
}

TEST(FontsTest, BlockAndDoubleLinesSpanTheCell) {
    for (auto glyph : {fonts::Glyph8x14(0xDB)}) {
        EXPECT_EQ(Count(glyph), 8 * 14);
    }
    EXPECT_EQ(Count(fonts::Glyph8x8(0xDB)), 64);
    EXPECT_EQ(Count(fonts::Glyph8x14(' ')), 0);
    // ║: two columns that run through every row; ═: two rows across all columns.
    EXPECT_EQ(Strokes(ColumnsSetIn(fonts::Glyph8x14(0xBA), 0, 13)), 2);
    EXPECT_EQ(Strokes(ColumnsSetIn(fonts::Glyph8x8(0xBA), 0, 7)), 2);
    int fullRows = 0;
    for (uint8_t row : fonts::Glyph8x14(0xCD)) {
        fullRows += row == 0xFF;
    }
    EXPECT_EQ(fullRows, 2);
}

TEST(FontsTest, CornersAndTeesOpenTowardsTheirLines) {
    const auto top = fonts::Glyph8x14(0xC9);  // ╔: nothing above, lines below and right
    EXPECT_EQ(top[0], 0);
    EXPECT_NE(ColumnsSetIn(top, 10, 13), 0);  // vertical strokes run to the bottom
    auto reaches = [](std::span<const uint8_t, 14> glyph, uint8_t edge) {
        int rows = 0;
        for (uint8_t row : glyph) {
            rows += (row & edge) != 0;
        }
        return rows;
    };
    EXPECT_EQ(reaches(top, 0x01), 2);  // two horizontal strokes reach the right edge
    EXPECT_EQ(reaches(top, 0x80), 0);
    const auto rightCorner = fonts::Glyph8x14(0xBB);  // ╗: and the left edge
    EXPECT_EQ(reaches(rightCorner, 0x80), 2);
    const auto leftTee = fonts::Glyph8x14(0xC7);  // ╟: double vertical, single line to the right
    EXPECT_EQ(Strokes(ColumnsSetIn(leftTee, 0, 13)), 2);
    EXPECT_EQ(reaches(leftTee, 0x01), 1);
    const auto rightTee = fonts::Glyph8x14(0xB6);  // ╢: single line to the left
    EXPECT_EQ(reaches(rightTee, 0x80), 1);
    EXPECT_EQ(Strokes(ColumnsSetIn(rightTee, 0, 13)), 2);
}

TEST(FontsTest, ArrowsPointTheirWayAndTheHeartIsWiderAtTheTop) {
    // → has its widest column near the right, ← near the left: compare how
    // many pixels lie in the right and left halves.
    auto halves = [](std::span<const uint8_t, 14> glyph, int& left, int& right) {
        left = right = 0;
        for (uint8_t row : glyph) {
            left += int(std::bitset<8>(row & 0xF0).count());
            right += int(std::bitset<8>(row & 0x0F).count());
        }
    };
    int left = 0, right = 0;
    halves(fonts::Glyph8x14(0x1A), left, right);
    EXPECT_GT(right, left);
    halves(fonts::Glyph8x14(0x1B), left, right);
    EXPECT_GT(left, right);
    const auto heart = fonts::Glyph8x14(0x03);
    int first = 0;
    while (heart[size_t(first)] == 0) {
        ++first;
    }
    int last = 13;
    while (heart[size_t(last)] == 0) {
        --last;
    }
    EXPECT_GT(std::bitset<8>(heart[size_t(first + 1)]).count(), std::bitset<8>(heart[size_t(last)]).count());
}

}  // namespace
