// The 320 x 200 pixel surface the whole program draws on, seen as a 40 x 25
// grid of 8 x 8 cells.
#pragma once

#include <array>
#include <cstdint>

namespace zafirek {

inline constexpr int kSurfaceWidthPx = 320;
inline constexpr int kSurfaceHeightPx = 200;
inline constexpr int kCellPx = 8;
inline constexpr int kRows = 25;
inline constexpr int kColumns = 40;

// Row-major colour indices 0-3: 0 black, 1 light cyan, 2 light magenta, 3 white.
using Pixels = std::array<std::uint8_t, kSurfaceWidthPx * kSurfaceHeightPx>;

}  // namespace zafirek
