#include "platform/terminal/key_decode.h"

#include <curses.h>

#include <array>

#include "pc/codepage857.h"
#include "pc/keys.h"

namespace zafirek {
namespace {

using pc::CursorKey;
using pc::extendedKey;

struct KeyScan {
    int code = 0;
    int scanCode = 0;
};

// ncurses codes of keys without a character, with their PC scan codes. Shifted
// cursor keys give the same codes as unshifted ones, as on the PC.
constexpr KeyScan kKeyCodes[] = {
    {KEY_UP, pc::kScanUp},           {KEY_DOWN, pc::kScanDown},
    {KEY_LEFT, pc::kScanLeft},       {KEY_RIGHT, pc::kScanRight},
    {KEY_HOME, pc::kScanHome},       {KEY_END, pc::kScanEnd},
    {KEY_PPAGE, pc::kScanPageUp},    {KEY_NPAGE, pc::kScanPageDown},
    {KEY_IC, pc::kScanInsert},       {KEY_DC, pc::kScanDelete},
    {KEY_A1, pc::kScanHome},         {KEY_A3, pc::kScanPageUp},
    {KEY_B2, pc::kScanKeypadCentre}, {KEY_C1, pc::kScanEnd},
    {KEY_C3, pc::kScanPageDown},     {KEY_SR, pc::kScanUp},
    {KEY_SF, pc::kScanDown},         {KEY_SLEFT, pc::kScanLeft},
    {KEY_SRIGHT, pc::kScanRight},    {KEY_SHOME, pc::kScanHome},
    {KEY_SEND, pc::kScanEnd},        {KEY_SPREVIOUS, pc::kScanPageUp},
    {KEY_SNEXT, pc::kScanPageDown},  {KEY_SIC, pc::kScanInsert},
    {KEY_SDC, pc::kScanDelete},      {KEY_FIND, pc::kScanHome},
    {KEY_SELECT, pc::kScanEnd},      {KEY_BEG, pc::kScanKeypadCentre},
    {KEY_BTAB, pc::kScanBackTab},
};

// Terminal descriptions number shifted function keys on from F12: F13-F24 Shift,
// F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt, F61-F63 Alt+Shift.
int functionScan(int n) {
    if (n < 1 || n > 63) return 0;
    constexpr std::array<pc::Modifier, 6> kGroupModifier = {pc::Modifier::None, pc::Modifier::Shift,
                                                            pc::Modifier::Ctrl, pc::Modifier::Ctrl,
                                                            pc::Modifier::Alt,  pc::Modifier::Alt};
    return pc::functionKeyScanCode((n - 1) % 12 + 1, kGroupModifier[(n - 1) / 12]);
}

struct NamedKey {
    std::string_view name;
    CursorKey key = CursorKey::Up;
};

// Cursor keys with modifiers, which ncurses knows only by name: the name, then
// a digit for the modifiers (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Shift+Ctrl,
// 7 Alt+Ctrl, 8 all three).
constexpr std::array<NamedKey, 10> kNamedKeys = {{
    {"kUP", CursorKey::Up},
    {"kDN", CursorKey::Down},
    {"kLFT", CursorKey::Left},
    {"kRIT", CursorKey::Right},
    {"kHOM", CursorKey::Home},
    {"kEND", CursorKey::End},
    {"kPRV", CursorKey::PageUp},
    {"kNXT", CursorKey::PageDown},
    {"kIC", CursorKey::Insert},
    {"kDC", CursorKey::Delete},
}};

int namedKeyScan(std::string_view name) {
    for (const NamedKey& key : kNamedKeys) {
        if (name.substr(0, key.name.size()) != key.name) continue;
        const std::string_view rest = name.substr(key.name.size());
        if (rest.empty()) return pc::cursorKeyScanCode(key.key, pc::Modifier::None);
        if (rest.size() != 1) return 0;
        switch (rest[0]) {
            case '2': return pc::cursorKeyScanCode(key.key, pc::Modifier::Shift);
            case '3':
            case '4': return pc::cursorKeyScanCode(key.key, pc::Modifier::Alt);
            case '5':
            case '6':
            case '7':
            case '8': return pc::cursorKeyScanCode(key.key, pc::Modifier::Ctrl);
            default: return 0;
        }
    }
    return 0;
}

}  // namespace

std::string keyTextForChar(char32_t ch) {
    if (ch == 0) return extendedKey(pc::kScanCtrlAt);  // Ctrl+Space / Ctrl+@, as the PC gives it
    if (ch == 127) return std::string(pc::kBackspaceKey);  // what most terminals send for Backspace
    if (ch < 127) return std::string(1, static_cast<char>(ch));
    if (const unsigned char code = pc::byteForUnicode(ch))
        return std::string(1, static_cast<char>(code));
    return "";
}

std::string keyTextForKeyCode(int code, std::string_view name) {
    if (code == KEY_ENTER) return std::string(pc::kEnterKey);
    if (code == KEY_BACKSPACE) return std::string(pc::kBackspaceKey);
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
        const int scan = functionScan(code - KEY_F0);
        return scan ? extendedKey(scan) : "";
    }
    for (const KeyScan& key : kKeyCodes) {
        if (key.code == code) return extendedKey(key.scanCode);
    }
    if (const int scan = namedKeyScan(name)) return extendedKey(scan);
    return "";
}

}  // namespace zafirek
