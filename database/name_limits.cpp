/*
 * Character tests for names: each walks a UTF-8 text through AnyCharacter with an ICU predicate
 * and stops at the first character that matches.
 */
#include "name_limits.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vorl::kfx {

bool AnyCharacter(std::string_view Text, const std::function<bool(char32_t)>& Pred) {
  // Longer texts than an int can index are no names (the schema refuses
  // them): their first INT_MAX bytes are read.
  const auto* s = reinterpret_cast<const std::uint8_t*>(Text.data());
  const auto length = static_cast<std::int32_t>(std::min(Text.size(), static_cast<std::size_t>(INT_MAX)));
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    // U8_NEXT moves i past one character of one to four bytes, and sets c negative on an
    // ill-formed sequence, which then reaches Pred as U+FFFD.
    U8_NEXT(s, i, length, c);
    if (Pred(c < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(c))) return true;
  }
  return false;
}

bool HasFormatCharacter(std::string_view Text) {
  return AnyCharacter(Text, [](char32_t c) { return u_charType(static_cast<UChar32>(c)) == U_FORMAT_CHAR; });
}

bool ShowsAsNothing(std::int32_t c) {
  constexpr std::int32_t kBraillePatternBlank = 0x2800;
  return c == kBraillePatternBlank || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool HasVisibleCharacter(std::string_view Text) {
  return AnyCharacter(Text, [](char32_t c) {
    const auto u = static_cast<UChar32>(c);
    if (u_isUWhiteSpace(u) || ShowsAsNothing(u)) return false;
    // Marks (M), controls (Cc), format characters (Cf) and separators (Z) do not count. So "e"
    // followed by a combining accent is visible through its "e", while the accent alone is not.
    return (U_GET_GC_MASK(u) & (U_GC_M_MASK | U_GC_CC_MASK | U_GC_CF_MASK | U_GC_Z_MASK)) == 0;
  });}

}  // namespace vorl::kfx
