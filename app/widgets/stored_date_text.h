#pragma once
// Dates as the file stores them ("YYYY-MM-DD HH:MM:SS") shown in the user's
// short date and time format.
#include <QString>
#include <optional>
#include <string>

namespace vorl {

// Empty for no date; a text that is no stored date is shown as it is.
QString StoredDateText(const std::optional<std::string>& Fecha);

}  // namespace vorl
