#pragma once
// Everything the windows ask of a person or of the desktop goes through this
// interface: message boxes, input prompts, file dialogs, the beep, the pauses
// of the start-up sequence, starting other programs and opening addresses.
// The program installs the Qt implementation; tests install a scripted one.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace vorl {

// Title of every message box.
inline constexpr const char* kApplicationTitle = "Vorl 4.1 AF Xe";
// Caption of the main window.
inline constexpr const char* kMainCaption = "Vorl 4.0 AF Xe";

enum class TMsgDlgType { Information, Warning, Error, Confirmation };
enum class TMsgDlgButtons { Ok, YesNo, AbortRetry };
enum class TModalResult { Ok, Yes, No, Abort, Retry, Cancel };

struct TFileDialogSpec {
  enum class TKind { Open, Save };
  TKind Kind = TKind::Open;
  QString Title;
  QString Filter;         // Qt filter text, e.g. "Base de datos (*.kfx *.KFX)"
  QString DefaultSuffix;  // without the dot
  QString Folder;         // start folder
  bool ConfirmOverwrite = false;
};

class TUiServices {
public:
  virtual ~TUiServices() = default;
  // A message box; `Caption` is the application title unless a caller names another.
  virtual TModalResult MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                                  TMsgDlgButtons Buttons) = 0;
  TModalResult MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons Buttons) {
    return MessageBox(Text, QString::fromUtf8(kApplicationTitle), Type, Buttons);
  }
  // One-line prompt; `Accept` keeps it open while it returns false. False on cancel.
  virtual bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                          const std::function<bool(const QString&)>& Accept) = 0;
  // The same for an amount: its box takes the keys of an amount box.
  virtual bool InputAmountQuery(const QString& Caption, const QString& Prompt, QString& Value,
                                const std::function<bool(const QString&)>& Accept) {
    return InputQuery(Caption, Prompt, Value, Accept);
  }
  // The chosen file, or nothing when the dialog was cancelled.
  virtual std::optional<QString> FileDialog(const TFileDialogSpec& Spec) = 0;
  virtual void Beep() = 0;
  // Lets pending events run (painting, posted messages).
  virtual void ProcessMessages() = 0;
  // Blocks the interface for `Ms` milliseconds.
  virtual void Sleep(int Ms) = 0;
  // Starts a program without waiting for it; false when it could not start.
  virtual bool StartDetached(const QString& Program, const QStringList& Arguments) = 0;
  // Opens an address or a file with the desktop's opener, without waiting for
  // it. A file of a kind that no program on the desktop takes is not handed
  // over: false at once, so the caller tells the user while he still waits
  // for it. When the opener fails later (it could not start, or nothing
  // opened the target), `NotOpened` becomes the status bar's note: a box by
  // then would take the keys typed for whatever the user opened meanwhile.
  virtual bool OpenUrl(const QUrl& Url, const QString& NotOpened) = 0;
  // A note in the main window's status bar, which takes no keys, for news
  // that arrive while the user is at other work; it stays until the next
  // note, or until a file or address is handed to the opener again.
  virtual void ShowNote(const QString& Text) = 0;
  // Asks the application to end once control returns to the event loop.
  virtual void Terminate() = 0;
};

TUiServices& Ui();
// Installs `Services` (not owned); nullptr restores the Qt implementation.
void SetUiServices(TUiServices* Services);

// Shortcuts for the common boxes.
void ShowError(const QString& Text);
void ShowWarning(const QString& Text);
bool AskYesNo(const QString& Text, TMsgDlgType Type = TMsgDlgType::Confirmation);

}  // namespace vorl
