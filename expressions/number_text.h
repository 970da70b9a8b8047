#pragma once
// Locale-free conversions between numbers and text with a given decimal
// separator; the process locale (which Qt sets) never takes part.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorl::expr {

// [sign] digits [sep digits] [e|E [sign] digits]: at least one digit before
// the exponent. Empty on any other shape or when the value overflows a
// double; a value below the smallest double becomes 0.
std::optional<double> ParseDecimal(std::u32string_view text, char32_t decimSeparator);

// Hexadecimal digits (either case) of at most 32 bits, read as a signed
// 32-bit integer ($FFFFFFFF is -1). Empty on any other text.
std::optional<std::int32_t> ParseHex32(std::u32string_view digits);

// Nearest integer, halves to even; empty when the result does not fit a
// signed 64-bit integer (NaN and infinities included).
std::optional<std::int64_t> RoundHalfEvenToInt64(double x);
// Toward zero; empty when the result does not fit.
std::optional<std::int64_t> TruncToInt64(double x);

// General format with ten significant digits: fixed notation when the
// magnitude is at least 0.00001 and there are at most ten integer digits,
// else d.dddE[-]x; trailing zeros and a bare separator dropped; "NAN",
// "INF", "-INF" for the special values.
std::string FormatGeneral10(double x, char32_t decimSeparator);

}  // namespace vorl::expr
