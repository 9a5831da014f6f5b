// Every write on the lesson screens goes to a fixed place and ends the line,
// so that the next text written without a move starts on the row below.
#pragma once

#include <string_view>

#include "console/console.h"

namespace zafirek {

// Forty "-" across row 2 of the question screens.
inline constexpr std::string_view kDivider = "----------------------------------------";

inline void writeLineAt(Console& console, int row, int col, std::string_view text) {
    console.moveCursor(row, col);
    console.writeText(text);
    console.newline();
}

// The text, then the number by the screen's number rule.
inline void writeNumberLineAt(Console& console, int row, int col, std::string_view text,
                              long long value) {
    console.moveCursor(row, col);
    console.writeText(text);
    console.writeNumber(value);
    console.newline();
}

}  // namespace zafirek
