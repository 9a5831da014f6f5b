// The 8 x 8 font: one glyph per character code. Byte r is pixel row r of the
// cell, bit 7 its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace zafirek {

using Glyph = std::array<std::uint8_t, 8>;

// Every code has a glyph; codes 7, 9-13 and 28-31 are control characters and
// are never drawn, so theirs are blank.
extern const std::array<Glyph, 256> kFont;

}  // namespace zafirek
