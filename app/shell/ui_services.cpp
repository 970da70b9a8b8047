/*
 * Hands out the interface in use, an installed one or the Qt one, and builds the common boxes on
 * its MessageDlg.
 */
#include "shell/ui_services.h"

#include "shell/qt_ui_services.h"

namespace vorl {

namespace {
TUiServices* g_services = nullptr;
}

TUiServices& Ui() {
  // Made on the first call and kept for the program's life, even while another is installed.
  static TQtUiServices desktop;
  return g_services ? *g_services : desktop;
}

void SetUiServices(TUiServices* Services) { g_services = Services; }

void ShowError(const QString& Text) { Ui().MessageDlg(Text, TMsgDlgType::Error, TMsgDlgButtons::Ok); }

void ShowWarning(const QString& Text) {
  Ui().MessageDlg(Text, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

bool AskYesNo(const QString& Text, TMsgDlgType Type) {
  return Ui().MessageDlg(Text, Type, TMsgDlgButtons::YesNo) == TModalResult::Yes;
}

}  // namespace vorl
