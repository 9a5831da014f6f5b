// Reads text back from the pixels, cell by cell, by matching each 8 x 8 cell
// against the font. Used by the text-terminal back end and by the tests.
#pragma once

#include <array>
#include <string>

#include "surface/surface.h"

namespace zafirek {

struct CellMatch {
    int code = -1;          // the character drawn there; -1 when no glyph matches
    bool inverted = false;  // drawn with colours c -> 3 - c (the entry mark)
};

CellMatch matchCell(const Pixels& pixels, int row, int col);

// Marks a cell that matches no glyph (pen lines, pictures) in read-back text.
inline constexpr char kUnknownCell = '\x7f';

struct ScreenText {
    std::array<std::string, 25> rows;  // 40 bytes each
    int markRow = 0;                   // the inverted (entry mark) cell, 0 when none
    int markColumn = 0;
};

ScreenText readScreen(const Pixels& pixels);

// A frame with row numbers, the 25 rows and the mark position, for golden files.
std::string dumpScreen(const ScreenText& text);

}  // namespace zafirek
