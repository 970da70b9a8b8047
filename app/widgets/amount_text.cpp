#include "widgets/amount_text.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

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

// The group separator of the user's locale; the other of point and comma
// when the locale has none or groups with the decimal separator.
QString GroupSeparator() {
  const QString decimal(QChar(FormatSettings.DecimalSeparator));
  QString group = QLocale().groupSeparator();
  if (group.isEmpty() || group == decimal) group = decimal == "." ? "," : ".";
  return group;
}

bool IsSpaceSeparator(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// Whether c separates groups: the locale's separator, or any blank where the
// locale groups with a (no-break) space.
bool IsGroupSeparator(QChar c, QChar group) {
  return c == group || (IsSpaceSeparator(group) && IsSpaceSeparator(c));
}

// The text without its group separators when they group the whole part
// before the decimal separator by three ("1.234.567,5", never "1.5" or
// "12.34"); the text itself when it has none there; nothing when they
// group otherwise.
std::optional<QString> WithoutGroups(QStringView t, QChar decimal) {
  const QString group = GroupSeparator();
  if (group.size() != 1) return t.toString();
  const QChar g = group[0];
  qsizetype end = 0;  // end of the whole part
  while (end < t.size() && t[end] != decimal && t[end] != u'e' && t[end] != u'E') ++end;
  // A separator after the whole part stays in the text, which then does not read.
  bool grouped = false;
  for (qsizetype i = 0; i < end; ++i) grouped = grouped || IsGroupSeparator(t[i], g);
  if (!grouped) return t.toString();
  // A spreadsheet never groups a number it writes with an exponent:
  // "1.000e-3" is 0,001 written with the other separator, never 1.
  if (t.contains(u'e', Qt::CaseInsensitive)) return std::nullopt;
  const qsizetype start = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
  // A grouped number never starts with 0: "0.125" is a decimal written with
  // the other separator, never 125.
  if (start < end && t[start] == u'0') return std::nullopt;
  QString out = t.left(start).toString();
  // Groups: 1 to 3 digits first, then exactly 3 after every separator.
  qsizetype digits = 0;
  bool first = true;
  for (qsizetype i = start; i < end; ++i) {
    if (IsGroupSeparator(t[i], g)) {
      if (first ? (digits < 1 || digits > 3) : digits != 3) return std::nullopt;
      first = false;
      digits = 0;
      continue;
    }
    ++digits;
    out += t[i];
  }
  if (digits != 3) return std::nullopt;
  out += t.mid(end);
  return out;
}

TAmountReading Read(Currency Value) {
  TAmountReading r;
  r.Value = Value;
  return r;
}

TAmountReading Refused(TAmountError Error) {
  TAmountReading r;
  r.Error = Error;
  return r;
}

// A well-formed number with an exponent, written out as decimal text that
// then reads exactly like a number without one. Digit counts decide the
// numbers far out of range, so that no exponent is too long to read.
TAmountReading ReadWithExponent(const std::string& s, char sep) {
  const bool negative = s[0] == '-';
  std::size_t i = s[0] == '+' || negative ? 1 : 0;
  // The mantissa's digits, and how many of them stand before the separator.
  std::string digits;
  std::optional<std::size_t> separatorAt;
  for (; s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == sep) separatorAt = digits.size();
    else digits += s[i];
  }
  const std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return Read(Currency());  // 0 whatever the exponent
  // The value is 0.<digits> x 10^point.
  std::int64_t point = static_cast<std::int64_t>(separatorAt.value_or(digits.size())) -
                       static_cast<std::int64_t>(lead);
  digits.erase(0, lead);
  ++i;
  const bool negativeExponent = s[i] == '-';
  if (s[i] == '+' || negativeExponent) ++i;
  const std::size_t first = std::min(s.find_first_not_of('0', i), s.size());
  const std::string_view exponent(s.data() + first, s.size() - first);
  // Below 0.00001 the amount is 0 (its fifth decimal is 0); from 10^15 up
  // it does not fit. An exponent of more than 18 digits is far beyond both.
  if (exponent.size() > 18) return negativeExponent ? Read(Currency()) : Refused(TAmountError::OutOfRange);
  std::int64_t e = 0;
  for (const char c : exponent) e = e * 10 + (c - '0');
  point += negativeExponent ? -e : e;
  if (point < -4) return Read(Currency());
  if (point > 15) return Refused(TAmountError::OutOfRange);
  std::string text = negative ? "-" : "";
  const auto at = static_cast<std::size_t>(std::max<std::int64_t>(point, 0));
  if (point <= 0) text += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  else if (at >= digits.size()) text += digits + std::string(at - digits.size(), '0');
  else text += digits.substr(0, at) + "." + digits.substr(at);
  try {
    return Read(Currency::Parse(text));
  } catch (const CurrencyError&) {
    return Refused(TAmountError::OutOfRange);
  }
}

TAmountReading ReadPlain(QStringView Text) {
  const QStringView trimmed = Text.trimmed();
  if (trimmed.isEmpty()) return Refused(TAmountError::Empty);
  const char sep = FormatSettings.DecimalSeparator;
  const std::optional<QString> t = WithoutGroups(trimmed, QChar(sep));
  if (!t) return Refused(TAmountError::NotNumeric);
  std::string s;
  s.reserve(static_cast<std::size_t>(t->size()));
  for (QChar c : *t) {
    if (c.unicode() >= 128) return Refused(TAmountError::NotNumeric);
    s += static_cast<char>(c.unicode());
  }
  bool exponent = false;
  if (!WellFormed(s, sep, exponent)) return Refused(TAmountError::NotNumeric);
  if (!exponent) {
    // Decimal text converts exactly.
    try {
      return Read(Currency::Parse(s, sep));
    } catch (const CurrencyError&) {
      return Refused(TAmountError::OutOfRange);
    }
  }
  return ReadWithExponent(s, sep);
}

// The other of point and comma, the one that is not the user's decimal
// separator; nothing when the user's separator is neither.
std::optional<QChar> OtherSeparator() {
  switch (FormatSettings.DecimalSeparator) {
    case '.': return QChar(u',');
    case ',': return QChar(u'.');
    default: return std::nullopt;
  }
}

}  // namespace

TAmountReading ReadAmount(QStringView Text) {
  TAmountReading r = ReadPlain(Text);
  const std::optional<QChar> other = OtherSeparator();
  if (r.Error != TAmountError::NotNumeric || !other || !Text.contains(*other)) return r;
  // A number written the other way round ("1.5", "1,234.5" where the comma
  // is the decimal separator): the refusal shows it written this way.
  QString swapped = Text.trimmed().toString();
  for (QChar& c : swapped)
    if (c == u'.') c = u',';
    else if (c == u',') c = u'.';
  if (ReadPlain(swapped)) r.Swapped = swapped;
  return r;
}

QString AmountErrorText(const TAmountReading& Reading, bool NonNegative) {
  QString text = AmountErrorText(Reading.Error, NonNegative);
  if (Reading.Error == TAmountError::NotNumeric && !Reading.Swapped.isEmpty())
    text += (FormatSettings.DecimalSeparator == ','
                 ? QString::fromUtf8(" El separador decimal es la coma (,); si quiso decir %1, escríbalo así.")
                 : QString::fromUtf8(" El separador decimal es el punto (.); si quiso decir %1, escríbalo así."))
                .arg(Reading.Swapped);
  return text;
}

QString AmountRangeText(bool NonNegative) {
  return QString::fromUtf8(NonNegative ? "entre 0 y 922337203685477" : "entre -922337203685477 y 922337203685477");
}

QString AmountErrorText(TAmountError Error, bool NonNegative) {
  if (Error == TAmountError::OutOfRange)
    return QString::fromUtf8("El número es demasiado grande. Escriba un valor %1.").arg(AmountRangeText(NonNegative));
  return QString::fromUtf8(kNotNumeric);
}

QString WithDecimalSeparator(QString PointText) {
  if (FormatSettings.DecimalSeparator != '.')
    PointText.replace('.', QChar(FormatSettings.DecimalSeparator));
  return PointText;
}

QString AmountText(Currency Value) {
  return QString::fromStdString(TypedAmount(Value));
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
  const QString group = GroupSeparator();
  QString whole = QString::number(units / scale);
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, group);
  QString text = (negative ? "-" : "") + whole;
  if (Decimals > 0) text += decimal + QString::number(units % scale).rightJustified(Decimals, '0');
  return text;
}

}  // namespace vorl
