/*
 * Converts between the UTF-8 texts the program holds and the UTF-16 code units the workbook
 * stores. DecodeOne reads one character and is shared by Utf8ToUtf16 and Utf16Length, so the
 * counted length matches the converted one. Utf16ToUtf8 goes the other way: it rejoins surrogate
 * pairs and hands each character to AppendUtf8.
 */
#include "unicode_text.h"

#include "utf8.h"

namespace vorl::reports {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one character at text[pos], advancing pos; malformed input gives
// U+FFFD and skips one byte.
char32_t DecodeOne(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra;
  char32_t value, minimum;
  // The lead byte gives the count of continuation bytes and the smallest value that length may
  // encode; for "é" (C3 A9), 0xC3 & 0x1F is 3 and (3 << 6) | 0x29 gives 0xE9.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return Replacement;
  }
  // The continuation bytes sit at pos+1 through pos+extra, so pos+extra must be a valid index.
  if (pos + extra >= text.size()) {  // cut off at the end
    ++pos;
    return Replacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return Replacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and becomes U+FFFD.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return Replacement;
  }
  pos += extra + 1;
  return value;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeOne(text, pos);
    // Characters above the 16-bit range become a surrogate pair; U+1F600 leaves 0xF600, giving
    // 0xD83D then 0xDE00.
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < text.size();) units += DecodeOne(text, pos) >= 0x10000 ? 2 : 1;
  return units;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Only a high surrogate directly followed by a low one forms a pair; any other surrogate unit
    // becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = Replacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool FitsInEightBits(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 0xFF) return false;
  return true;
}

}  // namespace vorl::reports
