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

// Every byte of the upper half as code page 857 shows it; 0 for the three
// bytes the code page leaves without a character (D5, E7, F2).
inline constexpr std::array<char32_t, 128> kUpperHalf{{
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2',
    U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80-87
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF',
    U'\u00EE', U'\u0131', U'\u00C4', U'\u00C5',  // 88-8F
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4',
    U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90-97
    U'\u0130', U'\u00D6', U'\u00DC', U'\u00F8',
    U'\u00A3', U'\u00D8', U'\u015E', U'\u015F',  // 98-9F
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA',
    U'\u00F1', U'\u00D1', U'\u011E', U'\u011F',  // A0-A7
    U'\u00BF', U'\u00AE', U'\u00AC', U'\u00BD',
    U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',  // A8-AF
    U'\u2591', U'\u2592', U'\u2593', U'\u2502',
    U'\u2524', U'\u00C1', U'\u00C2', U'\u00C0',  // B0-B7
    U'\u00A9', U'\u2563', U'\u2551', U'\u2557',
    U'\u255D', U'\u00A2', U'\u00A5', U'\u2510',  // B8-BF
    U'\u2514', U'\u2534', U'\u252C', U'\u251C',
    U'\u2500', U'\u253C', U'\u00E3', U'\u00C3',  // C0-C7
    U'\u255A', U'\u2554', U'\u2569', U'\u2566',
    U'\u2560', U'\u2550', U'\u256C', U'\u00A4',  // C8-CF
    U'\u00BA', U'\u00AA', U'\u00CA', U'\u00CB',
    U'\u00C8', 0,         U'\u00CD', U'\u00CE',  // D0-D7
    U'\u00CF', U'\u2518', U'\u250C', U'\u2588',
    U'\u2584', U'\u00A6', U'\u00CC', U'\u2580',  // D8-DF
    U'\u00D3', U'\u00DF', U'\u00D4', U'\u00D2',
    U'\u00F5', U'\u00D5', U'\u00B5', 0,  // E0-E7
    U'\u00D7', U'\u00DA', U'\u00DB', U'\u00D9',
    U'\u00EC', U'\u00FF', U'\u00AF', U'\u00B4',  // E8-EF
    U'\u00AD', U'\u00B1', 0,         U'\u00BE',
    U'\u00B6', U'\u00A7', U'\u00F7', U'\u00B8',  // F0-F7
    U'\u00B0', U'\u00A8', U'\u00B7', U'\u00B9',
    U'\u00B3', U'\u00B2', U'\u25A0', U'\u00A0',  // F8-FF
}};

// The character a byte stands for wherever the student may have typed it
// (names, typed answers): printable ASCII, the whole upper half, and control
// bytes as their visible control pictures, so that a report never hands a raw
// control byte to a terminal or a spreadsheet. U+FFFD for an undefined byte.
constexpr char32_t shownCharacter(unsigned char byte) {
    if (isPrintableAscii(byte)) return byte;
    if (byte < 32) return U'\u2400' + byte;
    if (byte == 127) return U'\u2421';
    const char32_t c = kUpperHalf[byte - 128];
    return c != 0 ? c : U'\uFFFD';
}

// Code page 857 text as UTF-8; a byte without a character becomes U+FFFD.
std::string toUtf8(std::string_view cp857);
// Typed text as UTF-8 for reports, every byte by `shownCharacter`.
std::string shownAsUtf8(std::string_view cp857);

}  // namespace zafirek::pc
