#include "platform/web/web_keys.h"

#include <array>
#include <optional>

#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/utf8.h"

namespace zafirek {
namespace {

struct NamedKey {
    std::string_view name;
    pc::CursorKey key = pc::CursorKey::Up;
};

// Keys without a character; with modifiers they give their plain codes.
constexpr std::array<NamedKey, 10> kNamedKeys{{
    {"ArrowUp", pc::CursorKey::Up},
    {"ArrowDown", pc::CursorKey::Down},
    {"ArrowLeft", pc::CursorKey::Left},
    {"ArrowRight", pc::CursorKey::Right},
    {"Home", pc::CursorKey::Home},
    {"End", pc::CursorKey::End},
    {"PageUp", pc::CursorKey::PageUp},
    {"PageDown", pc::CursorKey::PageDown},
    {"Insert", pc::CursorKey::Insert},
    {"Delete", pc::CursorKey::Delete},
}};

// The one character of `text`, or none when it holds zero or several.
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

int functionKeyScanCode(int number, const BrowserKey& key) {
    return pc::functionKeyScanCode(number, pc::strongestModifier(key.shift, key.ctrl, key.alt));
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

KeyMapping mapBrowserKey(const BrowserKey& key) {
    if (key.meta) return {};

    // Every function key belongs to the lesson: F10 is the teacher's stop key,
    // and F5 or F10 must not reload the page or open the browser's menu.
    if (const int number = functionKeyNumber(key.key)) {
        return {pc::extendedKey(functionKeyScanCode(number, key)), true};
    }

    const std::optional<char32_t> character = singleCodePoint(key.key);
    // AltGr arrives as Ctrl and Alt together and types a character.
    const bool altGr = key.ctrl && key.alt && character && *character >= 32;
    if ((key.ctrl || key.alt) && !altGr) {
        // Ctrl+letter gives its control character, but the browser keeps its
        // own Ctrl shortcuts (close tab, new window) so a teacher is never trapped.
        if (key.ctrl && !key.alt) {
            if (const char letter = asciiLetter(key)) {
                return {std::string(1, pc::ctrlLetter(letter)), false};
            }
        }
        return {};
    }

    if (key.key == "Enter") return {"\r", true};
    if (key.key == "Backspace") return {"\b", true};
    if (key.key == "Escape") return {"\x1b", true};
    if (key.key == "Tab")
        return {key.shift ? pc::extendedKey(pc::kScanBackTab) : std::string("\t"), true};
    for (const NamedKey& named : kNamedKeys) {
        if (key.key == named.name)
            return {pc::extendedKey(pc::cursorKeyScanCode(named.key, pc::Modifier::None)), true};
    }

    if (character) {
        if (const unsigned char byte = pc::byteForUnicode(*character)) {
            return {std::string(1, static_cast<char>(byte)), true};
        }
    }
    return {};
}

}  // namespace zafirek
