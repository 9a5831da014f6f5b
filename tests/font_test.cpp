#include "surface/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zafirek {
namespace {

bool isControlCode(int code) {
    return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

Glyph inverse(const Glyph& glyph) {
    Glyph flipped{};
    for (int row = 0; row < 8; ++row) flipped[row] = static_cast<std::uint8_t>(~glyph[row]);
    return flipped;
}

bool isBlank(const Glyph& glyph) { return glyph == Glyph{}; }

// The glyph as eight rows of '#' and '.', leftmost pixel first.
std::vector<std::string> picture(const Glyph& glyph) {
    std::vector<std::string> rows;
    for (std::uint8_t bits : glyph) {
        std::string row;
        for (int bit = 7; bit >= 0; --bit) row += (bits >> bit) & 1 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Read-back matches a cell against every glyph, so two codes may share a
// picture only when neither is ever drawn.
TEST(Font, EveryDrawnCodeHasAGlyphOfItsOwn) {
    for (int a = 0; a < 256; ++a) {
        if (isControlCode(a)) continue;
        for (int b = a + 1; b < 256; ++b) {
            if (isControlCode(b)) continue;
            EXPECT_NE(kFont[a], kFont[b]) << "codes " << a << " and " << b;
        }
    }
}

// The entry mark shows a cell inverted; an inverted glyph must never pass for
// another glyph.
TEST(Font, NoGlyphIsTheInverseOfAnother) {
    for (int a = 0; a < 256; ++a) {
        Glyph flipped = inverse(kFont[a]);
        for (int b = 0; b < 256; ++b) {
            EXPECT_NE(flipped, kFont[b]) << "code " << a << " inverted is code " << b;
        }
    }
}

TEST(Font, BlankGlyphsAreTheSpaceAndTheControlCodes) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(isBlank(kFont[code]), code == 32 || isControlCode(code)) << "code " << code;
    }
}

// Letters and digits leave the right column and the bottom row empty so
// that text in neighbouring cells never runs together.
TEST(Font, CapitalsAndDigitsKeepAGapToTheNextCell) {
    std::string codes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    codes += "\x98\x99\x9A";  // dotted I, O and U with diaeresis
    for (unsigned char code : codes) {
        const Glyph& glyph = kFont[code];
        EXPECT_EQ(glyph[7], 0) << "code " << int{code};
        for (int row = 0; row < 8; ++row) EXPECT_EQ(glyph[row] & 1, 0) << "code " << int{code};
    }
}

TEST(Font, GlyphShapes) {
    struct Case {
        int code = 0;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {'I',
         {"..####..", "...##...", "...##...", "...##...", "...##...", "...##...", "..####..",
          "........"}},
        {'-',
         {"........", "........", "........", ".######.", "........", "........", "........",
          "........"}},
        {'L',
         {"##......", "##......", "##......", "##......", "##......", "##......", "#######.",
          "........"}},
        {'_',
         {"........", "........", "........", "........", "........", "........", "........",
          "########"}},
    };
    for (const Case& c : cases) EXPECT_EQ(picture(kFont[c.code]), c.rows) << "code " << c.code;
}

TEST(Font, DotlessIIsTheSmallIWithoutItsDot) {
    const Glyph& dotted = kFont['i'];
    const Glyph& dotless = kFont[0x8D];
    EXPECT_NE(dotted[0], 0);
    EXPECT_EQ(dotless[0], 0);
    EXPECT_EQ(dotless[1], 0);
    for (int row = 2; row < 8; ++row) EXPECT_EQ(dotless[row], dotted[row]) << "row " << row;
}

}  // namespace
}  // namespace zafirek
