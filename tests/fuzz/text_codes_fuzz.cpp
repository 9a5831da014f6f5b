// UTF-8 and code page 857, the two text codes the program converts between:
// any bytes decode without reading past the end, every valid character comes
// back the same when encoded again, and code page 857 text survives the trip
// to UTF-8 and back.
#include "fuzz_input.h"
#include "pc/codepage857.h"
#include "pc/utf8.h"

namespace zafirek::fuzz {
namespace {

bool encodable(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// A minimal reference: the length UTF-8 gives a character.
std::size_t utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void checkDecoding(std::string_view bytes) {
    std::string again;
    std::size_t validCount = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const pc::Utf8Char ch = pc::decodeUtf8(bytes, at);
        // Built only for a report: the whole input shown at every byte would
        // make each run quadratic.
        const auto where = [&] { return "at byte " + std::to_string(at) + " of " + shown(bytes); };
        ZAFIREK_FUZZ_CHECK(ch.length >= 1 && ch.length <= 4 && at + ch.length <= bytes.size(),
                           where());
        if (ch.valid) {
            ZAFIREK_FUZZ_CHECK(encodable(ch.codePoint) && ch.length == utf8Length(ch.codePoint),
                               where());
            std::string encoded;
            pc::appendUtf8(encoded, ch.codePoint);
            ZAFIREK_FUZZ_CHECK(encoded == bytes.substr(at, ch.length),
                               where() + ": not its shortest form");
            again += encoded;
            ++validCount;
        } else {
            ZAFIREK_FUZZ_CHECK(ch.codePoint == pc::kReplacementCharacter, where());
            // A stray byte is skipped alone; a sequence cut short by a byte that
            // cannot continue it leaves that byte for the next character.
            const auto lead = static_cast<unsigned char>(bytes[at]);
            if (lead < 0xC2 || lead > 0xF4) ZAFIREK_FUZZ_CHECK(ch.length == 1, where());
        }
        at += ch.length;
    }
    // Valid text comes back byte for byte.
    if (again.size() == bytes.size()) ZAFIREK_FUZZ_CHECK(again == bytes, shown(bytes));
    const char32_t single = pc::singleCharacter(bytes);
    if (single != pc::kReplacementCharacter) {
        ZAFIREK_FUZZ_CHECK(validCount == 1 && again == bytes,
                           shown(bytes) + " is not one character");
    }
}

void checkCodePoints(std::string_view bytes) {
    // Four bytes a code point, any value: encoding and decoding agree.
    std::string text;
    std::u32string points;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        char32_t c = 0;
        for (int i = 3; i >= 0; --i) c = (c << 8) | static_cast<unsigned char>(bytes[at + i]);
        c %= 0x110800;  // mostly within Unicode, some beyond
        pc::appendUtf8(text, c);
        points += encodable(c) ? c : pc::kReplacementCharacter;
    }
    std::u32string decoded;
    for (std::size_t at = 0; at < text.size();) {
        const pc::Utf8Char ch = pc::decodeUtf8(text, at);
        ZAFIREK_FUZZ_CHECK(ch.valid,
                           "appendUtf8 wrote an invalid sequence at byte " + std::to_string(at));
        decoded += ch.codePoint;
        at += ch.length;
    }
    ZAFIREK_FUZZ_CHECK(decoded == points, "code points changed on the way through UTF-8");
}

void checkCodePage(std::string_view bytes) {
    // Every byte becomes one character: its own, or U+FFFD.
    const std::string utf8 = pc::toUtf8(bytes);
    std::size_t index = 0;
    for (std::size_t at = 0; at < utf8.size(); ++index) {
        const pc::Utf8Char ch = pc::decodeUtf8(utf8, at);
        ZAFIREK_FUZZ_CHECK(ch.valid && index < bytes.size(), "toUtf8 of " + shown(bytes));
        const auto byte = static_cast<unsigned char>(bytes[index]);
        const char32_t expected = pc::unicodeForByte(byte);
        if (expected != 0) {
            ZAFIREK_FUZZ_CHECK(ch.codePoint == expected && pc::byteForUnicode(ch.codePoint) == byte,
                               "byte " + std::to_string(byte) + " did not come back");
        } else {
            ZAFIREK_FUZZ_CHECK(ch.codePoint == pc::kReplacementCharacter,
                               "byte " + std::to_string(byte));
        }
        // The plain form of a letter is an ASCII letter; other bytes have none.
        const char plain = pc::plainLetter(byte);
        const bool turkish = byte >= 0x80 && expected != 0;
        ZAFIREK_FUZZ_CHECK(turkish == (plain != 0), "byte " + std::to_string(byte));
        if (plain)
            ZAFIREK_FUZZ_CHECK((plain >= 'A' && plain <= 'Z') || (plain >= 'a' && plain <= 'z'),
                               "plain letter");
        at += ch.length;
    }
    ZAFIREK_FUZZ_CHECK(index == bytes.size(), "toUtf8 lost or added characters of " + shown(bytes));
}

}  // namespace
}  // namespace zafirek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    zafirek::fuzz::checkDecoding(bytes);
    zafirek::fuzz::checkCodePoints(bytes);
    zafirek::fuzz::checkCodePage(bytes);
    return 0;
}
