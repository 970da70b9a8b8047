#pragma once
// Dates as the user reads them. The order and separators are the user's
// locale's; the words (month names, clock marks) are Spanish whatever the
// locale, as every other text of the program. The C locale names no
// conventions of its own: dates are then written as in Spain.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <string>

namespace vorl {

// The locale whose date and time patterns dates follow.
QLocale DateConventions();
// The locale that names months and clock marks.
QLocale DateWords();
// A moment in the short date and time of DateConventions(), in Spanish words.
QString DateTimeText(const QDateTime& When);

// A date as the file stores it ("YYYY-MM-DD HH:MM:SS") in the text above.
// Empty for no date; a text that is no stored date is shown as it is.
QString StoredDateText(const QString& Fecha);
QString StoredDateText(const std::optional<std::string>& Fecha);

}  // namespace vorl
