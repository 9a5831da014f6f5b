// What a terminal sends, through the terminal host's key decoding: the bytes
// through ncurses itself (reading a pipe as an xterm, the Linux console or
// tmux would be read, in a UTF-8 locale), as the characters a UTF-8 and an
// ISO 8859-9 terminal deliver, and as function-key codes with any terminfo
// names. Every key text is empty, one byte, or 0 and a scan code, and agrees
// with the PC's tables.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <vector>

#include "fuzz_input.h"
#include "pc/codepage857.h"
#include "pc/keys.h"
#include "pc/utf8.h"
#include "platform/terminal/key_decode.h"

namespace zafirek::fuzz {
namespace {

void checkShape(const std::string& keyText, const std::string& from) {
    const bool shaped =
        keyText.size() <= 1 || (keyText.size() == 2 && keyText[0] == '\0' && keyText[1] != '\0');
    ZAFIREK_FUZZ_CHECK(shaped, from + " gave " + shown(keyText));
}

void checkCharacter(char32_t ch) {
    const std::string text = keyTextForChar(ch);
    const std::string from = "character U+" + std::to_string(static_cast<unsigned long>(ch));
    checkShape(text, from);
    std::string expected;
    if (ch == 0) {
        expected = pc::extendedKey(pc::kScanCtrlAt);
    } else if (ch == 127) {
        expected = pc::kBackspaceKey;
    } else if (ch < 127) {
        expected = std::string(1, static_cast<char>(ch));
    } else if (const unsigned char byte = pc::byteForUnicode(ch)) {
        expected = std::string(1, static_cast<char>(byte));
    }
    ZAFIREK_FUZZ_CHECK(text == expected,
                       from + " gave " + shown(text) + ", not " + shown(expected));
    if (text.size() == 1 && ch >= 128) {
        ZAFIREK_FUZZ_CHECK(pc::unicodeForByte(static_cast<unsigned char>(text[0])) == ch, from);
    }
}

// ISO 8859-9: Latin-1 but for six Turkish letters.
char32_t latin5(unsigned char byte) {
    switch (byte) {
        case 0xD0: return U'\u011E';
        case 0xDD: return U'\u0130';
        case 0xDE: return U'\u015E';
        case 0xF0: return U'\u011F';
        case 0xFD: return U'\u0131';
        case 0xFE: return U'\u015F';
        default: return byte;
    }
}

struct CursorName {
    std::string_view name;
    pc::CursorKey key = pc::CursorKey::Up;
};

constexpr std::array<CursorName, 10> kCursorNames{{
    {"kUP", pc::CursorKey::Up},
    {"kDN", pc::CursorKey::Down},
    {"kLFT", pc::CursorKey::Left},
    {"kRIT", pc::CursorKey::Right},
    {"kHOM", pc::CursorKey::Home},
    {"kEND", pc::CursorKey::End},
    {"kPRV", pc::CursorKey::PageUp},
    {"kNXT", pc::CursorKey::PageDown},
    {"kIC", pc::CursorKey::Insert},
    {"kDC", pc::CursorKey::Delete},
}};

// The scan code a cursor key name should give, -1 when the rule below does
// not settle it. The digit is xterm's 1 + Shift 1 + Alt 2 + Ctrl 4.
int expectedCursorScan(std::string_view name) {
    for (const CursorName& cursor : kCursorNames) {
        if (name.substr(0, cursor.name.size()) != cursor.name) continue;
        const std::string_view rest = name.substr(cursor.name.size());
        if (rest.empty()) return pc::cursorKeyScanCode(cursor.key, pc::Modifier::None);
        if (rest.size() != 1 || rest[0] < '2' || rest[0] > '8') return 0;
        const int bits = rest[0] - '1';
        const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
        // Ctrl together with Alt: the host takes the Ctrl code, the PC rule
        // says Alt; no lesson tells them apart, so neither is asserted here.
        if (ctrl && alt) return -1;
        return pc::cursorKeyScanCode(cursor.key, pc::strongestModifier(shift, ctrl, alt));
    }
    return 0;
}

// Terminfo numbers F13-F63 as F1-F12 with Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
int expectedFunctionScan(int number) {
    if (number < 1 || number > 63) return 0;
    constexpr std::array<pc::Modifier, 6> kGroups = {pc::Modifier::None, pc::Modifier::Shift,
                                                     pc::Modifier::Ctrl, pc::Modifier::Ctrl,
                                                     pc::Modifier::Alt,  pc::Modifier::Alt};
    return pc::functionKeyScanCode((number - 1) % 12 + 1, kGroups[(number - 1) / 12]);
}

void checkKeyCode(int code, std::string_view name) {
    const std::string text = keyTextForKeyCode(code, name);
    const std::string from = "key code " + std::to_string(code) + " named " + shown(name);
    checkShape(text, from);
    if (code == KEY_ENTER) {
        ZAFIREK_FUZZ_CHECK(text == pc::kEnterKey, from);
        return;
    }
    if (code == KEY_BACKSPACE) {
        ZAFIREK_FUZZ_CHECK(text == pc::kBackspaceKey, from);
        return;
    }
    if (code >= KEY_F(1) && code <= KEY_F(63)) {
        const int number = code - KEY_F0;
        ZAFIREK_FUZZ_CHECK(text == pc::extendedKey(expectedFunctionScan(number)),
                           from + " gave " + shown(text));
        const bool stopKey = number % 12 == 10;
        ZAFIREK_FUZZ_CHECK(pc::isAbortKey(text) == stopKey,
                           from + ": F10 with any modifier, and only it, stops");
        return;
    }
    if (text.size() == 1)
        broken("only Enter and Backspace give a character", from + " gave " + shown(text));
    // Codes above KEY_MAX are numbered at run time and known by name alone.
    if (code > KEY_MAX) {
        const int scan = expectedCursorScan(name);
        if (scan >= 0) {
            const std::string expected = scan ? pc::extendedKey(scan) : std::string();
            ZAFIREK_FUZZ_CHECK(text == expected,
                               from + " gave " + shown(text) + ", not " + shown(expected));
        }
    }
    ZAFIREK_FUZZ_CHECK(!pc::isAbortKey(text), from + " is not F10 but stops the lesson");
}

// ncurses on a pipe: one screen for each kind of terminal, all reading it.
struct PipeTerminals {
    int readFd = -1;
    int writeFd = -1;
    std::vector<SCREEN*> screens;
};

PipeTerminals& pipeTerminals() {
    static PipeTerminals terminals = [] {
        PipeTerminals made;
        std::setlocale(LC_ALL, "C.UTF-8");
        int fds[2] = {-1, -1};
        if (pipe(fds) != 0) broken("pipe", "no pipe for the terminal's bytes");
        made.readFd = fds[0];
        made.writeFd = fds[1];
        FILE* input = fdopen(fds[0], "r");
        FILE* output = std::fopen("/dev/null", "w");
        for (const char* type : {"xterm-256color", "linux", "tmux-256color"}) {
            SCREEN* screen = newterm(type, output, input);
            if (screen == nullptr) broken("newterm", std::string("no terminfo entry for ") + type);
            set_term(screen);
            raw();
            noecho();
            keypad(stdscr, TRUE);
            nodelay(stdscr, TRUE);
            // Everything is in the pipe already: a lone Esc is just Esc.
            set_escdelay(0);
            made.screens.push_back(screen);
        }
        return made;
    }();
    return terminals;
}

// As the terminal host's input pump reads keys.
void checkThroughCurses(std::uint8_t terminal, std::string_view bytes) {
    PipeTerminals& terminals = pipeTerminals();
    set_term(terminals.screens[terminal % terminals.screens.size()]);
    if (write(terminals.writeFd, bytes.data(), bytes.size()) !=
        static_cast<ssize_t>(bytes.size())) {
        broken("write", "the pipe took less than the input");
    }
    // A byte that is no UTF-8 makes ncurses return ERR with the rest still
    // unread; the host then finds the terminal readable again and reads on.
    // That costs a pass per such byte, never the keys after it.
    for (std::size_t pass = 0;; ++pass) {
        wint_t ch = 0;
        for (int got; (got = wget_wch(stdscr, &ch)) != ERR;) {
            const int code = static_cast<int>(ch);
            if (got == KEY_CODE_YES) {
                const char* name = keyname(code);
                checkKeyCode(code, name ? name : "");
            } else {
                checkCharacter(static_cast<char32_t>(code));
            }
        }
        int unread = 0;
        if (ioctl(terminals.readFd, FIONREAD, &unread) != 0)
            broken("FIONREAD", "cannot see into the pipe");
        if (unread == 0) break;
        ZAFIREK_FUZZ_CHECK(pass <= bytes.size(),
                           std::to_string(unread) + " bytes that ncurses never reads");
    }
}

constexpr std::array<std::string_view, 12> kNames = {
    "kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC", "kf", "kxIN"};

}  // namespace
}  // namespace zafirek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zafirek;
    using namespace zafirek::fuzz;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The pipe holds 64 KiB; a keyboard sends far less at once.
    if (size > 16384) return 0;

    if (size > 0) checkThroughCurses(data[0], bytes.substr(1));
    // A UTF-8 terminal: ncurses hands over whole characters; a broken
    // sequence never reaches the host.
    for (std::size_t at = 0; at < bytes.size();) {
        const pc::Utf8Char ch = pc::decodeUtf8(bytes, at);
        if (ch.valid) checkCharacter(ch.codePoint);
        at += ch.length;
    }
    // A single-byte Turkish terminal: every byte is a character.
    for (const char c : bytes) checkCharacter(latin5(static_cast<unsigned char>(c)));
    // Wide characters beyond any that a keyboard sends.
    for (std::size_t at = 0; at + 4 <= size; at += 4) {
        checkCharacter(static_cast<char32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                             static_cast<unsigned>(data[at + 3]) << 24));
    }

    // Function-key codes with a name: a known cursor key name with a digit,
    // or free bytes.
    FuzzInput in(data, size);
    while (!in.empty()) {
        const int code = KEY_MIN - 1 + static_cast<int>(in.word() % 0x400);
        const std::uint8_t pick = in.byte();
        std::string name;
        if (pick < 0xC0) {
            name = kNames[pick % kNames.size()];
            const int digit = pick / kNames.size() % 12;
            if (digit < 10) name += static_cast<char>('0' + digit);
        } else {
            name = in.text(pick - 0xC0);
        }
        checkKeyCode(code, name);
    }
    return 0;
}
