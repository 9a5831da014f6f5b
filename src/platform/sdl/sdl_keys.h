// Key texts from SDL's key events: one byte for a character, 0 and a PC scan
// code for a key without one.
#pragma once

#include <SDL.h>

#include <string>

namespace zafirek {

// The key text of a key-down that produces no text-input character (Enter,
// Backspace, Ctrl+letter, function and cursor keys); false for every other key.
bool keyTextForKeyDown(const SDL_Keysym& key, std::string& keyText);

// The bytes of SDL's UTF-8 text input, one per character: printable ASCII as
// it is, Turkish letters in code page 857; every other character is dropped.
std::string typedBytes(const char* utf8);

}  // namespace zafirek
