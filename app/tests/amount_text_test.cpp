// The number reader of every paste, prompt and dialog: the user's decimal
// separator, no group separators, no inf or nan, nothing beyond an amount's
// range; and the two ways amounts are written back.
#include <gtest/gtest.h>

#include <QLocale>

#include "decimal_separator.h"
#include "helpers.h"
#include "widgets/amount_text.h"

namespace vorl::testing {
namespace {


// Tests the amount reader ReadAmount and the writers AmountText, PlainAmountText and
// GroupedAmountText. Each case sets the user's decimal separator with TSeparatorScope, and
// sometimes the default QLocale, whose group separator the reader also takes. It then reads the
// text and compares the error kind and the raw value, which is the amount × 10000, so 12.5 is
// 125000. An absent raw means the reading must carry no value. Tests that change the default
// locale save it first and restore it at the end.
struct ReadCase {
  char sep;
  const char* text;
  std::optional<std::int64_t> raw;  // expected amount x 10 000
  TAmountError error;
};

// The fifth decimal rounds half to even: 0.00005 is raw 0.5 → 0, 0.00015 is raw 1.5 → 2, and
// 2.00025 is raw 20002.5 → 20002. 922337203685478 is out of range because × 10000 it gives
// 9223372036854780000, above INT64_MAX (9223372036854775807). A tiny exponent such as 1e-400 reads
// as 0, not as an error.
TEST(AmountText, ReadsOnlyWhatFitsAnAmount) {
  constexpr auto None = TAmountError::None;
  constexpr auto Bad = TAmountError::NotNumeric;
  constexpr auto Range = TAmountError::OutOfRange;
  const ReadCase cases[] = {
      {'.', "12.5", 125000, None},
      {'.', " 7 ", 70000, None},
      {'.', "-0.25", -2500, None},
      {'.', "+3", 30000, None},
      {'.', ".5", 5000, None},
      {'.', "1.", 10000, None},
      {'.', "0.00005", 0, None},      // halves to even
      {'.', "0.00015", 2, None},
      {'.', "2.00025", 20002, None},
      {'.', "1e3", 10000000, None},
      {'.', "1.5E-2", 150, None},
      {'.', "1e-400", 0, None},
      {'.', "922337203685477.5807", INT64_MAX, None},
      {'.', "-922337203685477.5808", INT64_MIN, None},
      {',', "12,5", 125000, None},
      {',', "-0,0001", -1, None},
      {'.', "", std::nullopt, TAmountError::Empty},
      {'.', "   ", std::nullopt, TAmountError::Empty},
      {'.', "abc", std::nullopt, Bad},
      {'.', "12,5", std::nullopt, Bad},    // a comma is no separator here
      {',', "12.5", std::nullopt, Bad},    // nor a point here (a group separator)
      {'.', "1 234", std::nullopt, Bad},
      {'.', "inf", std::nullopt, Bad},
      {'.', "-Infinity", std::nullopt, Bad},
      {'.', "nan", std::nullopt, Bad},
      {'.', "0x10", std::nullopt, Bad},
      {'.', "--5", std::nullopt, Bad},
      {'.', "-", std::nullopt, Bad},
      {'.', "1e", std::nullopt, Bad},
      {'.', "5%", std::nullopt, Bad},
      {'.', "١٢", std::nullopt, Bad},     // digits of another script
      {'.', "922337203685478", std::nullopt, Range},
      {'.', "99999999999999999999999", std::nullopt, Range},
      {'.', "1e15", std::nullopt, Range},
      {'.', "1e400", std::nullopt, Range},
      {'.', "-1e300", std::nullopt, Range},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.sep + "' [" + c.text + "]");
    TSeparatorScope scope(c.sep);
    const TAmountReading r = ReadAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(r.Error, c.error);
    // The value must be absent exactly when the case expects none. ASSERT stops the case before
    // dereferencing a missing value.
    ASSERT_EQ(r.Value.has_value(), c.raw.has_value());
    if (c.raw) {
      EXPECT_EQ(r.Value->Raw(), *c.raw);
    }
  }
}

// A number with an exponent reads exactly as the same number written out:
// the same four decimals, halves to even, the same range; the digits are
// counted, never converted through a double, and an exponent of any length
// is decided at once.
TEST(AmountText, ANumberWithAnExponentReadsAsTheSameNumberWrittenOut) {
  constexpr auto None = TAmountError::None;
  constexpr auto Range = TAmountError::OutOfRange;
  // Builds inputs with 100000 zeros. "0." + zeros + "1e100000" is 10^-100001 × 10^100000 = 0.1,
  // raw 1000. "1" + zeros + "e-99985" is 10^15, which is out of range.
  const QString zeros(100000, u'0');
  const struct {
    char sep;
    QString text;
    std::optional<std::int64_t> raw;
    // Halving works on all the digits: 2.5e-4 is raw 2.5 → 2 (even), while
    // 25000000000000000001e-23 is raw just over 2.5 → 3. "922337203685477.58075e0" is raw
    // ...5807.5, which rounds to the even 5808 and so passes INT64_MAX into Range.
    TAmountError error;
  } cases[] = {
      {',', "99999999999999,9999e0", 999999999999999999, None},
      {',', "123456789012345,6789e0", 1234567890123456789, None},
      {',', "12345678901234,56789e1", 1234567890123456789, None},
      {'.', "1234567890123456789e-4", 1234567890123456789, None},
      {'.', "922337203685477.5807e0", INT64_MAX, None},
      {'.', "9223372036854775807E-4", INT64_MAX, None},
      {'.', "-9223372036854775808e-4", INT64_MIN, None},
      {'.', "0.0001e16", 10000000000000000, None},
      {',', "1,5e3", 15000000, None},
      {'.', "1e-4", 1, None},
      {'.', "+1e+3", 10000000, None},
      {'.', "1E+0000000000000000000000003", 10000000, None},
      // The fifth decimal halves to even, as without an exponent.
      {'.', "1.5e-4", 2, None},
      {'.', "2.5e-4", 2, None},
      {'.', "25000000000000000001e-23", 3, None},
      {'.', "5e-5", 0, None},
      {'.', "-5.0000000001e-5", -1, None},
      {'.', "9.9999e-5", 1, None},
      {'.', "9.9999e-6", 0, None},
      {'.', "0e99999999999", 0, None},
      {'.', "-0.000e999999999999999999999", 0, None},
      {'.', "1e-99999", 0, None},
      {'.', "1e-99999999999999999999999", 0, None},
      {'.', "0." + zeros + "1e100000", 1000, None},  // 0.1
      {'.', "1" + zeros + "e-100000", 10000, None},
      {'.', "9223372036854775808e-4", std::nullopt, Range},
      {'.', "-9223372036854775809e-4", std::nullopt, Range},
      {'.', "922337203685477.58075e0", std::nullopt, Range},
      {'.', "9.99999999999999999e14", std::nullopt, Range},
      {'.', "0.1e16", std::nullopt, Range},
      {'.', "1e400", std::nullopt, Range},
      {'.', "-1e99999999999999999999999", std::nullopt, Range},
      {'.', "1" + zeros + "e-99985", std::nullopt, Range},
  };
  for (const auto& c : cases) {
    // Only the first 40 characters go into the trace, so the 100000-digit cases do not flood the
    // output.
    SCOPED_TRACE(std::string(1, c.sep) + " [" + c.text.left(40).toStdString() + "]");
    TSeparatorScope scope(c.sep);
    const TAmountReading r = ReadAmount(c.text);
    EXPECT_EQ(r.Error, c.error);
    ASSERT_EQ(r.Value.has_value(), c.raw.has_value());
    if (c.raw) {
      EXPECT_EQ(r.Value->Raw(), *c.raw);
    }
  }
}

// The locale's group separator is taken only before the decimal part, with every group after the
// first exactly three digits, no leading 0 and no exponent. So in Spanish "1.234" is 1234 while
// "1.5" is refused, never read as 15. The C locale groups with a comma.
TEST(AmountText, GroupSeparatorsOfTheLocaleAreReadWhereTheyGroupByThree) {
  const QLocale before;
  constexpr auto None = TAmountError::None;
  constexpr auto Bad = TAmountError::NotNumeric;
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    char sep;
    const char* text;
    std::optional<std::int64_t> raw;
    TAmountError error;
  };
  constexpr auto es = QLocale::Spanish, en = QLocale::English, fr = QLocale::French;
  constexpr auto ES = QLocale::Spain, US = QLocale::UnitedStates, FR = QLocale::France;
  const Case cases[] = {
      {es, ES, ',', "1.234,5", 12345000, None},
      {es, ES, ',', "3.250,5", 32505000, None},
      {es, ES, ',', "-1.234.567,8901", -12345678901, None},
      {es, ES, ',', "1.234", 12340000, None},
      {es, ES, ',', "+12.345", 123450000, None},
      // Never grouped with an exponent: 1.000 thousandths are no spreadsheet's writing.
      {es, ES, ',', "1.234e2", std::nullopt, Bad},
      {es, ES, ',', "1.000e-3", std::nullopt, Bad},
      {es, ES, ',', "-1.234,5E2", std::nullopt, Bad},
      {es, ES, ',', "1,5e3", 15000000, None},
      {es, ES, ',', "1.5", std::nullopt, Bad},  // never 15
      {es, ES, ',', "12.5", std::nullopt, Bad},
      {es, ES, ',', "12.34", std::nullopt, Bad},
      {es, ES, ',', "1.2345", std::nullopt, Bad},
      {es, ES, ',', "1234.567", std::nullopt, Bad},
      {es, ES, ',', ".234", std::nullopt, Bad},
      {es, ES, ',', "1..234", std::nullopt, Bad},
      {es, ES, ',', "1.234.", std::nullopt, Bad},
      {es, ES, ',', "1,234.5", std::nullopt, Bad},  // the other locale's way
      {es, ES, ',', "1,2.345", std::nullopt, Bad},  // a separator after the decimals
      {es, ES, ',', "1 234,5", std::nullopt, Bad},
      // A grouped number never starts with 0: that is a decimal written with
      // the other separator, never 125.
      {es, ES, ',', "0.125", std::nullopt, Bad},
      {es, ES, ',', "00.125", std::nullopt, Bad},
      {es, ES, ',', "0.125.000", std::nullopt, Bad},
      {es, ES, ',', "-0.125", std::nullopt, Bad},
      {es, ES, ',', "0.125,5", std::nullopt, Bad},
      {es, ES, ',', "0,125", 1250, None},
      {es, ES, ',', "0125", 1250000, None},  // no separator: no group
      {es, ES, ',', "12.345.678", 123456780000, None},
      {es, ES, ',', "10.125", 101250000, None},
      {en, US, '.', "1,234.5", 12345000, None},
      {en, US, '.', "1,234,567", 12345670000, None},
      {en, US, '.', "1,5", std::nullopt, Bad},
      {en, US, '.', "1.234,5", std::nullopt, Bad},
      {en, US, '.', "1.2,345", std::nullopt, Bad},
      {en, US, '.', "1,234e,2", std::nullopt, Bad},
      {en, US, '.', "1,234,56", std::nullopt, Bad},
      {en, US, '.', "0,125", std::nullopt, Bad},
      {en, US, '.', "00,125", std::nullopt, Bad},
      {en, US, '.', "0,125,000", std::nullopt, Bad},
      {en, US, '.', "+0,125.5", std::nullopt, Bad},
      {en, US, '.', "0.125", 1250, None},
      {en, US, '.', "12,345,678", 123456780000, None},
      {en, US, '.', "1,234e2", std::nullopt, Bad},
      {en, US, '.', "1,234.5e-1", std::nullopt, Bad},
      {QLocale::C, QLocale::AnyTerritory, '.', "1,234e2", std::nullopt, Bad},
      {QLocale::C, QLocale::AnyTerritory, '.', "1.234e2", 1234000, None},
      {QLocale::C, QLocale::AnyTerritory, '.', "0,125", std::nullopt, Bad},
      {QLocale::C, QLocale::AnyTerritory, '.', "1,234.5", 12345000, None},
      // A locale that groups with a no-break blank: the narrow one its own
      // numbers are written with, the wide one and a plain blank as typed.
      {fr, FR, ',', "1\u202F234,5", 12345000, None},
      {fr, FR, ',', "1\u00A0234,5", 12345000, None},
      {fr, FR, ',', "1 234,5", 12345000, None},
      {fr, FR, ',', "-12\u202F345\u202F678", -123456780000, None},
      {fr, FR, ',', "0,125", 1250, None},
      {fr, FR, ',', "0\u202F125", std::nullopt, Bad},
      {fr, FR, ',', "1\u202F23,5", std::nullopt, Bad},
      {fr, FR, ',', "1\u202F\u202F234", std::nullopt, Bad},
      {fr, FR, ',', "1.234,5", std::nullopt, Bad},
      {fr, FR, ',', "1,234\u202F5", std::nullopt, Bad},
      {fr, FR, ',', "1\u202F234e2", std::nullopt, Bad},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QLocale(c.language, c.territory).name().toStdString() + " [" + c.text + "]");
    QLocale::setDefault(QLocale(c.language, c.territory));
    TSeparatorScope scope(c.sep);
    const TAmountReading r = ReadAmount(QString::fromUtf8(c.text));
    EXPECT_EQ(r.Error, c.error);
    ASSERT_EQ(r.Value.has_value(), c.raw.has_value());
    if (c.raw) {
      EXPECT_EQ(r.Value->Raw(), *c.raw);
    }
    // What the grouped writer gives reads back as the same amount.
    for (int decimals : {0, 4}) {
      const Currency amount = Currency::FromRaw(c.raw.value_or(-98765432100));
      const Currency rounded = *ReadAmount(GroupedAmountText(amount, 4)).Value;
      EXPECT_EQ(rounded, amount);
      EXPECT_TRUE(ReadAmount(GroupedAmountText(amount, decimals)).Value.has_value());
    }
  }
  // Restores the locale so later tests read with the one they started with.
  QLocale::setDefault(before);
}

// The group separator of a French locale, as Qt writes its numbers, is
// one of the blanks the reader takes.
TEST(AmountText, TheFrenchLocaleGroupsWithABlankTheReaderTakes) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  TSeparatorScope scope(',');
  // The test accepts either no-break blank, U+202F or U+00A0, as the French group separator.
  const QString group = QLocale().groupSeparator();
  ASSERT_EQ(group.size(), 1);
  EXPECT_TRUE(group[0] == QChar(0x202F) || group[0] == QChar(0x00A0)) << std::hex << static_cast<int>(group[0].unicode());
  const QString written = GroupedAmountText(Currency::FromRaw(12345678901), 4);
  // Raw 12345678901 is 1234567.8901, written with the locale's group separator between thousands
  // and a comma before the decimals.
  EXPECT_EQ(written, QString("1") + group + "234" + group + "567,8901");
  EXPECT_EQ(ReadAmount(written).Value, Currency::FromRaw(12345678901));
  EXPECT_EQ(ReadAmount(QLocale().toString(1234567)).Value, Currency::FromInt(1234567));
  QLocale::setDefault(before);
}

// When the text would read as a number with point and comma swapped, the refusal names the right
// separator and gives the swapped text in %1. Otherwise it is the plain refusal.
TEST(AmountText, ANumberWrittenWithTheOtherSeparatorIsRefusedSayingWhichToUse) {
  const QLocale before;
  struct Case {
    bool spanish;
    const char* text;
    const char* message;
  };
  const char* comma = "No es un valor numérico. El separador decimal es la coma (,); si quiso decir %1, escríbalo así.";
  const char* point = "No es un valor numérico. El separador decimal es el punto (.); si quiso decir %1, escríbalo así.";
  const Case cases[] = {
      {true, "1.5", "1,5"},
      {true, "0.125", "0,125"},
      {true, " 1,234.5 ", "1.234,5"},
      {true, "-0.5e2", "-0,5e2"},
      {false, "0,125", "0.125"},
      {false, "12,5", "12.5"},
      {false, "1.234,5", "1,234.5"},
      // A grouped number with an exponent is a decimal the other way round.
      {true, "1.000e-3", "1,000e-3"},
      {true, "1.234e2", "1,234e2"},
      {false, "1,234e2", "1.234e2"},
      // No number either way: no separator to suggest.
      {true, "1.5.5", nullptr},
      {true, "abc.d", nullptr},
      {true, "1.5e999", nullptr},
      {false, "1,2,3", nullptr},
      {false, "doce", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spanish ? "es " : "en ") + c.text);
    QLocale::setDefault(c.spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                                  : QLocale(QLocale::English, QLocale::UnitedStates));
    TSeparatorScope scope(c.spanish ? ',' : '.');
    const TAmountReading r = ReadAmount(QString::fromUtf8(c.text));
    ASSERT_FALSE(r);
    // A null message means no swapped reading exists, so the plain "No es un valor numérico." is
    // expected.
    const QString expected = c.message ? QString::fromUtf8(c.spanish ? comma : point).arg(c.message)
                                       : QString::fromUtf8("No es un valor numérico.");
    EXPECT_EQ(AmountErrorText(r), expected);
    // With the second argument true, these refusals give the same text.
    EXPECT_EQ(AmountErrorText(r, true), expected);
  }
  // A number too large keeps its own refusal.
  TSeparatorScope scope(',');
  // An out-of-range number gets the range refusal, not a separator suggestion.
  EXPECT_EQ(AmountErrorText(ReadAmount(QString("1e999"))), AmountErrorText(TAmountError::OutOfRange));
  QLocale::setDefault(before);
}

// Empty and non-numeric input share one text. The range refusal names the allowed bounds.
TEST(AmountText, RefusalsSayWhatToType) {
  EXPECT_EQ(AmountErrorText(TAmountError::NotNumeric), QString::fromUtf8("No es un valor numérico."));
  EXPECT_EQ(AmountErrorText(TAmountError::Empty), QString::fromUtf8("No es un valor numérico."));
  EXPECT_TRUE(AmountErrorText(TAmountError::OutOfRange).contains("Escriba un valor entre"));
}

// Both writers must read back to the same raw value at the type's limits. AmountText always writes
// four decimals ("12,5000"). PlainAmountText drops trailing zeros: raw 125000 → "12,5", 1000000 →
// "100", zero → "0".
TEST(AmountText, WrittenTextReadsBackAsTheSameAmount) {
  for (char sep : {'.', ','}) {
    TSeparatorScope scope(sep);
    for (std::int64_t raw : {std::int64_t{0}, std::int64_t{125000}, std::int64_t{-2500}, std::int64_t{32500},
                             std::int64_t{1}, INT64_MAX, INT64_MIN}) {
      SCOPED_TRACE(std::string(1, sep) + " " + std::to_string(raw));
      const Currency c = Currency::FromRaw(raw);
      EXPECT_EQ(ReadAmount(AmountText(c)).Value, c);
      EXPECT_EQ(ReadAmount(PlainAmountText(c)).Value, c);
    }
  }
  TSeparatorScope comma(',');
  EXPECT_EQ(AmountText(Currency::FromRaw(125000)), "12,5000");
  EXPECT_EQ(PlainAmountText(Currency::FromRaw(125000)), "12,5");
  EXPECT_EQ(PlainAmountText(Currency::FromRaw(1000000)), "100");
  EXPECT_EQ(PlainAmountText(Currency()), "0");
}

// Fewer decimals round half to even on the dropped digits: 0.0125 → 0.01, 0.025 → 0.02, 0.015 →
// 0.02, and raw 999995000 (99999.5) with 0 decimals → 100,000. INT64_MIN drops its last two
// digits, 08, leaving .58.
TEST(AmountText, GroupedTextHasTheLocalesSeparatorsAndFewerDecimalsHalfToEven) {
  const QLocale before;
  struct Case {
    QLocale::Language language;
    QLocale::Territory territory;
    char sep;
    std::int64_t raw;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {QLocale::Spanish, QLocale::Spain, ',', 12345000, 4, "1.234,5000"},
      {QLocale::Spanish, QLocale::Spain, ',', 3849800, 2, "384,98"},
      {QLocale::English, QLocale::UnitedStates, '.', 12345000, 2, "1,234.50"},
      {QLocale::English, QLocale::UnitedStates, '.', 125, 2, "0.01"},    // 0.0125 -> 0.01
      {QLocale::English, QLocale::UnitedStates, '.', 250, 2, "0.02"},    // 0.025 -> 0.02
      {QLocale::English, QLocale::UnitedStates, '.', 150, 2, "0.02"},    // 0.015 -> 0.02
      {QLocale::English, QLocale::UnitedStates, '.', -12345678901, 4, "-1,234,567.8901"},
      {QLocale::English, QLocale::UnitedStates, '.', INT64_MIN, 2, "-922,337,203,685,477.58"},
      {QLocale::English, QLocale::UnitedStates, '.', 999995000, 0, "100,000"},
      // The locale's group separator is the user's decimal separator: the other one groups.
      {QLocale::English, QLocale::UnitedStates, ',', 12345000, 2, "1.234,50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QLocale::setDefault(QLocale(c.language, c.territory));
    TSeparatorScope scope(c.sep);
    EXPECT_EQ(GroupedAmountText(Currency::FromRaw(c.raw), c.decimals), QString(c.text));
  }
  QLocale::setDefault(before);
}

}  // namespace
}  // namespace vorl::testing
