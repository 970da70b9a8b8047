#include "shell/guard.h"

#include <QString>

#include "shell/ui_services.h"

namespace vorl {

void ShowException(const std::exception& e) {
  // A failing message box must not throw again from inside a handler.
  try {
    ShowError(QString::fromUtf8(e.what()));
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
