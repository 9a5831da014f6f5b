// Turns what ncurses decodes from the terminal into the program's key texts:
// one character byte, or 0 followed by the PC scan code for a key without one.
// Pure functions, so the tables are tested without a terminal.
#pragma once

#include <string>
#include <string_view>

namespace zafirek {

// The key text of a character the terminal sent (a Unicode code point); "" for
// characters the program cannot take (non-ASCII other than the Turkish letters).
std::string keyTextForChar(char32_t ch);

// The key text of an ncurses function-key code. `name` is its terminfo name
// (keyname()), which is all there is for keys numbered at run time such as
// Ctrl+Up ("kUP5"). "" for keys the program has no use for.
std::string keyTextForKeyCode(int code, std::string_view name);

}  // namespace zafirek
