/*
 * Connects the engine's prompt interface to the window services: messages become information
 * dialogs, and input queries convert between std::string and QString while handing the engine's
 * acceptance check to the dialog.
 */
#include "widgets/engine_prompts.h"

#include <QLocale>

#include "shell/ui_services.h"

namespace vorl {

void TEnginePrompts::ShowMessage(const std::string& text) {
  Ui().MessageDlg(QString::fromStdString(text), TMsgDlgType::Information, TMsgDlgButtons::Ok);
}

bool TEnginePrompts::InputQuery(const std::string& caption, const std::string& prompt,
                                std::string& value,
                                const std::function<bool(const std::string&)>& accept) {
  QString v = QString::fromStdString(value);
  // Without an accept function every text is accepted; otherwise each typed text goes back to
  // std::string for the engine's own check.
  auto check = [&accept](const QString& s) { return !accept || accept(s.toStdString()); };
  if (!Ui().InputQuery(QString::fromStdString(caption), QString::fromStdString(prompt), v, check))
    return false;
  value = v.toStdString();
  return true;
}

void InstallEnginePrompts() {
  // Static, so the pointer given to SetUserInterface stays valid after this returns.
  static TEnginePrompts prompts;
  // Numbers are typed and shown with the user's decimal separator.
  const QString sep = QLocale().decimalPoint();
  // Only a one-character separator below 128 fits a single char; any other leaves the engine's
  // separator as it was.
  if (sep.size() == 1 && sep[0].unicode() < 128) FormatSettings.DecimalSeparator = sep[0].toLatin1();
  SetUserInterface(&prompts);
}

}  // namespace vorl
