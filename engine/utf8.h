#pragma once
// UTF-8 encoding of one code point, shared by every text writer, and the
// length and cut of UTF-8 text counted in characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace vorl {

// Appends c as UTF-8; c must be a scalar value (no surrogates, <= 0x10FFFF).
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Whether byte b starts a character (it is no continuation byte).
inline bool StartsUtf8Character(char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }

// The number of characters of UTF-8 text.
inline std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (char b : text)
    if (StartsUtf8Character(b)) ++n;
  return n;
}

// At most `max` characters of UTF-8 text, cut between characters.
inline std::string Utf8Prefix(std::string_view text, std::size_t max) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!StartsUtf8Character(text[i])) continue;
    if (chars++ == max) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

// At most `max` bytes of UTF-8 text, cut between characters.
inline std::string_view Utf8PrefixBytes(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  std::size_t cut = max;
  while (cut > 0 && !StartsUtf8Character(text[cut])) --cut;
  return text.substr(0, cut);
}

}  // namespace vorl
