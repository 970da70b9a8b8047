#pragma once
// A stand-in for the person at the screen: answers come from queues, and
// every box, prompt, pause and program start is written to a log.
#include <QStringList>
#include <deque>
#include <ostream>
#include <functional>
#include <optional>

#include "shell/ui_services.h"

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vorl::testing {

class TScriptedUi : public TUiServices {
public:
  TScriptedUi();
  ~TScriptedUi() override;

  TModalResult MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                  const std::function<bool(const QString&)>& Accept) override;
  // An amount prompt: as InputQuery, and its caption noted in AmountPrompts.
  bool InputAmountQuery(const QString& Caption, const QString& Prompt, QString& Value,
                        const std::function<bool(const QString&)>& Accept) override;
  std::optional<QString> FileDialog(const TFileDialogSpec& Spec) override;
  void Beep() override;
  void ProcessMessages() override;
  void Sleep(int Ms) override;
  bool StartDetached(const QString& Program, const QStringList& Arguments) override;
  // "open <url>" when handed to the opener, "no program for <url>" when the
  // desktop has none for the file; a failing opener's note follows at once.
  bool OpenUrl(const QUrl& Url, const QString& NotOpened) override;
  void ShowNote(const QString& Text) override;
  void Terminate() override;

  // Answers, used in order; a box without a queued answer gets Yes/Ok.
  std::deque<TModalResult> Answers;
  std::deque<std::optional<QString>> Files;  // nullopt: the dialog is cancelled
  std::deque<std::optional<QString>> Inputs;  // nullopt: the prompt is cancelled
  bool StartSucceeds = true;
  bool ProgramForFiles = true;  // whether the desktop has a program for a file
  bool OpenSucceeds = true;     // whether the opener, once started, opens an address or file

  // What happened: "error: text", "warning: text", "information: text",
  // "confirmation: text", "note: text", "sleep 200", "start program args",
  // "terminate", ...
  QStringList Log;
  // How ProcessMessages lets events run; unset, as ProcessEvents does.
  std::function<void()> Process;
  // Pauses write "sleep <ms>" preceded by what this returns (the splash lines).
  std::function<QString()> SleepNote;
  std::vector<TFileDialogSpec> Dialogs;
  // Captions of the prompts that asked for an amount, in order.
  QStringList AmountPrompts;
  // Messages of one kind, in order.
  QStringList Messages(const QString& Kind) const;
  void Clear() { Log.clear(); }
};

// Lets posted events (and deferred deletions) run.
void ProcessEvents();

}  // namespace vorl::testing
