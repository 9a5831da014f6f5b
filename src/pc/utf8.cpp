/*
 * Converts between UTF-8 bytes and code points, turning malformed sequences, surrogates and values
 * above U+10FFFF into U+FFFD in both directions.
 */
#include "pc/utf8.h"

namespace zafirek::pc {

Utf8Char decodeUtf8(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only begin over-long forms of ASCII, so they fall through to the one-byte
    // error below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {kReplacementCharacter, 1, false};
    }
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        if (at + taken >= text.size()) return {kReplacementCharacter, taken, false};
        const auto next = static_cast<unsigned char>(text[at + taken]);
        // The byte that breaks the sequence is not counted, so decoding can resume at it: E2 41
        // gives length 1, leaving the 41.
        if ((next & 0xC0) != 0x80) return {kReplacementCharacter, taken, false};
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 yields 0, below 0x800, and ED A0 80
    // yields the surrogate D800.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacementCharacter, length, false};
    }
    return {value, length, true};
}

char32_t singleCharacter(std::string_view text) {
    if (text.empty()) return kReplacementCharacter;
    const Utf8Char c = decodeUtf8(text, 0);
    // A text that is itself U+FFFD gives the same result as a bad one.
    return c.valid && c.length == text.size() ? c.codePoint : kReplacementCharacter;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 02 and 2C, written as E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace zafirek::pc
