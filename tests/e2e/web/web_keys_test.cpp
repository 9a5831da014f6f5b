// The browser's key events as the lesson sees them, and which browser
// actions the page takes away.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zafirek {
namespace {

// Text of an extended key: a NUL, then the scan code. The NUL is built by count, because a literal
// starting with it would convert to an empty string. Codes above 127, such as 134 for F12, keep
// their byte in the cast.
std::string ext(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// An empty keyText means that the lesson gets nothing. The prevented flag is checked separately,
// since Ctrl with a letter reaches the lesson and still leaves the browser its action.
struct KeyCase {
    const char* what;
    BrowserKey key;
    std::string keyText;
    bool prevented;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in KeyCase's namespace; a
// failure then names the case instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class BrowserKeyTest : public testing::TestWithParam<KeyCase> {};

// EXPECT rather than ASSERT, so that one run shows both a wrong text and a wrong browser action.
TEST_P(BrowserKeyTest, GivesTheKeyTextAndKeepsOrTakesTheBrowserAction) {
    const KeyCase& c = GetParam();
    const KeyMapping mapping = mapBrowserKey(c.key);
    EXPECT_EQ(mapping.keyText, c.keyText);
    EXPECT_EQ(mapping.preventDefault, c.prevented);
}

// These builders fill BrowserKey by position: key, code, Ctrl, Shift, Alt, meta. A change in its
// field order could alter the cases without a compile error.
BrowserKey plain(const char* key, const char* code = "") { return {key, code}; }
BrowserKey shift(const char* key) { return {key, "", false, true}; }
BrowserKey ctrl(const char* key, const char* code = "") { return {key, code, true}; }
BrowserKey alt(const char* key) { return {key, "", false, false, true}; }
// AltGr is given as Ctrl and Alt held together. Its characters must pass, although Ctrl+1 and
// Alt+f give no text.
BrowserKey altGr(const char* key) { return {key, "", true, false, true}; }
BrowserKey meta(const char* key) { return {key, "", false, false, false, true}; }

// A refused key gives no text and keeps its browser action. The row with two code points is an e
// and a combining accent, which has to be refused whole, not cut down to e.
const KeyCase kCharacters[] = {
    {"letter", plain("a", "KeyA"), "a", true},
    {"capital", shift("S"), "S", true},
    {"digit", plain("3"), "3", true},
    {"space, which would scroll the page", plain(" ", "Space"), " ", true},
    {"full stop", plain("."), ".", true},
    {"tilde", plain("~"), "~", true},
    {"AltGr character of a Turkish layout", altGr("@"), "@", true},
    {"a letter outside code page 857's Turkish set", plain("\xC3\xA9"), "", false},
    {"a character of two code points", plain("e\xCC\x81"), "", false},
    {"a dead key", plain("Dead"), "", false},
    {"Shift alone", shift("Shift"), "", false},
};
INSTANTIATE_TEST_SUITE_P(Characters, BrowserKeyTest, testing::ValuesIn(kCharacters));

// UTF-8 goes in and one code page 857 byte comes out. Dotless i (8D) and dotted I (98) are letters
// of their own and must not fall together with ASCII i and I.
const KeyCase kTurkishLetters[] = {
    {"C cedilla", plain("\xC3\x87"), "\x80", true},
    {"u umlaut", plain("\xC3\xBC"), "\x81", true},
    {"c cedilla", plain("\xC3\xA7"), "\x87", true},
    {"dotless i", plain("\xC4\xB1"), "\x8D", true},
    {"o umlaut", plain("\xC3\xB6"), "\x94", true},
    {"dotted I", plain("\xC4\xB0"), "\x98", true},
    {"O umlaut", plain("\xC3\x96"), "\x99", true},
    {"U umlaut", plain("\xC3\x9C"), "\x9A", true},
    {"S cedilla", plain("\xC5\x9E"), "\x9E", true},
    {"s cedilla", plain("\xC5\x9F"), "\x9F", true},
    {"G breve", plain("\xC4\x9E"), "\xA6", true},
    {"g breve", plain("\xC4\x9F"), "\xA7", true},
    {"capital with AltGr held", altGr("\xC3\x9C"), "\x9A", true},
};
INSTANTIATE_TEST_SUITE_P(TurkishLetters, BrowserKeyTest, testing::ValuesIn(kTurkishLetters));

// Ctrl with a letter gives its place in the alphabet: W is 23, hex 17, and Z is 26, hex 1A. Where
// the layout yields a dotless i, the physical code KeyI decides and gives 9.
const KeyCase kControlKeys[] = {
    {"Enter", plain("Enter"), "\r", true},
    {"Backspace, which would go back a page", plain("Backspace"), "\b", true},
    {"Tab, which would move the focus", plain("Tab"), "\t", true},
    {"Shift+Tab", shift("Tab"), ext(15), true},
    {"Esc", plain("Escape"), "\x1b", true},
    {"Ctrl+A", ctrl("a", "KeyA"), "\x01", false},
    {"Ctrl+Z", ctrl("z", "KeyZ"), "\x1a", false},
    {"Ctrl+W keeps closing the tab", ctrl("w", "KeyW"), "\x17", false},
    {"Ctrl+Shift+letter", ctrl("Q", "KeyQ"), "\x11", false},
    {"Ctrl with a letter key of another layout", ctrl("\xC4\xB1", "KeyI"), "\x09", false},
    {"Ctrl+digit is the browser's", ctrl("1", "Digit1"), "", false},
    {"Ctrl+PageDown is the browser's", ctrl("PageDown"), "", false},
    {"Alt+letter is the browser's", alt("f"), "", false},
    {"Alt+Left is the browser's", alt("ArrowLeft"), "", false},
    {"a command key combination", meta("c"), "", false},
};
INSTANTIATE_TEST_SUITE_P(ControlKeys, BrowserKeyTest, testing::ValuesIn(kControlKeys));

// Modifiers move a function key to another scan code: F10 is 68 alone, 93 with Shift, 103 with
// Ctrl and 113 with Alt. F11 and F12 do not follow on from 68. The last row keeps the letter F
// from being taken for a function key.
const KeyCase kExtendedKeys[] = {
    {"up", plain("ArrowUp"), ext(72), true},
    {"down", plain("ArrowDown"), ext(80), true},
    {"left", plain("ArrowLeft"), ext(75), true},
    {"right", plain("ArrowRight"), ext(77), true},
    {"Home", plain("Home"), ext(71), true},
    {"End", plain("End"), ext(79), true},
    {"PgUp", plain("PageUp"), ext(73), true},
    {"PgDn", plain("PageDown"), ext(81), true},
    {"Ins", plain("Insert"), ext(82), true},
    {"Del", plain("Delete"), ext(83), true},
    {"F1", plain("F1"), ext(59), true},
    {"F5, which would reload", plain("F5"), ext(63), true},
    {"F9", plain("F9"), ext(67), true},
    {"F10, which would open the menu", plain("F10"), ext(68), true},
    {"Shift+F10", shift("F10"), ext(93), true},
    {"Ctrl+F10", ctrl("F10"), ext(103), true},
    {"Alt+F10", alt("F10"), ext(113), true},
    {"Shift+F1", shift("F1"), ext(84), true},
    {"F11", plain("F11"), ext(133), true},
    {"F12", plain("F12"), ext(134), true},
    {"F13 is no PC key", plain("F13"), "", false},
    {"a key named F", shift("F"), "F", true},
};
INSTANTIATE_TEST_SUITE_P(ExtendedKeys, BrowserKeyTest, testing::ValuesIn(kExtendedKeys));

// Malformed UTF-8 is no character: an over-long form once passed for ASCII
// (found by fuzzing: C0 A0 gave a blank).
const KeyCase kMalformedKeys[] = {
    {"over-long blank", plain("\xC0\xA0"), "", false},
    {"over-long A", plain("\xC1\x81"), "", false},
    {"over-long A in three bytes", plain("\xE0\x81\x81"), "", false},
    {"a surrogate", plain("\xED\xA0\x80"), "", false},
    {"beyond Unicode", plain("\xF4\x90\x80\x80"), "", false},
    {"a lone continuation byte", plain("\x80"), "", false},
    {"a cut-short c-cedilla", plain("\xC3"), "", false},
    {"the c-cedilla itself", plain("\xC3\xA7"), "\x87", true},
};
// Decoded without checks, C1 81 and E0 81 81 would both give hex 41, the letter A, and F4 90 80 80
// would give hex 110000, one past the last code point. The valid last row shows that real letters
// still pass.
INSTANTIATE_TEST_SUITE_P(MalformedKeys, BrowserKeyTest, testing::ValuesIn(kMalformedKeys));

// A device keyboard's text reaches the lesson as keydown of each character
// would: key the character, no physical key code. Whatever code page 857
// cannot hold is refused as the physical keyboard's is, never sent as a
// broken byte.
const KeyCase kDeviceText[] = {
    {"the keydown 229 of a device keyboard", plain("Unidentified"), "", false},
    {"a letter", plain("T"), "T", true},
    {"a Turkish letter", plain("\xC5\x9E"), "\x9E", true},
    {"an emoji", plain("\xF0\x9F\x98\x80"), "", false},
    {"the euro sign", plain("\xE2\x82\xAC"), "", false},
    {"a Chinese character", plain("\xE4\xB8\xAD"), "", false},
    {"a joiner between emoji", plain("\xE2\x80\x8D"), "", false},
    {"a tab in a paste", plain("\t"), "", false},
    {"a line break in a paste", plain("\n"), "", false},
    {"a NUL in a paste", plain(""), "", false},
    {"a carriage return in a paste is no Enter", plain("\r"), "", false},
    {"a backspace character in a paste is no Backspace", plain("\b"), "", false},
    {"an escape character in a paste is no Esc", plain("\x1b"), "", false},
    {"the teacher's gesture", plain("F10"), ext(68), true},
};
// Names and characters are told apart: the key named Enter gives a carriage return, while a
// carriage return character gives nothing, so pasted control characters cannot act as keys.
INSTANTIATE_TEST_SUITE_P(DeviceText, BrowserKeyTest, testing::ValuesIn(kDeviceText));

}  // namespace
}  // namespace zafirek
