#pragma once
// Dates as the database file stores them: "YYYY-MM-DD HH:MM:SS" local time,
// or "YYYY-MM-DD" alone.
#include <ctime>
#include <string>

namespace vorl {

// Reads a stored date into out (with its day of the week and of the year);
// false when the text is not one.
bool ParseStoredDateTime(const std::string& text, std::tm& out);
// The stored text of a moment, in local time.
std::string StoredDateTimeText(std::time_t when);

}  // namespace vorl
