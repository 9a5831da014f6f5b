// Line entry and its two readers, driven by any keys from any place on the
// screen: the line holds what the keys leave (Backspace, Esc, the 255-byte
// limit), the readers take the right item from it, the cursor stays on the
// grid, the entry mark is gone afterwards, and an F10 typed meanwhile is
// acted on only after Enter.
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "console/console.h"
#include "console/items.h"
#include "fuzz_input.h"
#include "pc/keys.h"
#include "support/scripted_platform.h"
#include "surface/screen_reader.h"

namespace zafirek::fuzz {
namespace {

constexpr std::size_t kMaxLineBytes = 255;
constexpr std::array<int, 4> kStopScans = {68, 93, 103, 113};

// What the typed keys leave in the line, with the abort key `armed` or not.
struct LineModel {
    std::string line;
    bool stopTyped = false;
    void take(const std::string& key, bool armed) {
        if (pc::isAbortKey(key) && armed) {
            stopTyped = true;
        } else if (key == pc::kBackspaceKey || key == pc::extendedKey(pc::kScanLeft)) {
            if (!line.empty()) line.pop_back();
        } else if (key == pc::kEscapeKey) {
            line.clear();
        } else if (line.size() < kMaxLineBytes) {
            line += key.size() == 1 ? key[0] : '\0';
        }
    }
};

std::string nextKey(FuzzInput& in) {
    const std::uint8_t b = in.byte();
    if (b == 0xFF) return pc::extendedKey(in.byte());
    if (b == 0xFE) return pc::extendedKey(kStopScans[in.byte() % kStopScans.size()]);
    if (b == 0xFD) return pc::extendedKey(pc::kScanLeft);
    return std::string(1, static_cast<char>(b));
}

void checkTextItem(const std::string& line, const std::string& item) {
    const std::string from = "text item of " + shown(line) + " is " + shown(item);
    ZAFIREK_FUZZ_CHECK(item == readTextItem(line), from);
    ZAFIREK_FUZZ_CHECK(item.size() <= line.size() && line.find(item) != std::string::npos, from);
    const std::size_t start = line.find_first_not_of(" \t\n");
    if (start == std::string::npos) {
        ZAFIREK_FUZZ_CHECK(item.empty(), from);
    } else if (line[start] == '"') {
        ZAFIREK_FUZZ_CHECK(item.find('"') == std::string::npos, from);
        ZAFIREK_FUZZ_CHECK(line.compare(start + 1, item.size(), item) == 0, from);
    } else {
        ZAFIREK_FUZZ_CHECK(item.find(',') == std::string::npos, from);
        ZAFIREK_FUZZ_CHECK(line.compare(start, item.size(), item) == 0, from);
        const std::size_t end = start + item.size();
        ZAFIREK_FUZZ_CHECK(end == line.size() || line[end] == ',', from + ": stopped early");
    }
}

// A plain decimal of a few digits, checked against the C library.
void checkNumber(const std::string& line, double value) {
    const std::string from = "number of " + shown(line) + " is " + std::to_string(value);
    ZAFIREK_FUZZ_CHECK(value == readNumericItem(line), from);
    ZAFIREK_FUZZ_CHECK(std::isfinite(value) && std::fabs(value) <= FLT_MAX, from);
    std::size_t at = line.find_first_not_of(" \t\n");
    if (at == std::string::npos) {
        ZAFIREK_FUZZ_CHECK(value == 0, from);
        return;
    }
    const std::size_t start = at;
    if (line[at] == '+' || line[at] == '-') ++at;
    const auto digitsFrom = [&](std::size_t from) {
        std::size_t end = from;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        return end;
    };
    std::size_t end = digitsFrom(at);
    const std::size_t wholeDigits = end - at;
    if (wholeDigits == 0 || wholeDigits > 12) {
        if (wholeDigits == 0 && (at == line.size() || (line[at] != '.' && line[at] != '&'))) {
            ZAFIREK_FUZZ_CHECK(value == 0, from + ": no number there");
        }
        return;
    }
    if (end < line.size() && line[end] == '.') {
        const std::size_t fractionEnd = digitsFrom(end + 1);
        if (fractionEnd - end - 1 > 4) return;
        end = fractionEnd;
    }
    if (end < line.size() && std::string_view("eEdD.").find(line[end]) != std::string_view::npos)
        return;
    const double expected = std::strtod(line.substr(start, end - start).c_str(), nullptr);
    ZAFIREK_FUZZ_CHECK(std::fabs(value - expected) <= 1e-9 * std::fabs(expected),
                       from + ", not " + std::to_string(expected));
}

constexpr std::array<std::string_view, 3> kPrompts = {
    "", "YOUR CHOICE: ", "A PROMPT LONGER THAN ONE ROW OF THE SCREEN, SO THAT IT WRAPS "};

}  // namespace
}  // namespace zafirek::fuzz

// The input: row, column, a flag byte, then the keys of two entries (or,
// with the flag's top bit, one line for the readers alone).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zafirek;
    using namespace zafirek::fuzz;
    // More keys than the type-ahead holds would be dropped before the entry sees them.
    if (size > 4000) return 0;
    FuzzInput in(data, size);
    const int row = 1 + in.byte() % kRows;
    const int column = 1 + in.byte() % kColumns;
    const std::uint8_t flags = in.byte();
    const bool armed = flags & 1;
    const bool numberFirst = flags & 2;
    const std::string_view prompt = kPrompts[(flags >> 2) % kPrompts.size()];
    if (flags & 0x80) {
        // The readers alone, on any line, a thousand times faster than typing it.
        const std::string line(in.rest());
        checkTextItem(line, readTextItem(line));
        checkNumber(line, readNumericItem(line));
        return 0;
    }

    ScriptedPlatform platform;
    Console console(platform);
    console.enterGraphicsMode();
    console.moveCursor(row, column);
    if (armed) {
        console.armAbortKey();
        console.setAbortHandler([] {});
    }
    std::array<LineModel, 2> models;
    std::size_t entry = 0;
    while (!in.empty() && entry < models.size()) {
        const std::string key = nextKey(in);
        platform.key(0, key);
        if (key == pc::kEnterKey) {
            ++entry;
        } else {
            models[entry].take(key, armed);
        }
    }
    for (; entry < models.size(); ++entry) platform.key(0, std::string(pc::kEnterKey));

    // All the keys are there at once: the first entry reads them all before
    // it takes one, so an F10 anywhere among them fires in that entry.
    const bool stopTyped = models[0].stopTyped || models[1].stopTyped;
    for (std::size_t e = 0; e < models.size(); ++e) {
        const bool number = (e == 0) == numberFirst;
        const std::string& line = models[e].line;
        const std::string where = "entry " + std::to_string(e + 1) + " of " + shown(line);
        bool fired = false;
        try {
            if (number) {
                checkNumber(line, console.readNumber(prompt));
            } else {
                checkTextItem(line, console.readLine(prompt));
            }
        } catch (const ControlTransfer& transfer) {
            fired = transfer.kind == ControlTransfer::Kind::Abort;
            ZAFIREK_FUZZ_CHECK(fired, where + ": an unexpected control transfer");
        }
        ZAFIREK_FUZZ_CHECK(fired == (e == 0 && stopTyped),
                           where + ": F10 acted on at the wrong time");
        if (fired) break;
        ZAFIREK_FUZZ_CHECK(console.cursorRow() >= 1 && console.cursorRow() <= kRows, where);
        ZAFIREK_FUZZ_CHECK(console.cursorColumn() >= 1 && console.cursorColumn() <= kColumns,
                           where);
        ZAFIREK_FUZZ_CHECK(readScreen(console.pixels()).markRow == 0,
                           where + ": the entry mark stayed");
        ZAFIREK_FUZZ_CHECK(console.abortPending() == stopTyped, where + ": F10 not recorded");
    }
    return 0;
}
