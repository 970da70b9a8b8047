#pragma once
// The standard 56-colour palette of Excel 97-2003 workbooks. Colours reach the
// file as palette positions; a colour that is not in the palette is stored as
// its nearest entry.
#include <array>
#include <cstdint>

namespace vorl::reports {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  constexpr bool operator==(const Rgb&) const = default;
};

// Entry i (0-based) is palette index i + 1 of the object model, which the
// file stores as colour index i + 8.
inline constexpr int PaletteSize = 56;
extern const std::array<Rgb, PaletteSize> StandardPalette;

// A colour as the object model gives it: red in the lowest byte, then green,
// then blue.
constexpr Rgb RgbFromColorInteger(std::uint32_t color) {
  return Rgb{static_cast<std::uint8_t>(color & 0xFF), static_cast<std::uint8_t>((color >> 8) & 0xFF),
             static_cast<std::uint8_t>((color >> 16) & 0xFF)};
}

// Palette index (1..56) of the entry nearest to the colour: smallest
// Euclidean distance in RGB, lowest index on ties.
int NearestPaletteIndex(std::uint32_t color);

// The colour index the file stores for a palette index (1..56).
constexpr std::uint16_t FileColorIndex(int paletteIndex) { return static_cast<std::uint16_t>(paletteIndex + 7); }

}  // namespace vorl::reports
