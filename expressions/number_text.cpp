/*
 * Converts between doubles and text with a given decimal separator, without using the locale.
 * ParseDecimal checks the shape itself, rebuilds the number as plain ASCII with '.', and only then
 * calls std::from_chars. Both rounding helpers finish with the same range check against the signed
 * 64-bit limits. FormatGeneral10 takes std::to_chars scientific output and rearranges its digits
 * into fixed or exponent notation.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>

#include "unicode_text.h"

namespace vorl::expr {

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

int HexValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

// 2^63 is exactly representable as a double, so the accepted range is [-2^63, 2^63). The negated
// test also rejects NaN.
constexpr double kTwoTo63 = 9223372036854775808.0;

std::optional<std::int64_t> FitInt64(double r) {
  if (!(r >= -kTwoTo63 && r < kTwoTo63)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

}  // namespace

std::optional<double> ParseDecimal(std::u32string_view text, char32_t decimSeparator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  // At most one sign is read. It is applied to the value at the very end, so from_chars only ever
  // sees unsigned text.
  if (i < n && (text[i] == U'+' || text[i] == U'-')) negative = text[i++] == U'-';

  std::string intDigits, fracDigits;
  while (i < n && IsDigit(text[i])) intDigits.push_back(static_cast<char>(text[i++]));
  if (i < n && text[i] == decimSeparator) {
    ++i;
    while (i < n && IsDigit(text[i])) fracDigits.push_back(static_cast<char>(text[i++]));
  }
  // A text with no digits, such as "-" or a bare separator, fails. ".5" and "5." are both
  // accepted.
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;

  bool expNegative = false;
  std::string expDigits;
  if (i < n && (text[i] == U'e' || text[i] == U'E')) {
    ++i;
    if (i < n && (text[i] == U'+' || text[i] == U'-')) expNegative = text[i++] == U'-';
    while (i < n && IsDigit(text[i])) expDigits.push_back(static_cast<char>(text[i++]));
    if (expDigits.empty()) return std::nullopt;
  }
  // Any leftover character fails. For example, "1,5" with '.' as the separator stops at ',' and is
  // rejected.
  if (i != n) return std::nullopt;

  // A "0" is supplied when there are no integer digits, so ".5" becomes "0.5".
  std::string ascii = (intDigits.empty() ? std::string("0") : intDigits);
  if (!fracDigits.empty()) ascii += "." + fracDigits;
  if (!expDigits.empty()) ascii += std::string(expNegative ? "e-" : "e") + expDigits;

  double value = 0;
  const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value,
                                   std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Decide between underflow (a zero) and overflow (an error) from the
    // position of the first significant digit and the exponent.
    const std::string all = intDigits + fracDigits;
    const std::size_t first = all.find_first_not_of('0');
    // The magnitude is the decimal position of the first significant digit. For "0.00012e-400",
    // all="000012", first=4, magnitude 1-4-400 = -403, which is not positive, so the value becomes
    // 0. For "12e400" it is 2+400, which overflows.
    long long magnitude = static_cast<long long>(intDigits.size()) -
                          static_cast<long long>(first == std::string::npos ? 0 : first);
    long long exponent = 0;
    for (char c : expDigits) {
      exponent = exponent * 10 + (c - '0');
      // The exponent stops growing once it exceeds 1e9, which keeps the long long from overflowing
      // while the sign test stays correct.
      if (exponent > 1000000000LL) break;
    }
    magnitude += expNegative ? -exponent : exponent;
    if (magnitude > 0) return std::nullopt;
    value = 0.0;
  } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> ParseHex32(std::u32string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char32_t c : digits) {
    const int h = HexValue(c);
    if (h < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint64_t>(h);
    // The check runs after each digit, so v never goes past 32 bits. "FFFFFFFF" gives -1 and
    // "100000000" fails.
    if (v > 0xFFFFFFFFULL) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::optional<std::int64_t> RoundHalfEvenToInt64(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  const double f = std::floor(x);
  const double d = x - f;
  double r = f;
  // d lies in [0, 1), and a nonzero fmod means f is odd. So 2.5 gives 2, 3.5 gives 4, and -2.5
  // (f=-3, d=0.5) gives -2.
  if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
  return FitInt64(r);
}

std::optional<std::int64_t> TruncToInt64(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return FitInt64(std::trunc(x));
}

std::string FormatGeneral10(double x, char32_t decimSeparator) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  // Both +0 and -0 print as "0".
  if (x == 0) return "0";

  // Ten significant digits, correctly rounded, without the locale.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 9);
  std::string sci(buf, res.ptr);
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const std::size_t ePos = sci.find('e');
  // Precision 9 gives one digit, a point and nine more digits. Dropping the point leaves ten
  // significant digits.
  std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2);
  const int exponent = std::stoi(sci.substr(ePos + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const std::string sep = ToUtf8(std::u32string(1, decimSeparator));

  // Digits before the separator when written in fixed notation.
  const int intDigits = exponent + 1;
  std::string out = negative ? "-" : "";
  // Exponent notation is used when there are more than ten integer digits or the exponent is below
  // -5. For example, 12345678901 gives "1.23456789E10" and 0.0000015 gives "1.5E-6", while 0.00001
  // stays "0.00001".
  if (intDigits > 10 || intDigits < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out.append(digits, 1);
    }
    out += 'E';
    out += std::to_string(exponent);
  } else if (intDigits <= 0) {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-intDigits), '0');
    out += digits;
  } else if (digits.size() <= static_cast<std::size_t>(intDigits)) {
    out += digits;
    out.append(static_cast<std::size_t>(intDigits) - digits.size(), '0');
  } else {
    out.append(digits, 0, static_cast<std::size_t>(intDigits));
    out += sep;
    out.append(digits, static_cast<std::size_t>(intDigits));
  }
  return out;
}

}  // namespace vorl::expr
