/*
 * Turns Currency amounts and std::tm values into text under a TReportFormat, and holds the
 * process-wide current format. SplitDigits reads the amount's raw integer as a value with four
 * decimal places and splits it into sign, whole digits and fraction digits. FormatFixed and
 * FormatNumber join those parts with the separators, adding padding or thousands grouping.
 * FormatDateTimePattern walks the pattern in runs of equal letters. Current() is a function-local
 * static, replaced by SetReportFormat and read through CurrentReportFormat.
 */
#include "report_format.h"

#include <cstdio>

namespace vorl::reports {
namespace {

// Digits of |value| with `decimals` decimals, halves away from zero; the
// sign separately. Exact: works on the scaled integer.
void SplitDigits(Currency value, int decimals, bool& negative, std::string& whole, std::string& frac) {
  // 128 bits so that negating the most negative raw value cannot overflow.
  __int128 raw = value.Raw();
  negative = raw < 0;
  if (negative) raw = -raw;
  // More than 4 decimals cannot add precision; the extra places are filled with zeros further
  // down.
  int keep = decimals < 4 ? decimals : 4;
  __int128 div = 1;
  for (int k = keep; k < 4; ++k) div *= 10;
  __int128 q = raw / div, r = raw % div;
  // Example with 2 decimals: raw 12345 gives q 123 and r 45, so 1.23; raw 12350 gives r·2 = 100 ≥
  // 100, so 1.24.
  if (div > 1 && r * 2 >= div) ++q;
  __int128 fracScale = 1;
  for (int k = 0; k < keep; ++k) fracScale *= 10;
  // Continuing the example: q 123 splits into whole 1 and frac 23.
  __int128 w = q / fracScale, f = q % fracScale;
  whole.clear();
  // A do-while loop, so a whole part of zero still gives "0".
  do {
    whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
    w /= 10;
  } while (w != 0);
  frac.assign(static_cast<std::size_t>(keep), '0');
  for (int k = keep - 1; k >= 0; --k) {
    frac[static_cast<std::size_t>(k)] = static_cast<char>('0' + static_cast<int>(f % 10));
    f /= 10;
  }
  for (int k = keep; k < decimals; ++k) frac.push_back('0');
  // An amount that rounds to zero loses its sign: raw -40 with 2 decimals gives "0.00", not
  // "-0.00".
  if (q == 0) negative = false;
}

std::string Join(bool negative, const std::string& whole, const std::string& frac,
                 const TReportFormat& fmt) {
  std::string out = negative ? "-" : "";
  out += whole;
  // With 0 decimals there is no separator at all.
  if (!frac.empty()) out += fmt.DecimalSeparator + frac;
  return out;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

namespace {
TReportFormat& Current() {
  static TReportFormat format;
  return format;
}
}  // namespace

const TReportFormat& CurrentReportFormat() { return Current(); }
void SetReportFormat(TReportFormat format) { Current() = std::move(format); }

TReportFormat TReportFormat::Spanish() {
  TReportFormat fmt;
  // Assigned as characters: GCC 12 warns falsely (-Wrestrict) on short literals here.
  fmt.DecimalSeparator.assign(1, ',');
  fmt.ThousandSeparator.assign(1, '.');
  return fmt;
}

std::string FormatFixed(Currency value, int decimals, const TReportFormat& fmt, int width) {
  bool negative;
  std::string whole, frac;
  SplitDigits(value, decimals, negative, whole, frac);
  std::string out = Join(negative, whole, frac, fmt);
  // Pad by characters, not bytes, so a multi-byte separator does not shorten the field.
  std::size_t chars = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes are counted.
  for (unsigned char c : out)
    if ((c & 0xC0) != 0x80) ++chars;
  // A text as long as the width, or longer, is returned uncut.
  if (width > 0 && chars < static_cast<std::size_t>(width))
    out.insert(0, static_cast<std::size_t>(width) - chars, ' ');
  return out;
}

std::string FormatNumber(Currency value, int decimals, const TReportFormat& fmt) {
  bool negative;
  std::string whole, frac;
  SplitDigits(value, decimals, negative, whole, frac);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A separator goes before each digit that starts a group of three from the right: "1234567"
    // becomes 1,234,567.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += fmt.ThousandSeparator;
    grouped.push_back(whole[i]);
  }
  return Join(negative, grouped, frac, fmt);
}

std::string FormatDateTimePattern(const std::tm& when, const std::string& pattern, const TReportFormat& fmt) {
  std::string out;
  std::size_t i = 0;
  const std::size_t n = pattern.size();
  while (i < n) {
    char c = pattern[i];
    // Quoted text is copied without its quotes. An unclosed quote runs to the end, which leaves i
    // past n, and "''" adds nothing.
    if (c == '\'') {
      std::size_t end = pattern.find('\'', i + 1);
      if (end == std::string::npos) end = n;
      out.append(pattern, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // The length of the run selects the form, for example "yyyy" gives run 4.
    std::size_t run = 1;
    while (i + run < n && pattern[i + run] == c) ++run;
    const int hour12 = when.tm_hour % 12 == 0 ? 12 : when.tm_hour % 12;
    switch (c) {
      case 'd': out += run >= 2 ? TwoDigits(when.tm_mday) : std::to_string(when.tm_mday); break;
      case 'M': {
        const auto& names = run >= 4 ? fmt.LongMonthNames : fmt.ShortMonthNames;
        // A month is written as a name only for 3 or more letters and when that name is present;
        // otherwise it falls back to its number.
        const bool named = run >= 3 && when.tm_mon >= 0 && when.tm_mon < 12 && !names[when.tm_mon].empty();
        out += named ? names[when.tm_mon] : run >= 2 ? TwoDigits(when.tm_mon + 1) : std::to_string(when.tm_mon + 1);
        break;
      }
      case 'y': {
        int year = when.tm_year + 1900;
        // Fewer than 4 letters give two digits, so 2025 becomes "25".
        out += run >= 4 ? std::to_string(year) : TwoDigits(year % 100);
        break;
      }
      case 'H': out += run >= 2 ? TwoDigits(when.tm_hour) : std::to_string(when.tm_hour); break;
      // 0 shows as 12 and 13 as 1.
      case 'h': out += run >= 2 ? TwoDigits(hour12) : std::to_string(hour12); break;
      case 'm': out += run >= 2 ? TwoDigits(when.tm_min) : std::to_string(when.tm_min); break;
      case 's': out += run >= 2 ? TwoDigits(when.tm_sec) : std::to_string(when.tm_sec); break;
      // Other characters, such as '/' or ':', are copied run and all.
      default: out.append(run, c); break;
    }
    i += run;
  }
  return out;
}

std::string DateTimeFieldText(const std::tm& when, const TReportFormat& fmt) {
  std::string text = FormatDateTimePattern(when, fmt.ShortDateFormat, fmt);
  // The time is left out only when all three fields are zero.
  if (when.tm_hour != 0 || when.tm_min != 0 || when.tm_sec != 0) {
    text.push_back(' ');
    text.append(FormatDateTimePattern(when, fmt.LongTimeFormat, fmt));
  }
  return text;
}

}  // namespace vorl::reports
