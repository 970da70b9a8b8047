#include "shell/guard.h"

#include <QAction>
#include <QString>
#include <limits>
#include <new>
#include <string_view>

#include "currency.h"

#include "shell/ui_services.h"

namespace vorl {

QString ExceptionText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QString::fromUtf8(
        "No hay memoria suficiente para terminar la operación. Cierre otros programas o ventanas, o use un "
        "texto más corto, y vuelva a intentarlo.");
  return QString::fromUtf8(e.what());
}

void ShowException(const std::exception& e) {
  // A failing message box must not throw again from inside a handler.
  try {
    ShowError(ExceptionText(e));
  } catch (...) {
  }
}

void RunCommand(const QAction* a, const std::function<void()>& f) {
  try {
    f();
  } catch (const CurrencyError& e) {
    if (std::string_view(e.what()) != "Valor fuera de rango.") throw;
    const QString command = a->text().remove('&').trimmed();
    const Currency largest = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
    const Currency smallest = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());
    throw CurrencyError(command.toStdString() + ": un importe queda fuera de rango; el mayor valor permitido es " +
                        largest.ToString() + " y el menor " + smallest.ToString() + ".");
  }
}

void ShowUnknownException() {
  try {
    ShowError(QString::fromUtf8("Error inesperado."));
  } catch (...) {
  }
}

}  // namespace vorl
