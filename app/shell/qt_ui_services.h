#pragma once
#include "shell/ui_services.h"

namespace vorl {

// The program that opens files and addresses (xdg-open) unless this
// environment variable names another.
inline constexpr const char* kOpenerVariable = "VORLAF_OPENER";

// Hands `Target` (a file or an address) to the opener and calls `Done` from
// the event loop with whether it was opened: the opener started and ended
// without a failure.
void RunOpener(const QString& Target, std::function<void(bool Opened)> Done);

// The desktop implementation of TUiServices.
class TQtUiServices : public TUiServices {
public:
  TModalResult MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                  const std::function<bool(const QString&)>& Accept) override;
  bool InputAmountQuery(const QString& Caption, const QString& Prompt, QString& Value,
                        const std::function<bool(const QString&)>& Accept) override;
  std::optional<QString> FileDialog(const TFileDialogSpec& Spec) override;
  void Beep() override;
  void ProcessMessages() override;
  void Sleep(int Ms) override;
  bool StartDetached(const QString& Program, const QStringList& Arguments) override;
  bool OpenUrl(const QUrl& Url, const QString& NotOpened) override;
  void ShowNote(const QString& Text) override;
  void Terminate() override;
};

}  // namespace vorl
