#include "shell/guard.h"

#include <QAction>
#include <QString>
#include <limits>
#include <new>
#include <string_view>

#include "currency.h"
#include "helpers.h"

#include "shell/ui_services.h"

namespace vorl {

namespace {

constexpr std::string_view kBareRange = "Valor fuera de rango.";

bool IsBareRange(const std::exception& e) {
  return dynamic_cast<const CurrencyError*>(&e) && std::string_view(e.what()) == kBareRange;
}

// "un importe queda fuera de rango; el mayor valor permitido es ... y el menor ...".
std::string AmountRangeText() {
  const Currency largest = Currency::FromRaw(std::numeric_limits<std::int64_t>::max());
  const Currency smallest = Currency::FromRaw(std::numeric_limits<std::int64_t>::min());
  return "un importe queda fuera de rango; el mayor valor permitido es " + TypedAmount(largest) + " y el menor " +
         TypedAmount(smallest) + ".";
}

}  // namespace

QString ExceptionText(const std::exception& e) {
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QString::fromUtf8(
        "No hay memoria suficiente para terminar la operación. Cierre otros programas o ventanas, o use un "
        "texto más corto, y vuelva a intentarlo.");
  // A bare range error that no command named: the range and what to do.
  if (IsBareRange(e))
    return QString::fromUtf8("No se pudo terminar la operación: " + AmountRangeText() +
                             " Revise los valores que usa y vuelva a intentarlo.");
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
    if (!IsBareRange(e)) throw;
    const QString command = a->text().remove('&').trimmed();
    throw CurrencyError(command.toStdString() + ": " + AmountRangeText());
  }
}

void ShowUnknownException() {
  try {
    ShowError(QString::fromUtf8("Error inesperado."));
  } catch (...) {
  }
}

}  // namespace vorl
