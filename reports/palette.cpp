/*
 * Holds the 56-entry palette and maps any colour to the palette index whose RGB is nearest to it.
 * NearestPaletteIndex scans every entry, keeps the first one with the smallest squared distance,
 * and returns its position counted from 1.
 */
#include "palette.h"

#include <limits>

namespace vorl::reports {

const std::array<Rgb, PaletteSize> StandardPalette = {{
    {0, 0, 0},       {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},
    {255, 0, 255},   {0, 255, 255},   {128, 0, 0},     {0, 128, 0},     {0, 0, 128},     {128, 128, 0},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {153, 153, 255}, {153, 51, 102},
    {255, 255, 204}, {204, 255, 255}, {102, 0, 102},   {255, 128, 128}, {0, 102, 204},   {204, 204, 255},
    {0, 0, 128},     {255, 0, 255},   {255, 255, 0},   {0, 255, 255},   {128, 0, 128},   {128, 0, 0},
    {0, 128, 128},   {0, 0, 255},     {0, 204, 255},   {204, 255, 255}, {204, 255, 204}, {255, 255, 153},
    {153, 204, 255}, {255, 153, 204}, {204, 153, 255}, {255, 204, 153}, {51, 102, 255},  {51, 204, 204},
    {153, 204, 0},   {255, 204, 0},   {255, 153, 0},   {255, 102, 0},   {102, 102, 153}, {150, 150, 150},
    {0, 51, 102},    {51, 153, 102},  {0, 51, 0},      {51, 51, 0},     {153, 51, 0},    {153, 51, 102},
    {51, 51, 153},   {51, 51, 51},
}};

int NearestPaletteIndex(std::uint32_t color) {
  const Rgb want = RgbFromColorInteger(color);
  // The first entry always replaces this, since its distance is below the maximum of long.
  int best = 1;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < PaletteSize; ++i) {
    const Rgb& p = StandardPalette[i];
    // Widened to long so the differences can go negative instead of wrapping in uint8_t; the
    // largest sum is 3·255² = 195075.
    const long dr = long{p.red} - want.red, dg = long{p.green} - want.green, db = long{p.blue} - want.blue;
    // The square root is skipped because it does not change the order. Example: colour 0x0000FE
    // (red 254) is 1 away from {255, 0, 0} at position 2, so the result is 3.
    const long distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {  // strict: the lowest index wins a tie
      bestDistance = distance;
      // Positions are 0-based but the result is 1-based.
      best = i + 1;
    }
  }
  return best;
}

}  // namespace vorl::reports
