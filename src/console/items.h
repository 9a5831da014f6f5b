// The two readers of a typed line: the text item and the numeric item.
#pragma once

#include <string>
#include <string_view>

namespace zafirek {

// Skips leading blanks, tabs and line feeds; a quoted item runs to the next
// quote, any other item to the first comma, blanks at its end kept.
std::string readTextItem(std::string_view line);

// The value of the number at the start of the item, 0 when there is none.
// Too many digits, an exponent out of range, or a value beyond the number
// type's range also give 0.
double readNumericItem(std::string_view line);

}  // namespace zafirek
