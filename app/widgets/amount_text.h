#pragma once
// Amounts as the user types and reads them: the user's decimal separator
// (FormatSettings) and the group separator of the user's locale. One reader
// for every paste, prompt and dialog, so that the same text is the same
// number everywhere.
#include <QString>
#include <QStringView>
#include <optional>

#include "currency.h"

namespace vorl {

enum class TAmountError { None, Empty, NotNumeric, OutOfRange };

struct TAmountReading {
  std::optional<Currency> Value;
  TAmountError Error = TAmountError::None;
  // A text that is no number but reads with point and comma exchanged
  // ("1,5" for "1.5" where the comma is the decimal separator): that text.
  QString Swapped;
  explicit operator bool() const { return Value.has_value(); }
};

// Reads "12,5", "-3", "1,5e3", " 7 " (blanks around are allowed), and group
// separators of the user's locale where they group the whole part by three
// ("1.234,5" under a Spanish locale, "1 234,5" with the no-break blanks of
// a French one). Refuses separators that group otherwise ("1.5" there is no
// number, never 15), a first group that starts with 0 ("0.125" is never
// 125), group separators with an exponent ("1.000e-3" is never 1), a point
// that is neither separator, inf, nan, and any number that does not fit an
// amount; more than four decimals round halves to even, with an exponent
// as without one.
TAmountReading ReadAmount(QStringView Text);
// The refusal the user sees for a reading that failed: "No es un valor
// numérico." or the range an amount can hold, from 0 where the amount
// cannot be negative.
QString AmountErrorText(TAmountError Error, bool NonNegative = false);
// The range an amount can hold, from 0 where it cannot be negative, as it
// follows "Escriba un valor": "entre 0 y 922337203685477".
QString AmountRangeText(bool NonNegative);
// The same, and for a number written with the other separator, which one
// to use and the text written with it.
QString AmountErrorText(const TAmountReading& Reading, bool NonNegative = false);

// The refusal of a negative amount where none is allowed.
inline constexpr const char* kNegativeRefused =
    "No se permiten valores negativos. Escriba 0 o un valor mayor.";
// The refusal of 0 or less where only more than 0 makes sense.
inline constexpr const char* kNotPositiveRefused = "Escriba un valor mayor que 0.";

// "0.0000" with the user's separator and no group separators.
QString AmountText(Currency Value);
// The shortest text of the amount ("12.5", "3"), with the user's separator.
QString PlainAmountText(Currency Value);
// With the user's decimal separator, group separators of the user's locale
// and `Decimals` decimals (0 to 4; fewer than 4 round halves to even):
// "1.234,50" for 1234.5 with 2.
QString GroupedAmountText(Currency Value, int Decimals);
// A number written with '.' given the user's separator.
QString WithDecimalSeparator(QString PointText);

}  // namespace vorl
