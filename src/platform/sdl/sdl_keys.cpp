/*
 * Turns SDL's key presses and text input into the byte strings that the platform queues as keys.
 * keyTextForKeyDown answers for keys known by their symbol and declines the rest, whose characters
 * arrive as text input and go through typedBytes. Both feed the same queue, so a key answered by
 * both would count twice. No state is kept between calls.
 */
#include "platform/sdl/sdl_keys.h"

#include <array>

#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/utf8.h"

namespace zafirek {
namespace {

struct CursorKeyName {
    SDL_Keycode sym = SDLK_UNKNOWN;
    pc::CursorKey key = pc::CursorKey::Up;
};

using pc::CursorKey;

constexpr std::array<CursorKeyName, 10> kCursorKeys{{
    {SDLK_UP, CursorKey::Up},
    {SDLK_DOWN, CursorKey::Down},
    {SDLK_LEFT, CursorKey::Left},
    {SDLK_RIGHT, CursorKey::Right},
    {SDLK_HOME, CursorKey::Home},
    {SDLK_END, CursorKey::End},
    {SDLK_PAGEUP, CursorKey::PageUp},
    {SDLK_PAGEDOWN, CursorKey::PageDown},
    {SDLK_INSERT, CursorKey::Insert},
    {SDLK_DELETE, CursorKey::Delete},
}};

// The keypad's cursor keys, which give digits through text input while Num Lock is on.
constexpr std::array<CursorKeyName, 10> kKeypadCursorKeys{{
    {SDLK_KP_8, CursorKey::Up},
    {SDLK_KP_2, CursorKey::Down},
    {SDLK_KP_4, CursorKey::Left},
    {SDLK_KP_6, CursorKey::Right},
    {SDLK_KP_7, CursorKey::Home},
    {SDLK_KP_1, CursorKey::End},
    {SDLK_KP_9, CursorKey::PageUp},
    {SDLK_KP_3, CursorKey::PageDown},
    {SDLK_KP_0, CursorKey::Insert},
    {SDLK_KP_PERIOD, CursorKey::Delete},
}};

// Each mask covers the left and the right key, so either side counts.
pc::Modifier modifierOf(Uint16 mod) {
    return pc::strongestModifier(mod & KMOD_SHIFT, mod & KMOD_CTRL, mod & KMOD_ALT);
}

// Cursor keys give their plain codes with any modifier, as before.
bool cursorKeyText(const std::array<CursorKeyName, 10>& names, SDL_Keycode sym,
                   std::string& keyText) {
    // A miss leaves keyText untouched, so the caller can try one table after the other.
    for (const CursorKeyName& name : names) {
        if (name.sym != sym) continue;
        keyText = pc::extendedKey(pc::cursorKeyScanCode(name.key, pc::Modifier::None));
        return true;
    }
    return false;
}

}  // namespace

bool keyTextForKeyDown(const SDL_Keysym& key, std::string& keyText) {
    const SDL_Keycode sym = key.sym;
    const Uint16 mod = key.mod;
    // A new string, not the view assigned: g++ 12 at -O3 warns falsely (-Wrestrict) on that.
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: keyText = std::string(pc::kEnterKey); return true;
        case SDLK_BACKSPACE: keyText = std::string(pc::kBackspaceKey); return true;
        case SDLK_TAB: keyText = std::string(pc::kTabKey); return true;
        case SDLK_ESCAPE: keyText = std::string(pc::kEscapeKey); return true;
        default: break;
    }
    // SDL's letter symbols are the lower-case ASCII codes, so the range test makes the cast to
    // char lossless.
    if (sym >= SDLK_a && sym <= SDLK_z && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
        keyText = std::string(1, pc::ctrlLetter(static_cast<char>(sym)));
        return true;
    }
    // F1 to F12 have consecutive symbols: F3 lies 2 after F1, and adding 1 gives key number 3.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        keyText = pc::extendedKey(pc::functionKeyScanCode(sym - SDLK_F1 + 1, modifierOf(mod)));
        return true;
    }
    if (cursorKeyText(kCursorKeys, sym, keyText)) return true;
    // With Num Lock on, keypad 8 must give false here, or it would count as Up and again as the
    // typed digit.
    return !(mod & KMOD_NUM) && cursorKeyText(kKeypadCursorKeys, sym, keyText);
}

std::string typedBytes(const char* utf8) {
    const std::string_view text(utf8);
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const pc::Utf8Char c = pc::decodeUtf8(text, at);
        // Stepping on before the validity test gets the loop past malformed input; it relies on a
        // length of at least 1 even then.
        at += c.length;
        if (!c.valid) continue;
        if (const unsigned char byte = pc::byteForUnicode(c.codePoint))
            bytes += static_cast<char>(byte);
    }
    return bytes;
}

}  // namespace zafirek
