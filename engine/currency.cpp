/*
 * Implements the four-decimal fixed-point amount as an int64 holding value × 10000. Conversions
 * from double, division and multiplication go through two rounding helpers that round halves to
 * even, and any result outside int64 throws CurrencyError or yields empty. Parse reads text digit
 * by digit into a 128-bit value, so no floating point is involved.
 */
#include "currency.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace vorl {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// 2^63 as a double; every double strictly inside (-2^63, 2^63) fits int64.
constexpr double kTwo63 = 9223372036854775808.0;

// Examples: 2.5 rounds to 2, 3.5 to 4, and -2.5 to -2, because floor gives -3, which is odd.
std::optional<std::int64_t> RoundHalfEvenToInt64(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // nearbyint honours the current rounding mode, which is to-nearest-even
  // unless somebody changed it; do the rounding by hand so it never depends on that.
  double fl = std::floor(v);
  double diff = v - fl;
  double r;
  if (diff > 0.5) r = fl + 1.0;
  else if (diff < 0.5) r = fl;
  else r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
  // Rounded values outside the int64 range give empty, and so do NaN and infinities.
  if (!(r > -kTwo63 - 1.0 && r < kTwo63)) return std::nullopt;
  if (r <= -kTwo63) return kMin;
  return static_cast<std::int64_t>(r);
}

// Divides a 128-bit value by a positive 64-bit one, halves to even.
std::optional<std::int64_t> DivRoundHalfEven(__int128 num, __int128 den) {
  if (den < 0) { num = -num; den = -den; }
  __int128 q = num / den;
  __int128 r = num % den;
  if (r != 0) {
    __int128 twice = (r < 0 ? -r : r) * 2;
    bool away = twice > den || (twice == den && (q % 2 != 0));
    if (away) q += (num < 0) ? -1 : 1;
  }
  if (q > kMax || q < kMin) return std::nullopt;
  return static_cast<std::int64_t>(q);
}

}  // namespace

Currency Currency::FromInt(std::int64_t whole) {
  std::int64_t raw;
  // Overflow of whole × 10000 throws instead of wrapping.
  if (__builtin_mul_overflow(whole, Scale, &raw))
    throw CurrencyError("Valor fuera de rango.");
  return FromRaw(raw);
}

std::optional<Currency> Currency::TryFromDouble(double value) {
  // Multiply then round: the conversion the stored amounts have always used.
  auto raw = RoundHalfEvenToInt64(value * static_cast<double>(Scale));
  if (!raw) return std::nullopt;
  return FromRaw(*raw);
}

Currency Currency::FromDouble(double value) {
  auto c = TryFromDouble(value);
  if (!c) throw CurrencyError("Valor fuera de rango.");
  return *c;
}

Currency Currency::FromDoubleOrZero(double value) {
  return TryFromDouble(value).value_or(Currency());
}

Currency Currency::Parse(const std::string& text, char decimalSeparator) {
  std::size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  bool neg = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) { neg = text[i] == '-'; ++i; }
  __int128 whole = 0;
  bool digits = false;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    digits = true;
    // Checked per digit so the 128-bit accumulator cannot overflow on long input.
    if (whole > kMax) throw CurrencyError("Valor fuera de rango.");
  }
  __int128 frac = 0, fracScale = 1;
  bool moreThanFour = false, tailNonZero = false;
  int fifthDigit = -1;
  if (i < n && (text[i] == decimalSeparator || text[i] == '.')) {
    ++i;
    int count = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++count) {
      digits = true;
      if (count < 4) { frac = frac * 10 + (text[i] - '0'); fracScale *= 10; }
      else if (count == 4) { fifthDigit = text[i] - '0'; moreThanFour = true; }
      else if (text[i] != '0') tailNonZero = true;
    }
  }
  if (!digits || i != n) throw CurrencyError("No es un valor numérico.");
  // Pads fewer than four decimals. Example: ".5" gives frac 5000.
  while (fracScale < Scale) { frac *= 10; fracScale *= 10; }
  __int128 raw = whole * Scale + frac;
  // Only the fifth decimal and whether any later digit is nonzero matter. Example: "1.23456" gives
  // 12345 + 1 = 12346, "0.00005" stays 0 (even), and "0.00015" becomes 2.
  if (moreThanFour) {
    bool up = fifthDigit > 5 || (fifthDigit == 5 && (tailNonZero || raw % 2 != 0));
    if (up) raw += 1;
  }
  // The sign is applied after rounding, so rounding works on the magnitude and negatives round
  // symmetrically.
  if (neg) raw = -raw;
  if (raw > kMax || raw < kMin) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(static_cast<std::int64_t>(raw));
}

std::string Currency::ToString(char decimalSeparator) const {
  __int128 v = raw_;
  // The sign is kept apart from the digits, so raw -5 prints as "-0.0005" even though the whole
  // part is 0.
  bool neg = v < 0;
  if (neg) v = -v;
  auto whole = static_cast<unsigned long long>(v / Scale);
  auto frac = static_cast<unsigned>(v % Scale);
  char digits[8];
  for (int k = 3; k >= 0; --k) { digits[k] = static_cast<char>('0' + frac % 10); frac /= 10; }
  std::string out;
  if (neg) out.push_back('-');
  out.append(std::to_string(whole));
  out.push_back(decimalSeparator);
  out.append(digits, 4);
  return out;
}

Currency Currency::operator+(Currency o) const {
  std::int64_t r;
  if (__builtin_add_overflow(raw_, o.raw_, &r)) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(r);
}

Currency Currency::operator-(Currency o) const {
  std::int64_t r;
  if (__builtin_sub_overflow(raw_, o.raw_, &r)) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(r);
}

Currency Currency::operator-() const {
  if (raw_ == kMin) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(-raw_);
}

Currency Currency::operator*(Currency o) const {
  // The raw product carries Scale twice. Example: 15000 × 20000 / 10000 = 30000, that is 1.5 × 2 =
  // 3.
  auto r = DivRoundHalfEven(static_cast<__int128>(raw_) * o.raw_, Scale);
  if (!r) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(*r);
}

Currency Currency::operator/(Currency o) const {
  if (o.raw_ == 0) throw CurrencyError("División por cero.");
  // The dividend is pre-scaled so the quotient keeps four decimals.
  auto r = DivRoundHalfEven(static_cast<__int128>(raw_) * Scale, o.raw_);
  if (!r) throw CurrencyError("Valor fuera de rango.");
  return FromRaw(*r);
}

double RoundTo4(double value) {
  return Currency::FromDouble(value).ToDouble();
}

}  // namespace vorl
