#pragma once
#include "shell/ui_services.h"

namespace vorl {

// The desktop implementation of TUiServices.
class TQtUiServices : public TUiServices {
public:
  TModalResult MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                  const std::function<bool(const QString&)>& Accept) override;
  std::optional<QString> FileDialog(const TFileDialogSpec& Spec) override;
  void Beep() override;
  void ProcessMessages() override;
  void Sleep(int Ms) override;
  bool StartDetached(const QString& Program, const QStringList& Arguments) override;
  bool OpenUrl(const QUrl& Url) override;
  void Terminate() override;
};

}  // namespace vorl
