// Keys as ncurses decodes them from the terminal, turned into the key texts the
// console takes: characters as one byte, other keys as 0 and the PC scan code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decode.h"

// Feeds single characters to keyTextForChar and ncurses key codes to keyTextForKeyCode, and
// compares the returned text byte for byte. An empty text means that the key gives the console
// nothing. The macro has to stand before curses.h, which would otherwise define function-like
// macros such as move and clear that rewrite those names wherever they are called.
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace zafirek {
namespace {

// The braces build a string of exactly two bytes; made from a C string it would end at the leading
// zero. Codes above 127, such as 133, keep their bit pattern in the cast.
std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct CharCase {
    char32_t ch = 0;
    std::string expected;
};

TEST(TerminalKeys, CharactersBecomeOneByte) {
    // 8 and 127 both give a backspace, and 10 stays a line feed instead of becoming a return.
    // Letters without a byte of their own here, such as U+00E9, give an empty text and no
    // substitute.
    const std::vector<CharCase> cases = {
        {U'a', "a"},         {U'S', "S"},         {U' ', " "},         {U'~', "~"},
        {13, "\r"},          {10, "\n"},          {9, "\t"},           {27, "\x1b"},
        {8, "\b"},           {127, "\b"},         {3, "\x03"},         {26, "\x1a"},
        {28, "\x1c"},        {0, scan(3)},  // Ctrl+Space, as the PC gives it
        {U'\u00C7', "\x80"}, {U'\u00FC', "\x81"}, {U'\u00E7', "\x87"}, {U'\u0131', "\x8D"},
        {U'\u0130', "\x98"}, {U'\u00F6', "\x94"}, {U'\u00D6', "\x99"}, {U'\u00DC', "\x9A"},
        {U'\u015E', "\x9E"}, {U'\u015F', "\x9F"}, {U'\u011E', "\xA6"}, {U'\u011F', "\xA7"},
        {U'\u00E9', ""},     {U'\u00DF', ""},     {U'\u20AC', ""},     {U'\u0416', ""},
        {0x1F600, ""},
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(c.expected, keyTextForChar(c.ch))
            << "U+" << std::hex << static_cast<std::uint32_t>(c.ch);
    }
}

struct KeyCase {
    int code = 0;
    const char* name = "";
    std::string expected;
};

TEST(TerminalKeys, KeysWithoutACharacterBecomeScanCodes) {
    // Function keys come in blocks of twelve: F22 is 12 + 10, the tenth key of the block that
    // starts at scan code 84, so 84 + 9 = 93. F58 is 48 + 10 and gives 104 + 9 = 113, while F61
    // begins the next block at 104 again. A named key may carry one modifier digit: kUP is the
    // plain arrow and kUP5 gives 141, but kUP9 and kUP55 give nothing.
    const std::vector<KeyCase> cases = {
        {KEY_F(1), "", scan(59)},
        {KEY_F(9), "", scan(67)},
        {KEY_F(10), "", scan(68)},
        {KEY_F(11), "", scan(133)},
        {KEY_F(12), "", scan(134)},
        {KEY_F(13), "", scan(84)},
        {KEY_F(22), "", scan(93)},   // Shift+F10
        {KEY_F(34), "", scan(103)},  // Ctrl+F10
        {KEY_F(46), "", scan(103)},  // Ctrl+Shift+F10
        {KEY_F(58), "", scan(113)},  // Alt+F10
        {KEY_F(24), "", scan(136)},
        {KEY_F(61), "", scan(104)},
        {KEY_UP, "", scan(72)},
        {KEY_DOWN, "", scan(80)},
        {KEY_LEFT, "", scan(75)},
        {KEY_RIGHT, "", scan(77)},
        {KEY_HOME, "", scan(71)},
        {KEY_END, "", scan(79)},
        {KEY_PPAGE, "", scan(73)},
        {KEY_NPAGE, "", scan(81)},
        {KEY_IC, "", scan(82)},
        {KEY_DC, "", scan(83)},
        {KEY_A1, "", scan(71)},
        {KEY_C3, "", scan(81)},
        {KEY_B2, "", scan(76)},
        {KEY_SLEFT, "", scan(75)},
        {KEY_SR, "", scan(72)},
        {KEY_BTAB, "", scan(15)},
        {KEY_ENTER, "", "\r"},
        {KEY_BACKSPACE, "", "\b"},
        {KEY_RESIZE, "", ""},
        {KEY_MOUSE, "", ""},
        {KEY_F(0), "", ""},
        // Keys that ncurses numbers at run time are known by their names.
        {KEY_MAX + 10, "kUP5", scan(141)},
        {KEY_MAX + 11, "kLFT5", scan(115)},
        {KEY_MAX + 12, "kRIT6", scan(116)},
        {KEY_MAX + 13, "kDN3", scan(160)},
        {KEY_MAX + 14, "kHOM5", scan(119)},
        {KEY_MAX + 15, "kDC", scan(83)},
        {KEY_MAX + 16, "kUP", scan(72)},
        {KEY_MAX + 17, "kUP9", ""},
        {KEY_MAX + 18, "kUP55", ""},
        {KEY_MAX + 19, "kxIN", ""},
        {KEY_MAX + 20, "", ""},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(c.expected, keyTextForKeyCode(c.code, c.name))
            << "code " << c.code << " " << c.name;
    }
}

TEST(TerminalKeys, EveryShiftStateOfF10IsAnAbortKey) {
    // Terminal descriptions number Shift, Ctrl, Ctrl+Shift and Alt F10 as F22, F34, F46, F58.
    for (int n : {10, 22, 34, 46, 58}) {
        const std::string text = keyTextForKeyCode(KEY_F(n), "");
        // A wrong length has to end the test here, since text[1] is read next.
        ASSERT_EQ(2u, text.size()) << "F" << n;
        const int code = static_cast<unsigned char>(text[1]);
        // Five keys share four codes, because F34 and F46 both give 103.
        EXPECT_TRUE(code == 68 || code == 93 || code == 103 || code == 113)
            << "F" << n << " gives " << code;
    }
}

}  // namespace
}  // namespace zafirek
