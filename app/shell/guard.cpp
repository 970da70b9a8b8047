#include "shell/guard.h"

#include <QString>
#include <new>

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

void ShowUnknownException() {
  try {
    ShowError(QString::fromUtf8("Error inesperado."));
  } catch (...) {
  }
}

}  // namespace vorl
