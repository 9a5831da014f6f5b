// How the terminal shows the surface: glyphs read back as their characters,
// pen lines as box drawing that follows them, the entry mark inverted.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <map>
#include <set>
#include <string>

#include "platform/terminal/cell_art.h"
#include "support/harness.h"
#include "surface/font.h"

namespace zafirek::test {
namespace {

// Paints pixels into a surface, reads single 8x8 cells back through termCellAt, and compares the
// character, colour and inversion found there. The glyph tests write the font's bits straight into
// a Pixels array, so no console is involved; the pen tests draw through the harness console and
// read its pixels. Rows and columns count from 1, while pen coordinates are pixels counted from 0.
// Each case starts on a blank surface, because ink left in a cell would change what it reads back
// as.
bool isControlCode(int code) {
    return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// The glyph of `code` put straight into a cell, inverted as the entry mark would be.
void drawGlyph(Pixels& pixels, int row, int col, int code, bool inverted = false) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a font row is its leftmost pixel, hence the shift by 7 - x.
            const bool on = (kFont[code][y] >> (7 - x)) & 1;
            // The cell's top-left pixel is at y (row - 1) * 8 and x (col - 1) * 8, so row 7,
            // column 12 starts at y 48, x 88. All 64 pixels are written, 3 for ink and 0 for
            // ground, and comparing with inverted swaps the two.
            pixels[((row - 1) * 8 + y) * kSurfaceWidthPx + (col - 1) * 8 + x] =
                (on != inverted) ? 3 : 0;
        }
    }
}

TEST(TerminalCells, GlyphsReadBackAsTheirCharacters) {
    // The keys are font codes, not Unicode: 0x80 must come back as U+00C7, and 0xB0 and 0xFF as
    // the replacement character.
    const std::map<int, char32_t> expected = {
        {'A', U'A'},       {'z', U'z'},       {'0', U'0'},       {'?', U'?'},
        {' ', U' '},       {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x87, U'\u00E7'},
        {0x8D, U'\u0131'}, {0x98, U'\u0130'}, {0x94, U'\u00F6'}, {0x99, U'\u00D6'},
        {0x9A, U'\u00DC'}, {0x9E, U'\u015E'}, {0x9F, U'\u015F'}, {0xA6, U'\u011E'},
        {0xA7, U'\u011F'}, {1, U'\u263A'},    {3, U'\u2665'},    {6, U'\u2660'},
        {24, U'\u2191'},   {27, U'\u2190'},   {127, U'\u2302'},  {0xB0, U'\uFFFD'},
        {0xFF, U'\uFFFD'},
    };
    for (const auto& [code, ch] : expected) {
        Pixels pixels{};
        drawGlyph(pixels, 7, 12, code);
        const TermCell cell = termCellAt(pixels, 7, 12);
        EXPECT_EQ(static_cast<std::uint32_t>(ch), static_cast<std::uint32_t>(cell.ch))
            << "code " << code;
        EXPECT_FALSE(cell.inverted) << "code " << code;
        EXPECT_EQ(3, cell.colour) << "code " << code;
    }
}

TEST(TerminalCells, EveryDrawnCodeHasItsOwnSingleWidthCharacter) {
    const char* before = std::setlocale(LC_CTYPE, nullptr);
    // A later setlocale may overwrite the string it returned, so the name is copied before the
    // switch to UTF-8, which wcwidth needs for characters beyond ASCII.
    const std::string saved = before ? before : "C";
    ASSERT_NE(nullptr, std::setlocale(LC_CTYPE, "C.UTF-8"));
    std::map<char32_t, int> seen;
    for (int code = 0; code < 256; ++code) {
        if (isControlCode(code)) continue;
        Pixels pixels{};
        drawGlyph(pixels, 1, 1, code);
        const char32_t ch = termCellAt(pixels, 1, 1).ch;
        // One terminal cell per character cell, or the columns slip.
        EXPECT_EQ(1, wcwidth(static_cast<wchar_t>(ch))) << "code " << code;
        const char ascii = asciiFallback(ch);
        EXPECT_TRUE(ascii >= 32 && ascii < 127) << "code " << code;
        if (ch == U'\uFFFD') continue;  // codes the font draws as "unknown"
        // emplace keeps the first code stored for a character, so on a clash it->second is the
        // earlier code and the message names both.
        const auto [it, fresh] = seen.emplace(ch, code);
        EXPECT_TRUE(fresh) << "codes " << it->second << " and " << code << " look alike";
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(TerminalCells, TheEntryMarkShowsInverted) {
    Pixels pixels{};
    drawGlyph(pixels, 20, 3, 'Q', true);
    // An inverted space is 64 pixels of ink, which must read as a space under the mark and not as
    // a solid block.
    drawGlyph(pixels, 20, 4, ' ', true);
    EXPECT_EQ((TermCell{U'Q', 3, true}), termCellAt(pixels, 20, 3));
    EXPECT_EQ((TermCell{U' ', 3, true}), termCellAt(pixels, 20, 4));
}

TEST(TerminalCells, TurkishLettersFallBackToTheirPlainLetters) {
    const std::map<char32_t, char> expected = {
        {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u0131', 'i'}, {U'\u0130', 'I'},
        {U'\u015E', 'S'}, {U'\u011F', 'g'}, {U'A', 'A'},      {U'\uFFFD', '?'},
    };
    for (const auto& [ch, ascii] : expected) {
        EXPECT_EQ(ascii, asciiFallback(ch)) << static_cast<std::uint32_t>(ch);
    }
}

// Pen lines drawn by the console, cell (10, 10) covering x 72-79, y 72-79.
struct PenArt : ::testing::Test {
    Harness h;
    void SetUp() override {
        h.console.enterGraphicsMode();
        h.console.clear();
    }
    // penMove takes offsets, so the absolute target is turned into a distance from the current pen
    // position.
    void moveTo(int x, int y) { h.console.penMove(x - h.console.penX(), y - h.console.penY()); }
    void line(int x0, int y0, int x1, int y1) {
        moveTo(x0, y0);
        h.console.penLine(x1 - x0, y1 - y0);
    }
    TermCell cell(int row, int col) { return termCellAt(h.console.pixels(), row, col); }
};

struct Stroke {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PenCase {
    const char* what = "";
    std::vector<Stroke> strokes;
    char32_t expected = 0;
};

TEST_F(PenArt, LinesThroughACellBecomeTheBoxCharacterThatFollowsThem) {
    // Strokes from 60 to 100 cross the whole cell, and those that stop at 76 end inside it, which
    // tells a full line from a corner, a tee or a half line. The offset within the cell does not
    // count: y 72, 76 and 79 all give U+2500. The rising diagonal keeps x + y at 151, so it enters
    // at (72, 79) and leaves at (79, 72).
    const std::vector<PenCase> cases = {
        {"horizontal, top pixel row", {{60, 72, 100, 72}}, U'\u2500'},
        {"horizontal, middle", {{60, 76, 100, 76}}, U'\u2500'},
        {"horizontal, bottom pixel row", {{60, 79, 100, 79}}, U'\u2500'},
        {"vertical, left pixel column", {{72, 60, 72, 100}}, U'\u2502'},
        {"vertical, middle", {{76, 60, 76, 100}}, U'\u2502'},
        {"vertical, right pixel column", {{79, 60, 79, 100}}, U'\u2502'},
        {"cross", {{60, 76, 100, 76}, {76, 60, 76, 100}}, U'\u253C'},
        {"corner down-right", {{76, 100, 76, 76}, {76, 76, 100, 76}}, U'\u250C'},
        {"corner down-left", {{60, 76, 76, 76}, {76, 76, 76, 100}}, U'\u2510'},
        {"corner up-right", {{76, 60, 76, 76}, {76, 76, 100, 76}}, U'\u2514'},
        {"corner up-left", {{60, 76, 76, 76}, {76, 76, 76, 60}}, U'\u2518'},
        {"tee down", {{60, 76, 100, 76}, {76, 76, 76, 100}}, U'\u252C'},
        {"tee up", {{60, 76, 100, 76}, {76, 76, 76, 60}}, U'\u2534'},
        {"tee right", {{76, 60, 76, 100}, {76, 76, 100, 76}}, U'\u251C'},
        {"tee left", {{76, 60, 76, 100}, {60, 76, 76, 76}}, U'\u2524'},
        {"line ending in the cell, from the left", {{60, 76, 76, 76}}, U'\u2574'},
        {"line ending in the cell, from below", {{76, 100, 76, 76}}, U'\u2577'},
        {"short stroke inside the cell", {{74, 76, 77, 76}}, U'\u2500'},
        {"falling diagonal", {{60, 60, 100, 100}}, U'\u2572'},
        {"rising diagonal", {{60, 91, 91, 60}}, U'\u2571'},
        {"a single dot", {{76, 76, 76, 76}}, U'\u00B7'},
    };
    for (const PenCase& c : cases) {
        h.console.clear();
        h.console.penColour(1);
        for (const Stroke& s : c.strokes) line(s.x0, s.y0, s.x1, s.y1);
        const TermCell got = cell(10, 10);
        EXPECT_EQ(static_cast<std::uint32_t>(c.expected), static_cast<std::uint32_t>(got.ch))
            << c.what;
        EXPECT_EQ(1, got.colour) << c.what;
        EXPECT_FALSE(got.inverted) << c.what;
    }
}

TEST_F(PenArt, TheTitleBoxHasCornersEdgesAndAnEmptyInside) {
    // As the title screen draws it: from the centre up 40 and left 100, then round.
    h.console.writeText("ZAFIREK-2 ");
    h.console.penColour(1);
    h.console.penMove(0, -40);
    h.console.penMove(-100, 0);
    h.console.penLine(0, -40);
    h.console.penLine(200, 0);
    h.console.penLine(0, 40);
    h.console.penLine(-200, 0);

    // From (160, 100) the two moves lead to (60, 60), and the lines run round x 60 to 260 and y 20
    // to 60. Dividing by 8, rounding down and adding 1 puts the corners in columns 8 and 33 and
    // rows 3 and 8.
    EXPECT_EQ(U'\u250C', cell(3, 8).ch);
    EXPECT_EQ(U'\u2510', cell(3, 33).ch);
    EXPECT_EQ(U'\u2514', cell(8, 8).ch);
    EXPECT_EQ(U'\u2518', cell(8, 33).ch);
    for (int col = 9; col <= 32; ++col) {
        EXPECT_EQ(U'\u2500', cell(3, col).ch) << "top, column " << col;
        EXPECT_EQ(U'\u2500', cell(8, col).ch) << "bottom, column " << col;
    }
    for (int row = 4; row <= 7; ++row) {
        EXPECT_EQ(U'\u2502', cell(row, 8).ch) << "left, row " << row;
        EXPECT_EQ(U'\u2502', cell(row, 33).ch) << "right, row " << row;
        EXPECT_EQ(U' ', cell(row, 20).ch) << "inside, row " << row;
    }
    EXPECT_EQ(1, cell(3, 8).colour);
    // The cells just above and below two of the corners must stay blank, so the box may not spill
    // over its own rows.
    EXPECT_EQ(U' ', cell(2, 8).ch);
    EXPECT_EQ(U' ', cell(9, 33).ch);
    EXPECT_EQ(U'Z', cell(1, 1).ch);
    EXPECT_EQ(3, cell(1, 1).colour);
}

TEST_F(PenArt, TheInkColourIsThePens) {
    for (int colour : {1, 2, 3}) {
        h.console.clear();
        h.console.penColour(colour);
        line(60, 73, 100, 73);
        EXPECT_EQ(colour, cell(10, 10).colour) << "pen colour " << colour;
    }
}

}  // namespace
}  // namespace zafirek::test
