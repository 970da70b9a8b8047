/*
 * Finds nutrients by code and formats the fixed-width columns of a nutrient's summary line.
 * Numbers print with four decimals, and names are padded by characters, not bytes.
 */
#include "mix_items.h"

#include <cstdio>

namespace vorl {
namespace {

// Left-justifies to a width counted in characters, not bytes, so that names
// with accents line up.
std::string PadRight(const std::string& s, std::size_t width) {
  std::size_t chars = 0;
  // Every byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character, so the
  // two-byte "ñ" counts once. A string already at or past the width comes back unchanged.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++chars;
  std::string out = s;
  if (chars < width) out.append(width - chars, ' ');
  return out;
}

std::string PadLeft(const std::string& s, std::size_t width) {
  // Counts bytes, which equals characters for the ASCII number text passed here. An empty text,
  // such as a maximum of 0, becomes all spaces.
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

std::string Fixed4(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

}  // namespace

std::int32_t TNutCol::CheckItem(std::int32_t Codigo) const {
  for (std::int32_t i = 0; i < Count(); ++i)
    if ((*this)[static_cast<std::size_t>(i)].Codigo == Codigo) return i;
  return -1;
}

std::string TNutCol::GetResumenString(std::int32_t Item) const {
  const TNutriente& n = Items(Item);
  const Currency zero;
  const std::string maxText = n.Restric.Max > zero ? Fixed4(n.Restric.Max.ToDouble()) : "";
  const double shadow = n.PrecSomb.ToDouble() * 100.0;
  const std::string shadowText = shadow > 0 ? Fixed4(shadow) : "";
  return PadRight(n.Nombre, 25) + " " + PadRight(n.Unidad, 12) + " " +
         PadLeft(Fixed4(n.Restric.Min.ToDouble()), 10) + " " +
         PadLeft(Fixed4(n.Solucion.ToDouble()), 10) + " " + PadLeft(maxText, 10) + " " +
         PadLeft(shadowText, 10);
}

}  // namespace vorl
