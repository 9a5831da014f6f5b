// The PC keyboard as the program sees it: a key text is one character byte,
// or a 0 byte followed by the key's PC scan code. Every host maps its own key
// names to these; nothing here knows any host.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zafirek::pc {

// Scan codes of the keys the program or its hosts name.
inline constexpr int kScanCtrlAt = 3;  // Ctrl+Space / Ctrl+@
inline constexpr int kScanBackTab = 15;
inline constexpr int kScanF1 = 59;
inline constexpr int kScanF10 = 68;
inline constexpr int kScanHome = 71;
inline constexpr int kScanUp = 72;
inline constexpr int kScanPageUp = 73;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanKeypadCentre = 76;
inline constexpr int kScanRight = 77;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanDown = 80;
inline constexpr int kScanPageDown = 81;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;

// Which modifier counts when several are held: Alt wins, then Ctrl, then Shift.
enum class Modifier { None, Shift, Ctrl, Alt };

constexpr Modifier strongestModifier(bool shift, bool ctrl, bool alt) {
    return alt ? Modifier::Alt : ctrl ? Modifier::Ctrl : shift ? Modifier::Shift : Modifier::None;
}

// F1-F12, by modifier (None, Shift, Ctrl, Alt).
inline constexpr std::array<std::array<int, 12>, 4> kFunctionKeyScanCodes{{
    {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
}};

// The scan code of F`number` (1-12) with `modifier`; 0 for any other number.
constexpr int functionKeyScanCode(int number, Modifier modifier) {
    if (number < 1 || number > 12) return 0;
    return kFunctionKeyScanCodes[static_cast<int>(modifier)][number - 1];
}

enum class CursorKey { Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete };

struct CursorKeyCodes {
    int plain = 0;
    int ctrl = 0;
    int alt = 0;
};

// By CursorKey; Shift gives the plain code, as on the PC.
inline constexpr std::array<CursorKeyCodes, 10> kCursorKeyScanCodes{{
    {kScanUp, 141, 152},
    {kScanDown, 145, 160},
    {kScanLeft, 115, 155},
    {kScanRight, 116, 157},
    {kScanHome, 119, 151},
    {kScanEnd, 117, 159},
    {kScanPageUp, 132, 153},
    {kScanPageDown, 118, 161},
    {kScanInsert, 146, 162},
    {kScanDelete, 147, 163},
}};

constexpr int cursorKeyScanCode(CursorKey key, Modifier modifier) {
    const CursorKeyCodes& codes = kCursorKeyScanCodes[static_cast<int>(key)];
    switch (modifier) {
        case Modifier::Alt: return codes.alt;
        case Modifier::Ctrl: return codes.ctrl;
        default: return codes.plain;
    }
}

// The key text of a key without a character.
inline std::string extendedKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

// The key texts every host gives for these keys.
inline constexpr std::string_view kEnterKey = "\r";
inline constexpr std::string_view kBackspaceKey = "\b";
inline constexpr std::string_view kTabKey = "\t";
inline constexpr std::string_view kEscapeKey = "\x1b";

// The control character Ctrl gives with a letter a-z; 0 for anything else.
constexpr char ctrlLetter(char letter) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 1) : '\0';
}

// F10 alone or with Shift, Ctrl or Alt: the teacher's stop key.
constexpr bool isAbortKey(std::string_view keyText) {
    if (keyText.size() != 2 || keyText[0] != '\0') return false;
    const auto scan = static_cast<unsigned char>(keyText[1]);
    for (const auto& row : kFunctionKeyScanCodes) {
        if (scan == row[9]) return true;
    }
    return false;
}

}  // namespace zafirek::pc
