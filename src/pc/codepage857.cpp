/*
 * Turns code page 857 text into UTF-8 byte by byte, strictly for the lesson's own characters or in
 * full for typed text.
 */
#include "pc/codepage857.h"

#include "pc/utf8.h"

namespace zafirek::pc {

std::string toUtf8(std::string_view cp857) {
    std::string out;
    out.reserve(cp857.size());
    for (const char byte : cp857) {
        // The cast matters where char is signed: byte 0x80 would otherwise arrive as a negative
        // value.
        const char32_t c = unicodeForByte(static_cast<unsigned char>(byte));
        appendUtf8(out, c != 0 ? c : kReplacementCharacter);
    }
    return out;
}

std::string shownAsUtf8(std::string_view cp857) {
    std::string out;
    out.reserve(cp857.size() + cp857.size() / 2);
    for (const char byte : cp857) appendUtf8(out, shownCharacter(static_cast<unsigned char>(byte)));
    return out;
}

}  // namespace zafirek::pc
