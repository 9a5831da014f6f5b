// Text output rules read back from the pixels: fit, wrap, deferred scroll,
// control characters, number text and the pen.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace zafirek::test {
namespace {

// Checks the console's output in two ways: text is read back from the screen row by row, and pen
// lines are looked up in the pixel buffer. Rows and columns count from 1 on a grid of 25 by 40,
// while the strings from row() count from 0, so column 40 is index 39. A text that fills row 24
// leaves a scroll pending, which the next output carries out and a cursor move drops. The fixture
// does not clear the screen.
struct ScreenTest : ::testing::Test {
    Harness h;
    void SetUp() override { h.console.enterGraphicsMode(); }
    Console& c() { return h.console; }
    void expectCursor(int row, int col) {
        EXPECT_EQ(row, c().cursorRow());
        EXPECT_EQ(col, c().cursorColumn());
    }
    int pixel(int x, int y) { return c().pixels()[y * kSurfaceWidthPx + x]; }
};

TEST_F(ScreenTest, WritesAtTheCursorAndFitsShortTextsOntoTheNextRow) {
    c().clear();
    c().writeText("ABC");
    EXPECT_EQ("ABC", h.trimmedRow(1));
    expectCursor(1, 4);

    c().moveCursor(1, 40);
    c().writeText("DE");  // does not fit: moved to the next row
    EXPECT_EQ("DE", h.trimmedRow(2));
    EXPECT_EQ(' ', h.row(1)[39]);

    c().moveCursor(5, 39);
    c().writeText("FG");  // fits exactly, then wraps
    EXPECT_EQ("FG", h.row(5).substr(38));
    expectCursor(6, 1);

    c().moveCursor(8, 30);
    // From column 30 the row has 11 cells left, so 50 letters split into 11 here and 39 on row 9.
    c().writeText(std::string(50, 'L'));  // longer than a row: never moved, wraps
    EXPECT_EQ(std::string(11, 'L'), h.row(8).substr(29));
    EXPECT_EQ(std::string(39, 'L'), h.trimmedRow(9));
}

TEST_F(ScreenTest, FullRowsAndTheDeferredScroll) {
    const std::string full(40, 'X');
    struct Case {
        const char* name;
        int startRow;
        std::function<void(Console&)> after;
        int textRow;  // where the 40 X stand afterwards
        int cursorRow;
    };
    // Filling row 24 puts the scroll off. Newline carries it out and then scrolls once more,
    // taking the X from 24 to 22; a letter carries it out alone and leaves them on 23.
    const Case cases[] = {
        {"newline from row 21 leaves row 22 alone", 21, [](Console& c) { c.newline(); }, 21, 23},
        {"moveCursor drops the pending scroll", 24, [](Console& c) { c.moveCursor(5, 5); }, 24, 5},
        {"newline at the bottom scrolls twice", 24, [](Console& c) { c.newline(); }, 22, 24},
        {"the next letter scrolls once", 24, [](Console& c) { c.writeText("Q"); }, 23, 24},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().clear();
        c().moveCursor(25, 1);
        c().writeText("BOTTOM");
        c().moveCursor(k.startRow, 1);
        c().writeText(full);
        k.after(c());
        EXPECT_EQ(full, h.row(k.textRow));
        EXPECT_EQ(k.cursorRow, c().cursorRow());
        EXPECT_EQ("BOTTOM", h.trimmedRow(25)) << "row 25 never scrolls";
    }
    // This reads what the last case wrote, so that case has to stay last in the table.
    EXPECT_EQ("Q", h.trimmedRow(24));
}

TEST_F(ScreenTest, EightyBlanksFillTwoRows) {
    c().clear();
    for (int r = 1; r <= 24; ++r) {
        c().moveCursor(r, 1);
        c().writeText(std::string(40, '#'));
    }
    // Filling row 24 left a scroll pending; this move drops it, so the rows keep their places.
    c().moveCursor(10, 1);
    c().writeText(std::string(80, ' '));
    // The blanks cover rows 10 and 11 and leave the cursor on row 12, so newline goes to 13
    // without touching the marks there.
    c().newline();
    EXPECT_EQ("", h.trimmedRow(10));
    EXPECT_EQ("", h.trimmedRow(11));
    EXPECT_EQ(std::string(40, '#'), h.row(12));
    EXPECT_EQ(13, c().cursorRow());
}

TEST_F(ScreenTest, RowTwentyFiveIsOutsideTheScrollArea) {
    c().clear();
    c().moveCursor(1, 1);
    c().writeText("TOP");
    c().moveCursor(25, 1);
    c().writeText("Z");
    EXPECT_EQ("Z", h.trimmedRow(25));
    c().newline();  // scrolls rows 1-24 and lands on row 24
    expectCursor(24, 1);
    EXPECT_EQ("", h.trimmedRow(1));
    EXPECT_EQ("Z", h.trimmedRow(25));
}

TEST_F(ScreenTest, ControlCharacters) {
    struct Case {
        const char* text;
        int startRow, startCol;
        int row, col;
    };
    // Tab stops stand every eight columns from 1, and past 33 the next row begins. Codes 1c and 1d
    // move right and left and pass over the row's edge, but stop at the end of rows 24 and 25 and
    // at the top left corner; 1e and 1f move up and down, keep the column and stop at rows 1, 24
    // and 25.
    const Case cases[] = {
        {"\a", 3, 7, 3, 7},  // beep: no move
        {"\t", 3, 1, 3, 9},       {"\t", 3, 9, 3, 17},      {"\t", 3, 33, 4, 1},
        {"\t", 3, 40, 4, 1},      {"\n", 3, 7, 4, 1},       {"\r", 3, 7, 4, 1},
        {"\v", 9, 9, 1, 1},       {"\x1c", 3, 7, 3, 8},     {"\x1c", 3, 40, 4, 1},
        {"\x1c", 24, 40, 24, 40}, {"\x1c", 25, 40, 25, 40}, {"\x1d", 3, 7, 3, 6},
        {"\x1d", 3, 1, 2, 40},    {"\x1d", 1, 1, 1, 1},     {"\x1e", 3, 7, 2, 7},
        {"\x1e", 1, 7, 1, 7},     {"\x1f", 3, 7, 4, 7},     {"\x1f", 24, 7, 24, 7},
        {"\x1f", 25, 7, 25, 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "code " << int(k.text[0]) << " at " << k.startRow << "," << k.startCol);
        c().moveCursor(k.startRow, k.startCol);
        c().writeText(k.text);
        expectCursor(k.row, k.col);
    }
    c().moveCursor(5, 5);
    c().writeText("AB\fC");  // 12 clears the screen
    EXPECT_EQ("C", h.trimmedRow(1));
    EXPECT_EQ("", h.trimmedRow(5));
    EXPECT_EQ(1u, h.platform.tones().size());  // only the bell of the table sounded
}

TEST_F(ScreenTest, BeepQueuesTonesAndMovesNothing) {
    c().moveCursor(4, 4);
    c().beep();
    c().beep();
    expectCursor(4, 4);
    const auto& tones = h.platform.tones();
    ASSERT_EQ(2u, tones.size());
    EXPECT_NEAR(799.7, tones[0].toneHz, 0.05);
    EXPECT_EQ(2470, tones[0].durationTicks);
    EXPECT_EQ(tones[0].startTick + 2470, tones[1].startTick);
    c().newline();
    expectCursor(5, 1);
}

TEST_F(ScreenTest, NumbersKeepTheirSignBlankAndTrailingBlank) {
    const std::pair<long long, const char*> cases[] = {
        {5, " 5 "}, {0, " 0 "}, {-3, "-3 "}, {100, " 100 "}, {1234567, " 1234567 "}};
    for (const auto& [value, text] : cases) EXPECT_EQ(text, formatNumber(value));
    EXPECT_EQ(" 12", numberText(12));
    EXPECT_EQ("-1", numberText(-1));

    c().moveCursor(1, 38);
    c().writeNumber(-1);  // fits exactly in columns 38-40
    EXPECT_EQ("-1 ", h.row(1).substr(37));
    c().moveCursor(3, 39);
    // The trailing blank counts in the fit: "-1 " needs three columns and 39 leaves two, so the
    // number moves to row 4.
    c().writeNumber(-1);
    EXPECT_EQ("-1", h.trimmedRow(4));
}

TEST_F(ScreenTest, MoveCursorOutsideTheGridEndsWithErrorFive) {
    for (auto [row, col] : {std::pair{26, 1}, {0, 1}, {1, 41}, {1, 0}, {-3, 5}}) {
        try {
            c().moveCursor(row, col);
            FAIL() << "no error for " << row << "," << col;
        } catch (const ControlTransfer& t) {
            EXPECT_EQ(ControlTransfer::Kind::End, t.kind);
            EXPECT_NE(0, t.exitStatus);
            EXPECT_EQ("Error 5  at pgm-ctr: 110 ", t.report);
        }
    }
}

TEST_F(ScreenTest, PenDrawsBothEndsClipsAndMayLeaveTheSurface) {
    c().clear();
    EXPECT_EQ(160, c().penX());
    c().penColour(5);
    EXPECT_EQ(1, c().penColourIndex());
    // Moves are relative to the pen, which clear puts at (160, 100): up 40 and left 100 gives (60,
    // 60), and the line goes up to (60, 20), both ends coloured.
    c().penMove(0, -40);
    c().penMove(-100, 0);
    c().penLine(0, -40);
    for (int y = 20; y <= 60; ++y) EXPECT_EQ(1, pixel(60, y)) << y;
    EXPECT_EQ(0, pixel(60, 19));
    EXPECT_EQ(0, pixel(60, 61));
    EXPECT_EQ(60, c().penX());
    EXPECT_EQ(20, c().penY());

    c().clear();
    // The line is cut at the edge, x = 319, but the pen goes on to 160 + 400 = 560.
    c().penLine(400, 0);
    for (int x = 160; x < 320; ++x) EXPECT_EQ(1, pixel(x, 100)) << x;
    EXPECT_EQ(0, pixel(159, 100));
    EXPECT_EQ(560, c().penX());
    c().penLine(0, 50);  // entirely outside: nothing drawn, nothing fails
    EXPECT_EQ(150, c().penY());

    c().clear();
    c().penLine(7, 3);  // a slanted line colours max(dx, dy) + 1 pixels
    int coloured = 0;
    for (int v : c().pixels()) coloured += v != 0;
    EXPECT_EQ(8, coloured);
    EXPECT_EQ(1, pixel(167, 103));
}

TEST_F(ScreenTest, TextReplacesPenPixelsInItsCell) {
    c().clear();
    c().penMove(-160, -100);
    // The line crosses the top pixel row of all 40 cells, so an otherwise blank cell no longer
    // reads as a blank.
    c().penLine(319, 0);
    EXPECT_EQ(kUnknownCell, h.row(1)[0]);
    c().moveCursor(1, 1);
    c().writeText("A");
    EXPECT_EQ('A', h.row(1)[0]);
    EXPECT_EQ(kUnknownCell, h.row(1)[1]);
}

}  // namespace
}  // namespace zafirek::test
