#include "widgets/amount_text.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "helpers.h"

namespace vorl {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether s is [sign] digits [sep digits] [e [sign] digits] with at least one
// digit before the exponent; sets HasExponent.
bool WellFormed(const std::string& s, char sep, bool& HasExponent) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  while (i < n && IsDigit(s[i])) ++i, digits = true;
  if (i < n && s[i] == sep) {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, digits = true;
  }
  if (!digits) return false;
  HasExponent = i < n && (s[i] == 'e' || s[i] == 'E');
  if (HasExponent) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    bool expDigits = false;
    while (i < n && IsDigit(s[i])) ++i, expDigits = true;
    if (!expDigits) return false;
  }
  return i == n;
}

}  // namespace

TAmountReading ReadAmount(QStringView Text) {
  const QStringView t = Text.trimmed();
  if (t.isEmpty()) return {std::nullopt, TAmountError::Empty};
  std::string s;
  s.reserve(static_cast<std::size_t>(t.size()));
  for (QChar c : t) {
    if (c.unicode() >= 128) return {std::nullopt, TAmountError::NotNumeric};
    s += static_cast<char>(c.unicode());
  }
  const char sep = FormatSettings.DecimalSeparator;
  bool exponent = false;
  if (!WellFormed(s, sep, exponent)) return {std::nullopt, TAmountError::NotNumeric};
  if (!exponent) {
    // Decimal text converts exactly.
    try {
      return {Currency::Parse(s, sep), TAmountError::None};
    } catch (const CurrencyError&) {
      return {std::nullopt, TAmountError::OutOfRange};
    }
  }
  // With an exponent, through the checked conversion of a double.
  for (char& c : s)
    if (c == sep) c = '.';
  const std::size_t start = s[0] == '+' ? 1 : 0;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Too small to tell from 0 gives 0; too large does not fit.
    const std::size_t e = s.find_first_of("eE");
    if (s[e + 1] == '-') return {Currency(), TAmountError::None};
    return {std::nullopt, TAmountError::OutOfRange};
  }
  if (ec != std::errc() || end != s.data() + s.size()) return {std::nullopt, TAmountError::NotNumeric};
  const auto c = Currency::TryFromDouble(v);
  if (!c) return {std::nullopt, TAmountError::OutOfRange};
  return {*c, TAmountError::None};
}

QString AmountErrorText(TAmountError Error) {
  if (Error == TAmountError::OutOfRange)
    return QString::fromUtf8(
        "El número es demasiado grande. Escriba un valor entre -922337203685477 y 922337203685477.");
  return QString::fromUtf8(kNotNumeric);
}

QString WithDecimalSeparator(QString PointText) {
  if (FormatSettings.DecimalSeparator != '.')
    PointText.replace('.', QChar(FormatSettings.DecimalSeparator));
  return PointText;
}

QString AmountText(Currency Value) {
  return QString::fromStdString(Value.ToString(FormatSettings.DecimalSeparator));
}

QString PlainAmountText(Currency Value) {
  QString s = QString::fromStdString(Value.ToString('.'));
  while (s.endsWith('0')) s.chop(1);
  if (s.endsWith('.')) s.chop(1);
  return WithDecimalSeparator(s);
}

QString GroupedAmountText(Currency Value, int Decimals) {
  Decimals = std::clamp(Decimals, 0, 4);
  // Fewer decimals: the scaled integer rounded once, halves to even.
  std::int64_t step = 1;
  for (int d = Decimals; d < 4; ++d) step *= 10;
  const std::int64_t raw = Value.Raw();
  std::int64_t q = raw / step, r = raw % step;
  if (r < 0) r = -r;
  if (2 * r > step || (2 * r == step && q % 2 != 0)) q += raw < 0 ? -1 : 1;
  const bool negative = q < 0;
  const std::uint64_t units = negative ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
  std::uint64_t scale = 1;
  for (int d = 0; d < Decimals; ++d) scale *= 10;
  const QString decimal(QChar(FormatSettings.DecimalSeparator));
  QString group = QLocale().groupSeparator();
  if (group.isEmpty() || group == decimal) group = decimal == "." ? "," : ".";
  QString whole = QString::number(units / scale);
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, group);
  QString text = (negative ? "-" : "") + whole;
  if (Decimals > 0) text += decimal + QString::number(units % scale).rightJustified(Decimals, '0');
  return text;
}

}  // namespace vorl
