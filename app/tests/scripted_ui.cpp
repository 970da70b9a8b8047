/*
 * Answers message boxes, prompts and file dialogs from the public queues and records each call as
 * a text line in Log, which Messages filters by kind prefix. The constructor installs the object
 * as the UI services, and the destructor sets them to null rather than restoring earlier ones.
 * ProcessEvents drains posted events and deferred deletions, both for tests and for
 * ProcessMessages when no Process hook is set.
 */
#include "scripted_ui.h"

#include <QCoreApplication>
#include <QEvent>

namespace vorl::testing {

TScriptedUi::TScriptedUi() { SetUiServices(this); }
TScriptedUi::~TScriptedUi() { SetUiServices(nullptr); }

namespace {
QString KindName(TMsgDlgType t) {
  switch (t) {
    case TMsgDlgType::Information: return "information";
    case TMsgDlgType::Warning: return "warning";
    case TMsgDlgType::Error: return "error";
    case TMsgDlgType::Confirmation: return "confirmation";
  }
  return {};
}
}  // namespace

TModalResult TScriptedUi::MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                                     TMsgDlgButtons Buttons) {
  Log << KindName(Type) + ": " + Text;
  // The caption is logged only when it differs from the application title, so the common box takes
  // one line.
  if (Caption != QString::fromUtf8(kApplicationTitle)) Log << "caption: " + Caption;
  // Without a queued answer, YesNo boxes get Yes and every other button set gets Ok.
  TModalResult r = Buttons == TMsgDlgButtons::YesNo ? TModalResult::Yes : TModalResult::Ok;
  if (!Answers.empty()) {
    r = Answers.front();
    Answers.pop_front();
  }
  return r;
}

bool TScriptedUi::InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                             const std::function<bool(const QString&)>& Accept) {
  Log << "input: " + Caption + " / " + Prompt + " [" + Value + "]";
  for (;;) {
    if (Inputs.empty() || !Inputs.front()) {
      if (!Inputs.empty()) Inputs.pop_front();
      return false;
    }
    QString typed = *Inputs.front();
    Inputs.pop_front();
    // A text that Accept refuses is dropped and the next queued one is tried; Value changes only
    // on acceptance.
    if (!Accept || Accept(typed)) {
      Value = typed;
      return true;
    }
  }
}

bool TScriptedUi::InputAmountQuery(const QString& Caption, const QString& Prompt, QString& Value,
                                   const std::function<bool(const QString&)>& Accept) {
  AmountPrompts << Caption;
  return InputQuery(Caption, Prompt, Value, Accept);
}

std::optional<QString> TScriptedUi::FileDialog(const TFileDialogSpec& Spec) {
  Dialogs.push_back(Spec);
  Log << "dialog: " + Spec.Title;
  if (Files.empty() || !Files.front()) {
    if (!Files.empty()) Files.pop_front();
    return std::nullopt;
  }
  const QString f = *Files.front();
  Files.pop_front();
  return f;
}

void TScriptedUi::Beep() { Log << "beep"; }

void TScriptedUi::ProcessMessages() {
  if (Process) Process();
  else ProcessEvents();
}

void TScriptedUi::Sleep(int Ms) {
  Log << (SleepNote ? SleepNote() + " " : QString()) + "sleep " + QString::number(Ms);
}

bool TScriptedUi::StartDetached(const QString& Program, const QStringList& Arguments) {
  Log << "start " + Program + " " + Arguments.join(' ');
  return StartSucceeds;
}

bool TScriptedUi::OpenUrl(const QUrl& Url, const QString& NotOpened) {
  // A local file with no program returns false before reaching the opener; any other URL returns
  // true even when OpenSucceeds is false, which only adds the note.
  if (Url.isLocalFile() && !ProgramForFiles) {
    Log << "no program for " + Url.toString();
    return false;
  }
  Log << "open " + Url.toString();
  if (!OpenSucceeds) ShowNote(NotOpened);
  return true;
}

void TScriptedUi::ShowNote(const QString& Text) { Log << "note: " + Text; }

void TScriptedUi::Terminate() { Log << "terminate"; }

QStringList TScriptedUi::Messages(const QString& Kind) const {
  QStringList out;
  const QString prefix = Kind + ": ";
  for (const QString& l : Log)
    if (l.startsWith(prefix)) out << l.mid(prefix.size());
  return out;
}

void ProcessEvents() {
  // Three rounds let events posted while earlier ones ran, and the deletions they schedule, also
  // run.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace vorl::testing
