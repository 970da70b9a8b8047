#include "widgets/stored_date_text.h"

#include <QDateTime>
#include <QLocale>

#include "widgets/qt_text.h"

namespace vorl {

QString StoredDateText(const std::optional<std::string>& Fecha) {
  if (!Fecha || Fecha->empty()) return {};
  const QDateTime when = QDateTime::fromString(U(*Fecha), "yyyy-MM-dd HH:mm:ss");
  if (!when.isValid()) return U(*Fecha);
  return QLocale().toString(when, QLocale::ShortFormat);
}

}  // namespace vorl
