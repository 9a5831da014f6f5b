// What one character cell of the surface looks like in a text terminal:
// the character read back from the pixels, its colour and whether it is the
// entry mark. Pure functions, so they are tested without a terminal.
#pragma once

#include "surface/surface.h"

namespace zafirek {

struct TermCell {
    char32_t ch = U' ';
    int colour = 3;  // colour index of the ink: 1 cyan, 2 magenta, 3 white
    bool inverted = false;
    bool operator==(const TermCell&) const = default;
};

// The terminal's look of the cell at (row, col), 1-based: a glyph that the font
// matches as its Unicode character, otherwise the pen lines as box drawing.
TermCell termCellAt(const Pixels& pixels, int row, int col);

// The Unicode character for a font code: code page 857 letters, the PC symbols,
// ASCII; U+FFFD for codes without a meaning of their own.
char32_t unicodeForCode(int code);

// A box-drawing character that follows the lines drawn in a cell (no glyph there).
char32_t penArtForCell(const Pixels& pixels, int row, int col);

// A plain ASCII stand-in for any character termCellAt gives, for terminals
// without Unicode; box drawing is left to the terminal's line set.
char asciiFallback(char32_t ch);

}  // namespace zafirek
