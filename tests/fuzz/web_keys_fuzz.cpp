// Browser key events through the web host's key mapping: any key and code
// strings with any modifiers. Every key text is empty, one byte, or 0 and a
// scan code, and agrees with the PC's tables; the page's own shortcuts are
// kept or taken exactly as the lesson needs.
#include "fuzz_input.h"
#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/utf8.h"
#include "platform/web/web_keys.h"

namespace zafirek::fuzz {
namespace {

std::string describe(const BrowserKey& key) {
    return "key " + shown(key.key) + " code " + shown(key.code) + (key.ctrl ? " ctrl" : "") +
           (key.shift ? " shift" : "") + (key.alt ? " alt" : "") + (key.meta ? " meta" : "");
}

// F1-F12 as 1-12, else 0 (a leading zero does no harm).
int functionNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int number = 0;
    for (const char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number <= 12 ? number : 0;
}

void check(const BrowserKey& key) {
    const KeyMapping mapping = mapBrowserKey(key);
    const std::string& text = mapping.keyText;
    const std::string from = describe(key);
    const bool shaped =
        text.size() <= 1 || (text.size() == 2 && text[0] == '\0' && text[1] != '\0');
    ZAFIREK_FUZZ_CHECK(shaped, from + " gave " + shown(text));
    // Nothing the lesson does not take is kept from the browser.
    if (mapping.preventDefault) ZAFIREK_FUZZ_CHECK(!text.empty(), from);

    if (key.meta) {
        ZAFIREK_FUZZ_CHECK(text.empty() && !mapping.preventDefault,
                           from + ": the system's keys stay the system's");
        return;
    }
    if (const int number = functionNumber(key.key)) {
        const int scan =
            pc::functionKeyScanCode(number, pc::strongestModifier(key.shift, key.ctrl, key.alt));
        ZAFIREK_FUZZ_CHECK(text == pc::extendedKey(scan) && mapping.preventDefault,
                           from + " gave " + shown(text));
        return;
    }
    ZAFIREK_FUZZ_CHECK(!pc::isAbortKey(text), from + " is not F10 but stops the lesson");

    const char32_t character = pc::singleCharacter(key.key);
    const bool printable = character != pc::kReplacementCharacter && character >= 32;
    const bool altGr = key.ctrl && key.alt && printable;
    if ((key.ctrl || key.alt) && !altGr) {
        // Only Ctrl with a letter gets through, as its control character, and
        // the browser keeps its Ctrl shortcuts.
        if (!text.empty()) {
            ZAFIREK_FUZZ_CHECK(
                key.ctrl && !key.alt && text.size() == 1 && text[0] >= 1 && text[0] <= 26,
                from + " gave " + shown(text));
            ZAFIREK_FUZZ_CHECK(!mapping.preventDefault, from + " took a browser shortcut");
        }
        return;
    }
    if (text.size() == 1 && key.key.size() > 1 && character == pc::kReplacementCharacter) {
        // A named key: only these give one byte.
        const bool named =
            key.key == "Enter" || key.key == "Backspace" || key.key == "Escape" || key.key == "Tab";
        ZAFIREK_FUZZ_CHECK(named, from + " gave " + shown(text));
    }
    if (key.key == "Enter") ZAFIREK_FUZZ_CHECK(text == pc::kEnterKey, from);
    if (key.key == "Backspace") ZAFIREK_FUZZ_CHECK(text == pc::kBackspaceKey, from);
    if (key.key == "Escape") ZAFIREK_FUZZ_CHECK(text == pc::kEscapeKey, from);
    if (key.key == "Tab") {
        ZAFIREK_FUZZ_CHECK(
            text == (key.shift ? pc::extendedKey(pc::kScanBackTab) : std::string(pc::kTabKey)),
            from);
    }
    if (character != pc::kReplacementCharacter) {
        // A typed character: its code page 857 byte, or nothing.
        const unsigned char byte = pc::byteForUnicode(character);
        const std::string expected = byte ? std::string(1, static_cast<char>(byte)) : std::string();
        ZAFIREK_FUZZ_CHECK(text == expected,
                           from + " gave " + shown(text) + ", not " + shown(expected));
        if (byte)
            ZAFIREK_FUZZ_CHECK(pc::unicodeForByte(byte) == character && mapping.preventDefault,
                               from);
    }
}

}  // namespace
}  // namespace zafirek::fuzz

// The input: a modifier byte, the length of `key`, then `key` and `code`.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zafirek;
    fuzz::FuzzInput in(data, size);
    const std::uint8_t modifiers = in.byte();
    const std::size_t keyLength = in.byte() % 16;
    BrowserKey key;
    key.ctrl = modifiers & 1;
    key.shift = modifiers & 2;
    key.alt = modifiers & 4;
    key.meta = modifiers & 8;
    key.key = in.text(keyLength);
    key.code = in.rest();
    fuzz::check(key);
    // The same event under every other set of modifiers.
    for (int other = 0; other < 16; ++other) {
        key.ctrl = other & 1;
        key.shift = other & 2;
        key.alt = other & 4;
        key.meta = other & 8;
        fuzz::check(key);
    }
    return 0;
}
