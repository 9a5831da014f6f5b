// The PC's keys and character set: one table each, shared by every host.
#include <gtest/gtest.h>

#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/palette.h"
#include "pc/utf8.h"

namespace zafirek::pc {
namespace {

// F11 and F12 stand apart from the run of F1 to F10: plain F10 is 68 but F11 is 133. Numbers
// outside 1 to 12, here 0 and 13, give 0.
TEST(PcKeys, FunctionKeysWithEachModifier) {
    struct Case {
        int number;
        Modifier modifier;
        int scan;
    } const cases[] = {
        {1, Modifier::None, 59},    {10, Modifier::None, 68},  {11, Modifier::None, 133},
        {12, Modifier::None, 134},  {1, Modifier::Shift, 84},  {10, Modifier::Shift, 93},
        {12, Modifier::Shift, 136}, {10, Modifier::Ctrl, 103}, {11, Modifier::Ctrl, 137},
        {10, Modifier::Alt, 113},   {12, Modifier::Alt, 140},  {0, Modifier::None, 0},
        {13, Modifier::Alt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.scan, functionKeyScanCode(c.number, c.modifier)) << "F" << c.number;
    }
    // The flags are Shift, Ctrl and Alt in that order, and the last one set wins.
    EXPECT_EQ(Modifier::Alt, strongestModifier(true, true, true));
    EXPECT_EQ(Modifier::Ctrl, strongestModifier(true, true, false));
    EXPECT_EQ(Modifier::Shift, strongestModifier(true, false, false));
}

TEST(PcKeys, AbortKeyIsF10WithAnyModifierOnly) {
    for (const Modifier m : {Modifier::None, Modifier::Shift, Modifier::Ctrl, Modifier::Alt}) {
        // An extended key is a zero byte and then the scan code, so plain F10 is \0D, 68 being D.
        // The code changes with the modifier, and the abort check must know all four.
        EXPECT_TRUE(isAbortKey(extendedKey(functionKeyScanCode(10, m))));
        EXPECT_FALSE(isAbortKey(extendedKey(functionKeyScanCode(9, m))));
    }
    EXPECT_FALSE(isAbortKey("D"));                      // 68 as a character
    EXPECT_FALSE(isAbortKey(std::string("\0D\0", 3)));  // too long
    // The length is given because the text starts with a zero byte and would otherwise be read as
    // empty. Shift leaves Up at 72, which is H.
    EXPECT_EQ(std::string("\0H", 2),
              extendedKey(cursorKeyScanCode(CursorKey::Up, Modifier::Shift)));
    EXPECT_EQ(141, cursorKeyScanCode(CursorKey::Up, Modifier::Ctrl));
    EXPECT_EQ(163, cursorKeyScanCode(CursorKey::Delete, Modifier::Alt));
    // A letter of either case gives its place in the alphabet, so z is 26 or 0x1a; the digit gives
    // 0.
    EXPECT_EQ('\x01', ctrlLetter('A'));
    EXPECT_EQ('\x1a', ctrlLetter('z'));
    EXPECT_EQ('\0', ctrlLetter('1'));
}

TEST(PcCodePage857, TurkishLettersBothWays) {
    struct Case {
        unsigned char byte;
        char32_t unicode;
        char plain;
    } const cases[] = {
        {0x80, U'Ç', 'C'}, {0x81, U'ü', 'u'}, {0x87, U'ç', 'c'}, {0x8D, U'ı', 'i'},
        {0x94, U'ö', 'o'}, {0x98, U'İ', 'I'}, {0x99, U'Ö', 'O'}, {0x9A, U'Ü', 'U'},
        {0x9E, U'Ş', 'S'}, {0x9F, U'ş', 's'}, {0xA6, U'Ğ', 'G'}, {0xA7, U'ğ', 'g'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.byte, byteForUnicode(c.unicode));
        EXPECT_EQ(c.unicode, unicodeForByte(c.byte));
        EXPECT_EQ(c.plain, plainLetter(c.byte));
    }
    EXPECT_EQ('A', byteForUnicode(U'A'));
    EXPECT_EQ(0, byteForUnicode(U'é'));  // not a letter of the Turkish keyboard
    EXPECT_EQ(0, byteForUnicode(U'\n'));
    // Zero means this function has no answer, even though shownCharacter gives é for the same
    // byte. Likewise plainLetter gives 0 for A, which is plain already.
    EXPECT_EQ(0U, unicodeForByte(0x82));
    EXPECT_EQ(0, plainLetter('A'));
    // The literals are split because \x9E followed by E would be read as one longer hex escape.
    // Byte 1 has no letter and comes out as U+FFFD.
    EXPECT_EQ(
        "AY\xC5\x9E"
        "E \xEF\xBF\xBD",
        toUtf8("AY\x9E"
               "E \x01"));
}

TEST(PcCodePage857, ShownFormCoversEveryByte) {
    // The twelve letters of the lesson agree with the whole table.
    for (const TurkishLetter& letter : kTurkishLetters) {
        EXPECT_EQ(letter.unicode, shownCharacter(letter.byte)) << int(letter.byte);
    }
    EXPECT_EQ(U'é', shownCharacter(0x82));
    EXPECT_EQ(U'£', shownCharacter(0x9C));
    EXPECT_EQ(U'■', shownCharacter(0xFE));
    EXPECT_EQ(U'\u00A0', shownCharacter(0xFF));
    for (const unsigned char undefined : {0xD5, 0xE7, 0xF2}) {
        EXPECT_EQ(U'\uFFFD', shownCharacter(undefined));
    }
    // No raw control byte ever reaches a terminal or a spreadsheet.
    EXPECT_EQ(U'\u2400', shownCharacter(0));
    // Control bytes below 32 show as 0x2400 plus their value, so 27 gives 0x241B; 127 does not
    // follow that sum.
    EXPECT_EQ(U'\u241B', shownCharacter(27));
    EXPECT_EQ(U'\u2421', shownCharacter(127));
    for (int b = 0; b < 256; ++b) {
        const char32_t c = shownCharacter(static_cast<unsigned char>(b));
        // The gap from 127 to 159 also shuts out the second block of control characters, 0x80 to
        // 0x9F.
        EXPECT_TRUE(c >= 0xA0 || (c >= 32 && c < 127)) << b;
    }
    // Unlike toUtf8, this form keeps 0x82 as é and turns byte 1 into U+2401.
    EXPECT_EQ(
        "AY\xC5\x9E"
        "E \xC3\xA9\xE2\x90\x81",
        shownAsUtf8("AY\x9E"
                    "E \x82\x01"));
}

TEST(PcUtf8, DecodesAndRefusesMalformedText) {
    struct Case {
        std::string_view text;
        char32_t codePoint;
        // Bytes used, at least 1 in each refused row, so a reader stepping by it moves on. E0 80
        // AF is refused whole as 3 bytes, while C0 AF gives up after 1.
        size_t length;
        bool valid;
    } const cases[] = {
        {"A", U'A', 1, true},
        {"\xC5\x9E", U'Ş', 2, true},
        {"\xE2\x82\xAC", U'€', 3, true},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
        {"\x80", kReplacementCharacter, 1, false},  // stray continuation
        {"\xC5", kReplacementCharacter, 1, false},  // cut short at the end
        {"\xC5"
         "A",
         kReplacementCharacter, 1, false},                      // cut short by a letter
        {"\xC0\xAF", kReplacementCharacter, 1, false},          // over-long
        {"\xE0\x80\xAF", kReplacementCharacter, 3, false},      // over-long
        {"\xED\xA0\x80", kReplacementCharacter, 3, false},      // surrogate
        {"\xF4\x90\x80\x80", kReplacementCharacter, 4, false},  // beyond U+10FFFF
        {"\xFF", kReplacementCharacter, 1, false},
    };
    for (const Case& c : cases) {
        const Utf8Char got = decodeUtf8(c.text, 0);
        EXPECT_EQ(c.codePoint, got.codePoint) << testing::PrintToString(c.text);
        EXPECT_EQ(c.length, got.length) << testing::PrintToString(c.text);
        EXPECT_EQ(c.valid, got.valid) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(U'ğ', singleCharacter("\xC4\x9F"));
    EXPECT_EQ(kReplacementCharacter, singleCharacter("ab"));
    EXPECT_EQ(kReplacementCharacter, singleCharacter(""));
    // One character of each UTF-8 length, from 1 to 4 bytes.
    for (const char32_t c : {U'A', U'ı', U'€', U'\U0001F600'}) {
        std::string text;
        appendUtf8(text, c);
        EXPECT_EQ(c, singleCharacter(text));
    }
}

TEST(PcPalette, FourColours) {
    // Red is the top byte. It is the odd one out in entry 1, so a mixed-up channel would read 0xFF
    // instead of 0x55.
    EXPECT_EQ(0x55FFFFu, kPaletteRgb[1]);
    EXPECT_EQ(0x55, red(kPaletteRgb[1]));
    EXPECT_EQ(0x55, green(kPaletteRgb[2]));
    EXPECT_EQ(0xFF, blue(kPaletteRgb[3]));
}

}  // namespace
}  // namespace zafirek::pc
