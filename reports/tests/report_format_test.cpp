/*
 * Tests the number and date text helpers and the typed reading of data rows. The number test runs
 * a table of value, decimals, width, grouping and locale through FormatNumber or FormatFixed. The
 * date test parses stored timestamps and formats them with locale patterns. The row test checks
 * each conversion and the ReportDataError raised for a wrong type or position.
 */
#include "report_format.h"

#include <gtest/gtest.h>

#include "report_rows.h"

namespace vorl::reports {
namespace {

// Parses decimal text into Currency, so the cases are exact and carry no binary rounding of
// doubles.
Currency C(const char* text) { return Currency::Parse(text); }

TEST(ReportFormatTest, FixedAndGroupedNumbersFollowTheLocale) {
  const TReportFormat es = TReportFormat::Spanish();
  const TReportFormat c;
  // grouped selects FormatNumber, which adds thousands separators and takes no width, instead of
  // FormatFixed, which pads to width.
  struct Case { const char* value; int decimals; int width; bool grouped; const TReportFormat* fmt; const char* text; };
  // The Spanish format uses a decimal comma and a dot for thousands. Rounding takes halves away
  // from zero (0.125 gives 0,13), a result that rounds to zero loses its sign, and a value wider
  // than width is not cut.
  const Case cases[] = {
      {"1000", 4, 10, false, &es, " 1000,0000"},
      {"1000", 4, 10, false, &c, " 1000.0000"},
      {"123456.5", 4, 10, false, &es, "123456,5000"},  // wider than the field: not cut
      {"0", 4, 10, false, &es, "    0,0000"},
      {"1500", 2, 0, true, &es, "1.500,00"},
      {"1234567.891", 2, 0, true, &c, "1,234,567.89"},
      {"0.125", 2, 0, true, &es, "0,13"},    // halves away from zero
      {"-0.125", 2, 0, true, &es, "-0,13"},
      {"-0.004", 2, 0, true, &es, "0,00"},   // no negative zero
      {"999.995", 2, 0, true, &es, "1.000,00"},
      {"-1234.5", 2, 0, true, &es, "-1.234,50"},
      {"12.3456", 4, 0, false, &es, "12,3456"},
      {"7", 0, 0, true, &es, "7"},
  };
  for (const Case& k : cases) {
    // Labels each failure with its input value, since every case goes through the same EXPECT_EQ.
    SCOPED_TRACE(k.value);
    std::string got = k.grouped ? FormatNumber(C(k.value), k.decimals, *k.fmt)
                                : FormatFixed(C(k.value), k.decimals, *k.fmt, k.width);
    EXPECT_EQ(got, k.text);
  }
}

TEST(ReportFormatTest, DateFieldTextUsesThePatternsAndDropsMidnight) {
  std::tm t{};
  ASSERT_TRUE(ParseStoredDateTime("2025-03-09 14:30:05", t));
  EXPECT_EQ(DateTimeFieldText(t, TReportFormat::Spanish()), "09/03/2025 14:30:05");
  TReportFormat us;
  us.ShortDateFormat = "M/d/yy";
  us.LongTimeFormat = "h:mm:ss";
  // Single-letter patterns drop leading zeros, so 14:30 shows as 2:30 with h, and yy gives a
  // two-digit year.
  EXPECT_EQ(DateTimeFieldText(t, us), "3/9/25 2:30:05");
  // Text inside single quotes is copied literally.
  EXPECT_EQ(FormatDateTimePattern(t, "'Hoy es' d"), "Hoy es 9");
  // Month names where the pattern asks for them, the number where none is known.
  TReportFormat named;
  named.ShortDateFormat = "d MMM yyyy";
  // With no month names set, MMM falls back to the month number, here 03.
  EXPECT_EQ(DateTimeFieldText(t, named), "9 03 2025 14:30:05");
  // The month-name arrays are zero-based, so index 2 is March.
  named.ShortMonthNames[2] = "mar";
  named.LongMonthNames[2] = "marzo";
  EXPECT_EQ(DateTimeFieldText(t, named), "9 mar 2025 14:30:05");
  EXPECT_EQ(FormatDateTimePattern(t, "d 'de' MMMM", named), "9 de marzo");
  ASSERT_TRUE(ParseStoredDateTime("2025-03-09", t));
  // A stored value with only a date parses to midnight, and the midnight time is left out of the
  // text.
  EXPECT_EQ(DateTimeFieldText(t, TReportFormat::Spanish()), "09/03/2025");
  // Rejects empty text, text that is not a date, month 13, and trailing characters after either
  // form.
  for (const char* bad : {"", "ayer", "2025-13-01 00:00:00", "2025-03-09 14:30:05x", "2025-03-09x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseStoredDateTime(bad, t));
  }
}

TEST(ReportRowsTest, FieldsAreReadByPositionWithClearErrors) {
  // Fields are read by one-based position: 1 is the monostate and 6 is the boolean.
  TDataRow row({std::monostate{}, std::int64_t{7}, 2.5, C("3.25"), std::string("Maíz"), true});
  // An empty field reads as zero Currency and as empty text.
  EXPECT_EQ(row.AsCurrency(1), Currency());
  EXPECT_EQ(row.AsText(1), "");
  EXPECT_EQ(row.AsInteger(2), 7);
  // A double field converts to Currency.
  EXPECT_EQ(row.AsCurrency(3), C("2.5"));
  EXPECT_EQ(row.AsCurrency(4), C("3.25"));
  EXPECT_EQ(row.AsText(5), "Maíz");
  EXPECT_TRUE(row.AsBoolean(6));
  // An integer field reads as a boolean; 7 gives true.
  EXPECT_TRUE(row.AsBoolean(2));
  EXPECT_THROW(row.AsCurrency(5), ReportDataError);
  EXPECT_THROW(row.AsInteger(3), ReportDataError);
  EXPECT_THROW(row.AsBoolean(5), ReportDataError);
  // Positions 0 and 7 fall outside the six fields and raise.
  EXPECT_THROW(row.Field(0), ReportDataError);
  EXPECT_THROW(row.Field(7), ReportDataError);
  // A double too large for Currency raises instead of overflowing.
  TDataRow huge({1e300});
  EXPECT_THROW(huge.AsCurrency(1), ReportDataError);
}

}  // namespace
}  // namespace vorl::reports
