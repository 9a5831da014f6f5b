/*
 * Turns the pixel surface back into text. Each 8 x 8 cell is packed into a 64-bit pattern and
 * looked up in a table built from the font on first use; a second lookup with all bits flipped
 * finds inverted cells. readScreen does this for the whole grid and notes where the inverted cell
 * is, and dumpScreen prints the result in a frame.
 */
#include "surface/screen_reader.h"

#include <cstdio>
#include <unordered_map>

#include "surface/font.h"

namespace zafirek {

namespace {

bool isControlCode(int code) {
    return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// Pixel row 0 ends up in the highest byte and the leftmost pixel in the highest bit of its byte,
// the same order in which matchCell gathers its bits.
std::uint64_t patternOf(const Glyph& glyph) {
    std::uint64_t bits = 0;
    for (std::uint8_t row : glyph) bits = (bits << 8) | row;
    return bits;
}

const std::unordered_map<std::uint64_t, int>& glyphCodes() {
    static const std::unordered_map<std::uint64_t, int> codes = [] {
        std::unordered_map<std::uint64_t, int> map;
        // emplace keeps the first code given for a pattern, so entering the blank first makes an
        // empty cell read as a space, whatever other glyphs are blank.
        map.emplace(patternOf(kFont[' ']), ' ');
        for (int code = 0; code < 256; ++code) {
            if (!isControlCode(code)) map.emplace(patternOf(kFont[code]), code);
        }
        return map;
    }();
    return codes;
}

}  // namespace

// Rows and columns count from 1 and are not checked: row 2, column 3 starts at pixel x 16, y 8.
CellMatch matchCell(const Pixels& pixels, int row, int col) {
    std::uint64_t bits = 0;
    const int x0 = (col - 1) * 8;
    const int y0 = (row - 1) * 8;
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t* line = pixels.data() + (y0 + y) * kSurfaceWidthPx + x0;
        for (int x = 0; x < 8; ++x) {
            // Only black and white can be text; one pixel of another colour makes the cell
            // unknown.
            if (line[x] != 0 && line[x] != 3) return {};
            bits = (bits << 1) | (line[x] == 3 ? 1U : 0U);
        }
    }
    const auto& codes = glyphCodes();
    if (auto it = codes.find(bits); it != codes.end()) return {it->second, false};
    // Tried second, so a pattern that is itself a glyph never counts as inverted.
    if (auto it = codes.find(~bits); it != codes.end()) return {it->second, true};
    return {};
}

ScreenText readScreen(const Pixels& pixels) {
    ScreenText text;
    for (int row = 1; row <= 25; ++row) {
        std::string& line = text.rows[row - 1];
        line.assign(40, ' ');
        for (int col = 1; col <= 40; ++col) {
            const CellMatch match = matchCell(pixels, row, col);
            line[col - 1] = match.code < 0 ? kUnknownCell : static_cast<char>(match.code);
            // With several inverted cells the last one in reading order is kept.
            if (match.inverted) {
                text.markRow = row;
                text.markColumn = col;
            }
        }
    }
    return text;
}

std::string dumpScreen(const ScreenText& text) {
    std::string out = "    +----------------------------------------+\n";
    for (int row = 1; row <= 25; ++row) {
        char number[8];
        std::snprintf(number, sizeof number, "%3d |", row);
        out += number;
        for (char c : text.rows[row - 1]) {
            const auto byte = static_cast<unsigned char>(c);
            // Must come before the range test, which byte 127 would also meet.
            if (c == kUnknownCell) {
                out += "\u2592";  // pen lines and anything else that is no glyph
            } else if (byte < 32 || byte > 126) {
                out += "\u00b7";
            } else {
                out += c;
            }
        }
        out += "|\n";
    }
    out += "    +----------------------------------------+\n";
    if (text.markRow != 0) {
        out += "mark: row " + std::to_string(text.markRow) + ", column " +
               std::to_string(text.markColumn) + "\n";
    }
    return out;
}

}  // namespace zafirek
