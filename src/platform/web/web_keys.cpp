#include "platform/web/web_keys.h"

#include <array>
#include <optional>

#include "pc/utf8.h"

namespace zafirek {
namespace {

struct NamedKey {
    std::string_view name;
    int scanCode = 0;
};

// Keys without a character, by their PC scan codes.
constexpr std::array<NamedKey, 10> kNamedKeys{{
    {"ArrowUp", 72},
    {"ArrowDown", 80},
    {"ArrowLeft", 75},
    {"ArrowRight", 77},
    {"Home", 71},
    {"End", 79},
    {"PageUp", 73},
    {"PageDown", 81},
    {"Insert", 82},
    {"Delete", 83},
}};

struct Cp857Letter {
    char32_t character = 0;
    unsigned char byte = 0;
};

// The letters of a Turkish keyboard beyond ASCII.
constexpr std::array<Cp857Letter, 12> kTurkishLetters{{
    {U'Ç', 0x80},
    {U'ü', 0x81},
    {U'ç', 0x87},
    {U'ı', 0x8D},
    {U'ö', 0x94},
    {U'İ', 0x98},
    {U'Ö', 0x99},
    {U'Ü', 0x9A},
    {U'Ş', 0x9E},
    {U'ş', 0x9F},
    {U'Ğ', 0xA6},
    {U'ğ', 0xA7},
}};

std::string extended(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}

// The one character of `text`, or none when it holds zero, several, or a
// malformed sequence (an over-long form would otherwise pass for ASCII).
std::optional<char32_t> singleCodePoint(std::string_view text) {
    const char32_t c = pc::singleCharacter(text);
    if (c == pc::kReplacementCharacter) return std::nullopt;
    return c;
}

// F1-F12 as 1-12, else 0.
int functionKeyNumber(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int number = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 12 ? number : 0;
}

// Alt wins over Ctrl, Ctrl over Shift, as on the PC keyboard.
int functionKeyScanCode(int number, const BrowserKey& key) {
    if (number <= 10) {
        const int plain = 58 + number;
        if (key.alt) return plain + 45;
        if (key.ctrl) return plain + 35;
        if (key.shift) return plain + 25;
        return plain;
    }
    const int plain = 133 + (number - 11);
    if (key.alt) return plain + 6;
    if (key.ctrl) return plain + 4;
    if (key.shift) return plain + 2;
    return plain;
}

char asciiLetter(const BrowserKey& key) {
    if (key.key.size() == 1) {
        const char c = key.key[0];
        if (c >= 'a' && c <= 'z') return c;
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    // Layouts whose letter keys give other characters still name the physical key.
    if (key.code.size() == 4 && key.code.substr(0, 3) == "Key") {
        const char c = key.code[3];
        if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    }
    return 0;
}

}  // namespace

unsigned char codePage857Byte(char32_t character) {
    if (character >= 32 && character <= 126) return static_cast<unsigned char>(character);
    for (const Cp857Letter& letter : kTurkishLetters) {
        if (letter.character == character) return letter.byte;
    }
    return 0;
}

KeyMapping mapBrowserKey(const BrowserKey& key) {
    if (key.meta) return {};

    // Every function key belongs to the lesson: F10 is the teacher's stop key,
    // and F5 or F10 must not reload the page or open the browser's menu.
    if (const int number = functionKeyNumber(key.key)) {
        return {extended(functionKeyScanCode(number, key)), true};
    }

    const std::optional<char32_t> character = singleCodePoint(key.key);
    // AltGr arrives as Ctrl and Alt together and types a character.
    const bool altGr = key.ctrl && key.alt && character && *character >= 32;
    if ((key.ctrl || key.alt) && !altGr) {
        // Ctrl+letter gives its control character, but the browser keeps its
        // own Ctrl shortcuts (close tab, new window) so a teacher is never trapped.
        if (key.ctrl && !key.alt) {
            if (const char letter = asciiLetter(key)) {
                return {std::string(1, static_cast<char>(letter - 'a' + 1)), false};
            }
        }
        return {};
    }

    if (key.key == "Enter") return {"\r", true};
    if (key.key == "Backspace") return {"\b", true};
    if (key.key == "Escape") return {"\x1b", true};
    if (key.key == "Tab") return {key.shift ? extended(15) : std::string("\t"), true};
    for (const NamedKey& named : kNamedKeys) {
        if (key.key == named.name) return {extended(named.scanCode), true};
    }

    if (character) {
        if (const unsigned char byte = codePage857Byte(*character)) {
            return {std::string(1, static_cast<char>(byte)), true};
        }
    }
    return {};
}

}  // namespace zafirek
