/*
 * Turns moments and stored date texts into display text: the user's locale supplies the short
 * date-time pattern and Spain's locale the words, and under C Spain's pattern too.
 */
#include "widgets/stored_date_text.h"

#include "widgets/qt_text.h"

namespace vorl {

QLocale DateConventions() {
  const QLocale user;
  return user.language() == QLocale::C ? DateWords() : user;
}

QLocale DateWords() { return QLocale(QLocale::Spanish, QLocale::Spain); }

QString DateTimeText(const QDateTime& When) {
  return DateWords().toString(When, DateConventions().dateTimeFormat(QLocale::ShortFormat));
}

QString StoredDateText(const QString& Fecha) {
  if (Fecha.isEmpty()) return {};
  // Parsed as local time; the text must match the pattern exactly.
  const QDateTime when = QDateTime::fromString(Fecha, "yyyy-MM-dd HH:mm:ss");
  return when.isValid() ? DateTimeText(when) : Fecha;
}

QString StoredDateText(const std::optional<std::string>& Fecha) {
  return Fecha ? StoredDateText(U(*Fecha)) : QString();
}

}  // namespace vorl
