#include "name_limits.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>
#include <cstdint>

namespace vorl::kfx {

bool HasFormatCharacter(std::string_view Text) {
  // Longer texts than an int can index are no names; the schema refuses them.
  if (Text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  const auto* s = reinterpret_cast<const std::uint8_t*>(Text.data());
  const auto length = static_cast<std::int32_t>(Text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // Bytes that are no UTF-8 (c < 0) are no format character.
    if (c >= 0 && u_charType(c) == U_FORMAT_CHAR) return true;
  }
  return false;
}

bool ShowsAsNothing(std::int32_t c) {
  constexpr std::int32_t kBraillePatternBlank = 0x2800;
  return c == kBraillePatternBlank || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool HasVisibleCharacter(std::string_view Text) {
  if (Text.size() > static_cast<std::size_t>(INT_MAX)) return true;
  const auto* s = reinterpret_cast<const std::uint8_t*>(Text.data());
  const auto length = static_cast<std::int32_t>(Text.size());
  std::int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // Bytes that are no UTF-8 show as a replacement sign.
    if (c < 0) return true;
    if (u_isUWhiteSpace(c) || ShowsAsNothing(c)) continue;
    if ((U_GET_GC_MASK(c) & (U_GC_M_MASK | U_GC_CC_MASK | U_GC_CF_MASK | U_GC_Z_MASK)) != 0) continue;
    return true;
  }
  return false;
}

}  // namespace vorl::kfx
