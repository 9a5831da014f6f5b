#include "platform/terminal/key_decode.h"

#include <curses.h>

#include <array>

namespace zafirek {
namespace {

std::string scanKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

struct KeyScan {
    int code = 0;
    int scanCode = 0;
};

// ncurses codes of keys without a character, with their PC scan codes. Shifted
// cursor keys give the same codes as unshifted ones, as on the PC.
constexpr KeyScan kKeyCodes[] = {
    {KEY_UP, 72},   {KEY_DOWN, 80},      {KEY_LEFT, 75},  {KEY_RIGHT, 77},  {KEY_HOME, 71},
    {KEY_END, 79},  {KEY_PPAGE, 73},     {KEY_NPAGE, 81}, {KEY_IC, 82},     {KEY_DC, 83},
    {KEY_A1, 71},   {KEY_A3, 73},        {KEY_B2, 76},    {KEY_C1, 79},     {KEY_C3, 81},
    {KEY_SR, 72},   {KEY_SF, 80},        {KEY_SLEFT, 75}, {KEY_SRIGHT, 77}, {KEY_SHOME, 71},
    {KEY_SEND, 79}, {KEY_SPREVIOUS, 73}, {KEY_SNEXT, 81}, {KEY_SIC, 82},    {KEY_SDC, 83},
    {KEY_FIND, 71}, {KEY_SELECT, 79},    {KEY_BEG, 76},   {KEY_BTAB, 15},
};

// PC scan codes of F1-F12: plain, Shift, Ctrl, Alt.
constexpr std::array<std::array<int, 12>, 4> kFunctionScan = {{
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
}};

// Terminal descriptions number shifted function keys on from F12: F13-F24 Shift,
// F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt, F61-F63 Alt+Shift.
int functionScan(int n) {
    if (n < 1 || n > 63) return 0;
    const int group = (n - 1) / 12;
    const int key = (n - 1) % 12;
    constexpr std::array<int, 6> kShiftRow = {0, 1, 2, 2, 3, 3};
    return kFunctionScan[kShiftRow[group]][key];
}

struct NamedKey {
    std::string_view name;
    int plain = 0;
    int ctrl = 0;
    int alt = 0;
};

// Cursor keys with modifiers, which ncurses knows only by name: the name, then
// a digit for the modifiers (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Shift+Ctrl,
// 7 Alt+Ctrl, 8 all three).
constexpr std::array<NamedKey, 10> kNamedKeys = {{
    {"kUP", 72, 141, 152},
    {"kDN", 80, 145, 160},
    {"kLFT", 75, 115, 155},
    {"kRIT", 77, 116, 157},
    {"kHOM", 71, 119, 151},
    {"kEND", 79, 117, 159},
    {"kPRV", 73, 132, 153},
    {"kNXT", 81, 118, 161},
    {"kIC", 82, 146, 162},
    {"kDC", 83, 147, 163},
}};

int namedKeyScan(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (name.substr(0, key.name.size()) != key.name) continue;
        const std::string_view rest = name.substr(key.name.size());
        if (rest.empty()) return key.plain;
        if (rest.size() != 1) return 0;
        switch (rest[0]) {
            case '2':
                return key.plain;
            case '3':
            case '4':
                return key.alt;
            case '5':
            case '6':
            case '7':
            case '8':
                return key.ctrl;
            default:
                return 0;
        }
    }
    return 0;
}

struct TurkishLetter {
    char32_t ch = 0;
    unsigned char code = 0;
};

constexpr std::array<TurkishLetter, 12> kTurkish = {{
    {U'\u00C7', 0x80},
    {U'\u00FC', 0x81},
    {U'\u00E7', 0x87},
    {U'\u0131', 0x8D},
    {U'\u00F6', 0x94},
    {U'\u0130', 0x98},
    {U'\u00D6', 0x99},
    {U'\u00DC', 0x9A},
    {U'\u015E', 0x9E},
    {U'\u015F', 0x9F},
    {U'\u011E', 0xA6},
    {U'\u011F', 0xA7},
}};

}  // namespace

unsigned char cp857ForTurkish(char32_t ch) {
    for (const TurkishLetter& letter : kTurkish) {
        if (letter.ch == ch) return letter.code;
    }
    return 0;
}

std::string keyTextForChar(char32_t ch) {
    if (ch == 0) return scanKey(3);  // Ctrl+Space / Ctrl+@, as the PC gives it
    if (ch == 127) return "\b";      // what most terminals send for Backspace
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    if (const unsigned char code = cp857ForTurkish(ch))
        return std::string(1, static_cast<char>(code));
    return "";
}

std::string keyTextForKeyCode(int code, std::string_view name) {
    if (code == KEY_ENTER) return "\r";
    if (code == KEY_BACKSPACE) return "\b";
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
        const int scan = functionScan(code - KEY_F0);
        return scan ? scanKey(scan) : "";
    }
    for (const KeyScan& key : kKeyCodes) {
        if (key.code == code) return scanKey(key.scanCode);
    }
    if (const int scan = namedKeyScan(name)) return scanKey(scan);
    return "";
}

}  // namespace zafirek
