/*
 * Converts between the database's stored date text and a broken-down local time, refusing any text
 * that is neither a full stamp nor a bare date.
 */
#include "stored_date.h"

#include <cstdio>
#include <ctime>

namespace vorl {

bool ParseStoredDateTime(const std::string& text, std::tm& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  int got = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // Seven fields means something follows the seconds, and four or five means a partial time, so
  // both are refused.
  if (got != 3 && got != 6) return false;
  if (got == 3 && text.size() != 10) return false;
  // A second of 60 passes as a leap second; the day is not checked against the month.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return false;
  out = std::tm{};
  out.tm_year = y - 1900;
  out.tm_mon = mo - 1;
  out.tm_mday = d;
  out.tm_hour = h;
  out.tm_min = mi;
  out.tm_sec = s;
  out.tm_isdst = -1;
  // Fills the day of the week and of the year that some formats print.
  std::tm probe = out;
  if (std::mktime(&probe) != static_cast<std::time_t>(-1)) {
    out.tm_wday = probe.tm_wday;
    out.tm_yday = probe.tm_yday;
  }
  return true;
}

std::string StoredDateTimeText(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace vorl
