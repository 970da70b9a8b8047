/*
 * Checks Currency's conversion from double, its checked arithmetic, and parsing and formatting.
 * Every case compares the exact raw integer or the exact text, so any change in rounding or range
 * shows up as a mismatch. Raw values here are units × 10000: 1.5 becomes 15000.
 */
#include "currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vorl::Currency;
using vorl::CurrencyError;

TEST(Currency, FromDoubleRoundsHalvesToEven) {
  struct Case { double in; std::int64_t raw; };
  const Case cases[] = {
      {1.5, 15000},        {0.00005, 0},        {0.00015, 1},  // 1.4999999999999998 steps
      {0.00025, 2},        {-0.00025, -2},      {-0.00035, -4},
      {7.8085, 78085},     {2.5 * 3.1234, 78085}, {123.45678, 1234568},
      {-0.0, 0},           {1e14, 1000000000000000000LL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Currency::FromDouble(c.in).Raw(), c.raw);
  }
}

TEST(Currency, OutOfRangeIsAnErrorOrZero) {
  // Each value fails in all three conversions: FromDouble throws, TryFromDouble is empty and
  // FromDoubleOrZero gives 0. 9.3e14 fails where 1e14 still converts.
  const double bad[] = {std::nan(""), INFINITY, -INFINITY, 1e15, -1e15, 9.3e14};
  for (double v : bad) {
    SCOPED_TRACE(v);
    EXPECT_THROW(Currency::FromDouble(v), CurrencyError);
    EXPECT_FALSE(Currency::TryFromDouble(v).has_value());
    EXPECT_EQ(Currency::FromDoubleOrZero(v).Raw(), 0);
  }
}

TEST(Currency, ArithmeticIsExactAndChecked) {
  auto a = Currency::Parse("2.5"), b = Currency::Parse("3.1234");
  EXPECT_EQ((a * b).ToString(), "7.8085");
  EXPECT_EQ((Currency::Parse("0.0001") * Currency::Parse("0.5")).Raw(), 0);  // tie to even
  // 0.0003 × 0.5 = 0.00015 is also a tie, and the even neighbour is 2.
  EXPECT_EQ((Currency::Parse("0.0003") * Currency::Parse("0.5")).Raw(), 2);
  // 1 / 3 is cut to four decimals.
  EXPECT_EQ((Currency::Parse("1") / Currency::Parse("3")).ToString(), "0.3333");
  EXPECT_EQ((a + b - b).Raw(), a.Raw());
  auto big = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
  EXPECT_THROW(big + Currency::FromRaw(1), CurrencyError);
  EXPECT_THROW(big * Currency::FromInt(2), CurrencyError);
  EXPECT_THROW(-Currency::FromRaw(std::numeric_limits<std::int64_t>::min()), CurrencyError);
  // Dividing by zero throws instead of yielding a value.
  EXPECT_THROW(a / Currency(), CurrencyError);
  EXPECT_LT(Currency::Parse("-1"), Currency());
}

TEST(Currency, ParseAndFormat) {
  struct Case { const char* in; char sep; const char* out; };
  const Case cases[] = {
      {"12.3456", '.', "12.3456"}, {"-0.5", '.', "-0.5000"}, {"7", '.', "7.0000"},
      {"1,25", ',', "1.2500"},     {" 3.00005 ", '.', "3.0000"}, {"3.00015", '.', "3.0002"},
      {"3.000051", '.', "3.0001"}, {"+.5", '.', "0.5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Currency::Parse(c.in, c.sep).ToString(), c.out);
  }
  // Rejects empty and non-numeric text, a second point, a lone sign, exponent notation and a value
  // too large for the raw integer.
  for (const char* bad : {"", "abc", "1.2.3", "-", "1e5", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Currency::Parse(bad), CurrencyError);
  }
  // The separator given to ToString replaces the point in the output.
  EXPECT_EQ(Currency::Parse("-1.5").ToString(','), "-1,5000");
}
