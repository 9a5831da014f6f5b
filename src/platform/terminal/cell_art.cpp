#include "platform/terminal/cell_art.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "pc/codepage857.h"
#include "pc/utf8.h"
#include "surface/screen_reader.h"

namespace zafirek {
namespace {

constexpr char32_t kUnknownChar = pc::kReplacementCharacter;

// The PC symbol glyphs below the blank, by code; control codes (never drawn,
// their glyphs are blank) read as blanks.
constexpr std::array<char32_t, 32> kLowCodes = {
    U'\u25AB', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U' ',
    U'\u25D8', U' ',      U' ',      U' ',      U' ',      U' ',      U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U' ',      U' ',      U' ',      U' ',
};

// Which way lines leave a cell.
enum Arm : unsigned { kUp = 1, kDown = 2, kLeft = 4, kRight = 8 };

constexpr std::array<char32_t, 16> kBoxByArms = {
    U'\u00B7',  // none: a dot
    U'\u2575',  // up
    U'\u2577',  // down
    U'\u2502',  // up down
    U'\u2574',  // left
    U'\u2518',  // up left
    U'\u2510',  // down left
    U'\u2524',  // up down left
    U'\u2576',  // right
    U'\u2514',  // up right
    U'\u250C',  // down right
    U'\u251C',  // up down right
    U'\u2500',  // left right
    U'\u2534',  // up left right
    U'\u252C',  // down left right
    U'\u253C',  // all four
};

using CellBits = std::array<std::array<bool, 8>, 8>;  // [y][x]

CellBits inkOf(const Pixels& pixels, int row, int col, int& colour) {
    CellBits bits{};
    std::array<int, 4> perColour{};
    const int x0 = (col - 1) * 8;
    const int y0 = (row - 1) * 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int c = pixels[(y0 + y) * kSurfaceWidthPx + x0 + x] & 3;
            bits[y][x] = c != 0;
            ++perColour[c];
        }
    }
    colour = 3;
    int best = 0;
    for (int c = 1; c <= 3; ++c) {
        if (perColour[c] > best) {
            best = perColour[c];
            colour = c;
        }
    }
    return bits;
}

}  // namespace

char32_t unicodeForCode(int code) {
    if (code >= 0 && code < 32) return kLowCodes[code];
    if (code == 127) return U'\u2302';
    if (code < 0 || code > 255) return kUnknownChar;
    const char32_t c = pc::unicodeForByte(static_cast<unsigned char>(code));
    return c != 0 ? c : kUnknownChar;
}

char32_t penArtForCell(const Pixels& pixels, int row, int col) {
    int colour = 0;
    const CellBits bits = inkOf(pixels, row, col, colour);

    // The busiest row and column: where a horizontal and a vertical line would run.
    int hRow = 0, hCount = 0, vCol = 0, vCount = 0, total = 0;
    for (int i = 0; i < 8; ++i) {
        int inRow = 0, inCol = 0;
        for (int j = 0; j < 8; ++j) {
            inRow += bits[i][j];
            inCol += bits[j][i];
        }
        total += inRow;
        if (inRow > hCount) hCount = inRow, hRow = i;
        if (inCol > vCount) vCount = inCol, vCol = i;
    }
    if (total == 0) return U' ';

    bool onCross = true;
    for (int y = 0; y < 8 && onCross; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (bits[y][x] && y != hRow && x != vCol) {
                onCross = false;
                break;
            }
        }
    }

    if (onCross) {
        const bool horizontal = hCount >= 2;
        const bool vertical = vCount >= 2;
        unsigned arms = 0;
        if (horizontal) {
            if (bits[hRow][0]) arms |= kLeft;
            if (bits[hRow][7]) arms |= kRight;
            // A short stroke that touches neither side still reads as a line.
            if (!(arms & (kLeft | kRight))) arms |= kLeft | kRight;
        }
        if (vertical) {
            const unsigned before = arms;
            if (bits[0][vCol]) arms |= kUp;
            if (bits[7][vCol]) arms |= kDown;
            if (arms == before) arms |= kUp | kDown;
        }
        if (!horizontal && !vertical) {
            // A lone pixel: the end of a line that crosses into this cell.
            if (hRow == 0) arms |= kUp;
            if (hRow == 7) arms |= kDown;
            if (vCol == 0) arms |= kLeft;
            if (vCol == 7) arms |= kRight;
            if (arms == (kUp | kLeft) || arms == (kUp | kRight) || arms == (kDown | kLeft) ||
                arms == (kDown | kRight)) {
                arms = 0;  // a corner pixel says nothing about direction
            }
        }
        return kBoxByArms[arms];
    }

    // Not along the grid: a slanted line, by the sign of the covariance of x and y.
    double sx = 0, sy = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (bits[y][x]) sx += x, sy += y;
    const double mx = sx / total, my = sy / total;
    double cov = 0, vx = 0, vy = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (!bits[y][x]) continue;
            cov += (x - mx) * (y - my);
            vx += (x - mx) * (x - mx);
            vy += (y - my) * (y - my);
        }
    }
    if (vx == 0 || vy == 0) return U'\u2592';
    const double r = cov / std::sqrt(vx * vy);
    if (r > 0.7) return U'\u2572';
    if (r < -0.7) return U'\u2571';
    return U'\u2592';  // a tangle of lines or a picture
}

TermCell termCellAt(const Pixels& pixels, int row, int col) {
    const CellMatch match = matchCell(pixels, row, col);
    TermCell cell;
    if (match.code >= 0) {
        cell.ch = unicodeForCode(match.code);
        cell.inverted = match.inverted;
        return cell;
    }
    inkOf(pixels, row, col, cell.colour);
    cell.ch = penArtForCell(pixels, row, col);
    return cell;
}

char asciiFallback(char32_t ch) {
    if (ch < 127) return static_cast<char>(ch);
    for (const pc::TurkishLetter& letter : pc::kTurkishLetters) {
        if (letter.unicode == ch) return letter.plain;
    }
    switch (ch) {
        case U'\u2572': return '\\';
        case U'\u2571': return '/';
        case U'\u00B7': return '.';
        case U'\u2191': return '^';
        case U'\u2193': return 'v';
        case U'\u2192': return '>';
        case U'\u2190': return '<';
        case U'\u25BA': return '>';
        case U'\u25C4': return '<';
        case U'\u2302': return '^';
        case kUnknownChar: return '?';
        default: return ch >= U'\u2500' && ch <= U'\u257F' ? '+' : '*';
    }
}

}  // namespace zafirek
