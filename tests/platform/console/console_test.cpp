// The console on video memory: windows, wrapping, scrolling, line editing.
#include "platform/console/console.h"

#include <string>

#include "platform/console/bios.h"
#include "platform/machine_fixture.h"
#include "platform/video/video.h"

namespace con = platform::console;
namespace video = platform::video;

namespace {

// Row and column counted from 1, as the console counts them.
char CharAt(int column, int row) { return char(video::TextMemory()[2 * ((row - 1) * 80 + (column - 1))]); }
uint8_t AttrAt(int column, int row) { return video::TextMemory()[2 * ((row - 1) * 80 + (column - 1)) + 1]; }

std::string RowText(int row, int from, int to) {
    std::string text;
    for (int column = from; column <= to; ++column) {
        text += CharAt(column, row);
    }
    return text;
}

using ConsoleTest = FreshMachine;

TEST_F(ConsoleTest, ClearScreenFillsTheWindowWithTheCurrentAttribute) {
    con::SetTextAttr(0x1E);
    con::Window(10, 5, 20, 8);
    con::ClrScr();
    EXPECT_EQ(AttrAt(10, 5), 0x1E);
    EXPECT_EQ(AttrAt(20, 8), 0x1E);
    EXPECT_EQ(AttrAt(9, 5), 0x07);  // outside the window
    EXPECT_EQ(AttrAt(21, 8), 0x07);
    EXPECT_EQ(AttrAt(10, 9), 0x07);
    EXPECT_EQ(con::WhereX(), 1);
    EXPECT_EQ(con::WhereY(), 1);
    EXPECT_EQ(con::CursorColumn(), 9);  // BIOS cursor, counted from 0
    EXPECT_EQ(con::CursorRow(), 4);
}

TEST_F(ConsoleTest, WriteWrapsAtTheWindowEdgeAndScrollsInsideIt) {
    con::Window(1, 1, 80, 25);
    con::GotoXY(1, 1);
    con::Write("outside");
    con::Window(5, 3, 9, 4);  // 5 columns, 2 rows
    con::SetTextAttr(0x4F);
    con::Write("abcdefg");
    EXPECT_EQ(RowText(3, 5, 9), "abcde");
    EXPECT_EQ(RowText(4, 5, 9), "fg   ");
    con::Write("hij");
    // Writing the window's last cell moves the cursor past the bottom: the
    // window scrolls at once, as the old console did.
    EXPECT_EQ(RowText(3, 5, 9), "fghij");
    EXPECT_EQ(RowText(4, 5, 9), "     ");
    EXPECT_EQ(con::WhereX(), 1);
    EXPECT_EQ(con::WhereY(), 2);
    con::Write("k");
    EXPECT_EQ(RowText(4, 5, 9), "k    ");
    EXPECT_EQ(AttrAt(6, 4), 0x4F);  // the scrolled-in blank row has the current attribute
    EXPECT_EQ(RowText(1, 1, 7), "outside");
    EXPECT_EQ(CharAt(4, 3), ' ');
    EXPECT_EQ(CharAt(10, 3), ' ');
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
    con::Window(3, 2, 30, 10);
    con::Write("abc\bX\r\nline2\r>");
    EXPECT_EQ(RowText(2, 3, 5), "abX");
    EXPECT_EQ(RowText(3, 3, 7), ">ine2");
    con::GotoXY(1, 1);
    con::Write("\b");  // at the window's left edge backspace does nothing
    EXPECT_EQ(con::WhereX(), 1);
}

TEST_F(ConsoleTest, GotoOutsideTheWindowIsIgnored) {
    con::Window(10, 10, 20, 12);
    con::GotoXY(5, 2);
    con::GotoXY(12, 1);
    con::GotoXY(1, 4);
    con::GotoXY(0, 1);
    EXPECT_EQ(con::WhereX(), 5);
    EXPECT_EQ(con::WhereY(), 2);
    con::Window(30, 5, 20, 6);  // left beyond right: ignored
    EXPECT_EQ(con::CurrentWindow().left, 10);
}

TEST_F(ConsoleTest, ClearToEndOfLineStopsAtTheWindowEdge) {
    con::Window(1, 1, 80, 25);
    con::GotoXY(1, 5);
    con::Write(std::string(80, 'x'));
    con::Window(10, 5, 20, 6);
    con::GotoXY(4, 1);
    con::SetTextAttr(0x70);
    con::ClrEol();
    EXPECT_EQ(RowText(5, 10, 21), "xxx        x");
    EXPECT_EQ(AttrAt(13, 5), 0x70);
    EXPECT_EQ(AttrAt(12, 5), 0x07);
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindowRows) {
    con::Window(1, 1, 80, 25);
    for (int row = 1; row <= 6; ++row) {
        con::GotoXY(1, row);
        con::Write(std::string(12, char('0' + row)));
    }
    con::Window(3, 2, 8, 5);  // rows 2..5, columns 3..8
    con::GotoXY(1, 2);        // screen row 3
    con::InsLine();
    EXPECT_EQ(RowText(2, 1, 12), "222222222222");
    EXPECT_EQ(RowText(3, 1, 12), "33      3333");
    EXPECT_EQ(RowText(4, 1, 12), "443333334444");
    EXPECT_EQ(RowText(5, 1, 12), "554444445555");  // row 5's window part dropped out
    EXPECT_EQ(RowText(6, 1, 12), "666666666666");
    con::DelLine();  // back again, a blank at the window's bottom
    EXPECT_EQ(RowText(3, 1, 12), "333333333333");
    EXPECT_EQ(RowText(4, 1, 12), "444444444444");
    EXPECT_EQ(RowText(5, 1, 12), "55      5555");
}

TEST_F(ConsoleTest, TextColourAndBackgroundCombineInTheAttribute) {
    con::SetTextAttr(0x07);
    con::TextColor(14);
    con::TextBackground(1);
    EXPECT_EQ(con::TextAttr(), 0x1E);
    con::TextColor(4 + 128);
    EXPECT_EQ(con::TextAttr(), 0x94);
    con::TextBackground(15);  // only three bits of background
    EXPECT_EQ(con::TextAttr(), 0xF4);
}

TEST_F(ConsoleTest, MonochromeAdapterUsesItsSegmentAndCursor) {
    EXPECT_EQ(con::VideoMode(), 3);
    EXPECT_EQ(video::TextSegment(), 0xB800);
    con::SetVideoMode(7);
    EXPECT_EQ(con::VideoMode(), 7);
    EXPECT_EQ(video::TextSegment(), 0xB000);
    EXPECT_EQ(con::CursorShape(), 0x0B0C);
    EXPECT_EQ(con::ScreenRows(), 25);
    EXPECT_EQ(con::ScreenColumns(), 80);
}

}  // namespace
