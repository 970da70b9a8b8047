#pragma once
// Number and date conventions of the user's locale, handed in by the
// application, and the few text formats the report sentences and titles use.
#include <array>
#include <ctime>
#include <string>

#include "currency.h"
#include "stored_date.h"

namespace vorl::reports {

struct TReportFormat {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  // Patterns: dd d MMMM MMM MM M yyyy yy HH H hh h mm m ss s; text in single
  // quotes is literal.
  std::string ShortDateFormat = "dd/MM/yyyy";
  std::string LongTimeFormat = "HH:mm:ss";
  // Month names for MMM and MMMM, January first (UTF-8); where one is
  // missing the month shows as its number.
  std::array<std::string, 12> ShortMonthNames;
  std::array<std::string, 12> LongMonthNames;

  // Spanish conventions: 1.500,00 and 09/03/2025 14:30:05.
  static TReportFormat Spanish();
};

// The conventions the application hands in at start (the reports' default
// until then: '.' decimals, ',' thousands, dd/MM/yyyy HH:mm:ss).
const TReportFormat& CurrentReportFormat();
void SetReportFormat(TReportFormat format);

// "%W.Df": the amount with D decimals (halves away from zero), the locale's
// decimal separator, no thousands separator, right-aligned in W characters.
std::string FormatFixed(Currency value, int decimals, const TReportFormat& fmt, int width = 0);

// "%.Dn": like FormatFixed, with thousands separators.
std::string FormatNumber(Currency value, int decimals, const TReportFormat& fmt);

// A date-time with one of the patterns above; month names from `fmt`.
std::string FormatDateTimePattern(const std::tm& when, const std::string& pattern,
                                  const TReportFormat& fmt = CurrentReportFormat());

// The text a date-time field shows: short date and long time, the date alone
// at midnight.
std::string DateTimeFieldText(const std::tm& when, const TReportFormat& fmt);

// Parses "YYYY-MM-DD HH:MM:SS" (or the date alone) as stored in the database
// file; false on any other text.
using vorl::ParseStoredDateTime;

}  // namespace vorl::reports
