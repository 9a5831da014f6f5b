#include "platform/sdl/sdl_keys.h"

#include <array>
#include <utility>

namespace zafirek {
namespace {

constexpr std::array<std::pair<char32_t, unsigned char>, 12> kTurkishLetters{{
    {U'Ç', 0x80}, {U'ü', 0x81}, {U'ç', 0x87}, {U'ı', 0x8D}, {U'ö', 0x94}, {U'İ', 0x98},
    {U'Ö', 0x99}, {U'Ü', 0x9A}, {U'Ş', 0x9E}, {U'ş', 0x9F}, {U'Ğ', 0xA6}, {U'ğ', 0xA7},
}};

struct ScanCodeKey {
    SDL_Keycode sym = SDLK_UNKNOWN;
    int scanCode = 0;
};

constexpr std::array<ScanCodeKey, 10> kCursorKeys{{
    {SDLK_UP, 72}, {SDLK_DOWN, 80}, {SDLK_LEFT, 75}, {SDLK_RIGHT, 77}, {SDLK_HOME, 71},
    {SDLK_END, 79}, {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
}};

// The keypad's cursor keys, which give digits through text input while Num Lock is on.
constexpr std::array<ScanCodeKey, 10> kKeypadCursorKeys{{
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71},
    {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
}};

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// PC scan codes of F1-F12, alone and with Shift, Ctrl or Alt (Alt wins, then Ctrl).
int functionKeyScanCode(int number, Uint16 mod) {
    const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
    if (number <= 10) return (alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + number - 1;
    return (alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + number - 11;
}

unsigned char codePage857For(char32_t codePoint) {
    for (const auto& [letter, byte] : kTurkishLetters) {
        if (letter == codePoint) return byte;
    }
    return 0;
}

}  // namespace

bool keyTextForKeyDown(const SDL_Keysym& key, std::string& keyText) {
    const SDL_Keycode sym = key.sym;
    const Uint16 mod = key.mod;
    // assign(1, c): g++ 12 at -O3 warns falsely (-Wrestrict) on assigning these short literals.
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: keyText.assign(1, '\r'); return true;
        case SDLK_BACKSPACE: keyText.assign(1, '\b'); return true;
        case SDLK_TAB: keyText.assign(1, '\t'); return true;
        case SDLK_ESCAPE: keyText.assign(1, '\x1b'); return true;
        default: break;
    }
    if (sym >= SDLK_a && sym <= SDLK_z && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
        keyText = std::string(1, static_cast<char>(sym - SDLK_a + 1));
        return true;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        keyText = extended(functionKeyScanCode(sym - SDLK_F1 + 1, mod));
        return true;
    }
    for (const ScanCodeKey& k : kCursorKeys) {
        if (k.sym == sym) return keyText = extended(k.scanCode), true;
    }
    if (!(mod & KMOD_NUM)) {
        for (const ScanCodeKey& k : kKeypadCursorKeys) {
            if (k.sym == sym) return keyText = extended(k.scanCode), true;
        }
    }
    return false;
}

std::string typedBytes(const char* utf8) {
    std::string bytes;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8);
    while (*at != 0) {
        char32_t codePoint = *at++;
        int more = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
        if (more == 0 && codePoint >= 0x80) continue;  // a stray continuation byte
        if (more > 0) codePoint &= 0x3F >> more;
        for (; more > 0 && (*at & 0xC0) == 0x80; --more) codePoint = (codePoint << 6) | (*at++ & 0x3F);
        if (more > 0) continue;  // a character cut short
        if (codePoint >= 32 && codePoint < 127) {
            bytes += static_cast<char>(codePoint);
        } else if (unsigned char byte = codePage857For(codePoint); byte != 0) {
            bytes += static_cast<char>(byte);
        }
    }
    return bytes;
}

}  // namespace zafirek
