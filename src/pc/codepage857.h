// Code page 857, the Turkish PC character set the lesson's text is kept in:
// printable ASCII as it is and the twelve Turkish letters above it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zafirek::pc {

struct TurkishLetter {
    unsigned char byte = 0;
    char32_t unicode = 0;
    char plain = 0;  // the ASCII letter of the same case without its mark
};

inline constexpr std::array<TurkishLetter, 12> kTurkishLetters{{
    {0x80, U'\u00C7', 'C'},  // Ç
    {0x81, U'\u00FC', 'u'},  // ü
    {0x87, U'\u00E7', 'c'},  // ç
    {0x8D, U'\u0131', 'i'},  // ı
    {0x94, U'\u00F6', 'o'},  // ö
    {0x98, U'\u0130', 'I'},  // İ
    {0x99, U'\u00D6', 'O'},  // Ö
    {0x9A, U'\u00DC', 'U'},  // Ü
    {0x9E, U'\u015E', 'S'},  // Ş
    {0x9F, U'\u015F', 's'},  // ş
    {0xA6, U'\u011E', 'G'},  // Ğ
    {0xA7, U'\u011F', 'g'},  // ğ
}};

constexpr bool isPrintableAscii(char32_t c) { return c >= 32 && c <= 126; }

// The byte of a character the lesson can take; 0 for any other character.
constexpr unsigned char byteForUnicode(char32_t c) {
    if (isPrintableAscii(c)) return static_cast<unsigned char>(c);
    for (const TurkishLetter& letter : kTurkishLetters) {
        if (letter.unicode == c) return letter.byte;
    }
    return 0;
}

// The character of a byte the lesson can hold; 0 for any other byte.
constexpr char32_t unicodeForByte(unsigned char byte) {
    if (isPrintableAscii(byte)) return byte;
    for (const TurkishLetter& letter : kTurkishLetters) {
        if (letter.byte == byte) return letter.unicode;
    }
    return 0;
}

// A Turkish letter as the plain ASCII letter of its case; 0 for any other byte.
constexpr char plainLetter(unsigned char byte) {
    for (const TurkishLetter& letter : kTurkishLetters) {
        if (letter.byte == byte) return letter.plain;
    }
    return 0;
}

// Code page 857 text as UTF-8; a byte without a character becomes U+FFFD.
std::string toUtf8(std::string_view cp857);

}  // namespace zafirek::pc
