// The four colours of the screen, by colour index: black, light cyan, light
// magenta, white, as 0xRRGGBB.
#pragma once

#include <array>
#include <cstdint>

namespace zafirek::pc {

inline constexpr std::array<std::uint32_t, 4> kPaletteRgb{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

constexpr std::uint8_t red(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb >> 16); }
constexpr std::uint8_t green(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb >> 8); }
constexpr std::uint8_t blue(std::uint32_t rgb) { return static_cast<std::uint8_t>(rgb); }

}  // namespace zafirek::pc
