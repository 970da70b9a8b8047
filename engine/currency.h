#pragma once
// Fixed-point amount with four decimals: percentages, limits, prices, costs,
// values and results travel as this one type everywhere in the program.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorl {

class CurrencyError : public std::range_error {
public:
  using std::range_error::range_error;
};

class Currency {
public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;

  // Exact constructors.
  static constexpr Currency FromRaw(std::int64_t raw) { Currency c; c.raw_ = raw; return c; }
  static Currency FromInt(std::int64_t whole);

  // From floating point: multiply by 10 000 and round to nearest, halves to
  // even. Throws CurrencyError when the value is not finite or does not fit.
  static Currency FromDouble(double value);
  // The same, but empty instead of throwing.
  static std::optional<Currency> TryFromDouble(double value);
  // The same, but 0 when the value does not fit (the engine's rule).
  static Currency FromDoubleOrZero(double value);

  // Parses "12.3456", "-0.5", "7" (a '.' or the given decimal separator).
  // Rounds extra decimals half to even. Throws CurrencyError on bad text.
  static Currency Parse(const std::string& text, char decimalSeparator = '.');

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / Scale; }
  // "0.0000" pattern: always four decimals, '-' for negatives.
  std::string ToString(char decimalSeparator = '.') const;

  constexpr bool IsZero() const { return raw_ == 0; }

  // Checked arithmetic: overflow throws CurrencyError.
  Currency operator+(Currency o) const;
  Currency operator-(Currency o) const;
  Currency operator-() const;
  Currency& operator+=(Currency o) { return *this = *this + o; }
  Currency& operator-=(Currency o) { return *this = *this - o; }
  // Product of two amounts, computed exactly and rounded half to even.
  Currency operator*(Currency o) const;
  // Quotient rounded half to even; division by zero throws CurrencyError.
  Currency operator/(Currency o) const;

  constexpr auto operator<=>(const Currency&) const = default;

private:
  std::int64_t raw_ = 0;
};

// Rounds a double to four decimals, halves to even, the way a stored amount
// would be: (round-half-even(v * 10 000)) / 10 000. Throws like FromDouble.
double RoundTo4(double value);

}  // namespace vorl
