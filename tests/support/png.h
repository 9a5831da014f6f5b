// Writes the surface as a PNG file, for looking at what a test or a scripted
// run drew. Self-contained: its own CRC-32, Adler-32 and stored deflate blocks.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zafirek {

// The bytes of a palette PNG of the surface, every pixel drawn as a
// `scale` x `scale` square. Indices above 3 keep their two lowest bits, as
// the pen colour does. Throws std::invalid_argument unless 1 <= scale <= 16.
std::string encodePng(const Pixels& pixels, int scale);

}  // namespace zafirek
