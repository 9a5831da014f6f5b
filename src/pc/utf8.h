// UTF-8, as hosts receive typed text and as the terminal and reports write it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zafirek::pc {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 1;  // bytes taken, at least 1
    bool valid = false;      // false: a stray, cut-short or over-long sequence
};

// The character starting at text[at] (at < text.size()).
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

// The one character of `text`; U+FFFD unless `text` holds exactly one valid character.
char32_t singleCharacter(std::string_view text);

void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace zafirek::pc
