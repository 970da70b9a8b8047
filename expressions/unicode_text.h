#pragma once
// The evaluator works on code points so that a non-ASCII character is one
// token; callers hand texts in and get texts back as UTF-8.
#include <string>
#include <string_view>

namespace vorl::expr {

// Decodes UTF-8; every byte that does not start a valid sequence becomes
// U+FFFD, so any input decodes.
std::u32string ToUtf32(std::string_view text);
// Encodes code points; surrogates and values past U+10FFFF become U+FFFD.
std::string ToUtf8(std::u32string_view text);

// ASCII a to z turned into upper case; every other character kept.
constexpr char32_t UpperAscii(char32_t c) { return (c >= U'a' && c <= U'z') ? c - 32 : c; }

// Word-name order: ASCII letters folded to upper case, then by character
// code; a name that is the beginning of another sorts first.
int CompareNames(std::u32string_view a, std::u32string_view b);

// Equality of stored expression texts, ignoring letter case (ASCII and the
// Latin-1 letters that Spanish uses).
bool SameText(std::u32string_view a, std::u32string_view b);

}  // namespace vorl::expr
