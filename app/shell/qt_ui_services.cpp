#include "shell/qt_ui_services.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QTreeView>
#include <algorithm>

#include "shell/desktop_programs.h"
#include "shell/file_dialog_texts.h"
#include "shell/main_window.h"
#include "shell/splash.h"
#include "widgets/amount_keys.h"

namespace vorl {

namespace {

// A box lives on the stack of the code that opened it, so its parent must
// outlive it: the open dialog that waits for it, else the main window. Never
// the splash, which frees itself (and its children) while a box is open.
QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return fMain;
}

QMessageBox::Icon IconOf(TMsgDlgType Type) {
  switch (Type) {
    case TMsgDlgType::Information: return QMessageBox::Information;
    case TMsgDlgType::Warning: return QMessageBox::Warning;
    case TMsgDlgType::Error: return QMessageBox::Critical;
    case TMsgDlgType::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Wide enough for the whole caption in the title bar (drawn in a bold
// face by most window managers, beside an icon and three buttons), within
// the screen; a caption that names an item must not end in an ellipsis.
void FitCaption(QInputDialog& Dialog) {
  QFont bold = Dialog.font();
  bold.setBold(true);
  const int buttons = 4 * Dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Dialog);
  int wanted = QFontMetrics(bold).horizontalAdvance(Dialog.windowTitle()) + buttons;
  const QScreen* screen = Dialog.parentWidget() ? Dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) wanted = std::min(wanted, screen->availableGeometry().width() - 40);
  // The dialog's layout sizes it from its contents: the text box sets the width.
  if (auto* edit = Dialog.findChild<QLineEdit*>()) edit->setMinimumWidth(wanted);
}

// A one-line prompt; an Amount prompt's box takes the keys of an amount box.
bool RunPrompt(const QString& Caption, const QString& Prompt, QString& Value,
               const std::function<bool(const QString&)>& Accept, bool Amount) {
  QInputDialog dlg(DialogParent());
  TSplashAside aside;
  dlg.setWindowTitle(Caption);
  dlg.setLabelText(Prompt);
  dlg.setTextValue(Value);
  FitCaption(dlg);
  if (Amount) UseAmountKeys(dlg.findChild<QLineEdit*>());
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return false;
    if (!Accept || Accept(dlg.textValue())) break;
  }
  Value = dlg.textValue();
  return true;
}

// Qt's own file dialog reads a typed name with double quotes as a list of
// names ("a" "b") and keeps only the quoted parts: `mi "copia" buena.KFX`
// would be saved as copia.KFX, or open copia.KFX where no file has the whole
// name. These dialogs choose one file, so the name typed is that file's
// whole name.
class TFileDialog : public QFileDialog {
public:
  TFileDialog(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter)
      : QFileDialog(Parent, Caption, Folder, Filter) {
    // After Qt's own handlers, which judge the button by the quoted parts.
    if (QLineEdit* edit = NameEdit())
      connect(edit, &QLineEdit::textChanged, this, [this] { FollowWholeName(); });
  }

  // The file chosen where Qt would have split the typed name; else empty.
  QString Typed;

  void accept() override {
    QLineEdit* edit = NameEdit();
    if (!edit || !edit->text().contains('"')) {
      QFileDialog::accept();
      return;
    }
    const QString typed = edit->text();
    const QString path = WholePath(typed);
    if (QFileInfo(path).isDir()) {
      setDirectory(path);
      edit->clear();
      return;
    }
    if (acceptMode() == AcceptOpen) {
      // Qt's words (translated) for a name that is not there; the dialog waits.
      if (!QFileInfo(path).isFile()) {
        QMessageBox::warning(
            this, windowTitle(),
            QFileDialog::tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(typed));
        return;
      }
    } else if (QFileInfo::exists(path) && !testOption(DontConfirmOverwrite) &&
               QMessageBox::warning(this, windowTitle(),
                                    QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                        .arg(QFileInfo(path).fileName()),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    Typed = path;
    QDialog::accept();
  }

private:
  QLineEdit* NameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  // The file (or folder) that a typed name stands for: in the dialog's
  // folder, with the default extension where the name has none and no
  // file to open has the name as typed.
  QString WholePath(const QString& Typed) const {
    QString path = directory().absoluteFilePath(Typed);
    const QFileInfo info(path);
    if (!info.isDir() && !defaultSuffix().isEmpty() && info.suffix().isEmpty() && !path.endsWith('.') &&
        (acceptMode() == AcceptSave || !info.isFile()))
      path += '.' + defaultSuffix();
    return path;
  }

  // Opening, the button is there for a typed name that a file or folder has.
  void FollowWholeName() {
    const QString typed = NameEdit()->text();
    if (acceptMode() != AcceptOpen || !typed.contains('"')) return;
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
      if (QPushButton* open = buttons->button(QDialogButtonBox::Open))
        open->setEnabled(QFileInfo::exists(WholePath(typed)));
  }
};

// Qt's dialog opens small, cutting sizes, kinds and dates ("148...KiB"): it
// opens as wide as the screen allows up to a usual size, and the columns
// after the names and the places keep the width their texts need.
void ShowFileColumnsWhole(QFileDialog& Dialog) {
  const QScreen* screen = Dialog.parentWidget() ? Dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  Dialog.resize(std::min(860, room.width() - 40), std::min(540, room.height() - 80));
  if (auto* list = Dialog.findChild<QTreeView*>("treeView")) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  // The places beside the list ("Equipo", the home folder) whole as well.
  if (auto* places = Dialog.findChild<QListView*>("sidebar"))
    places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                            places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places));
}

}  // namespace

void RunOpener(const QString& Target, std::function<void(bool Opened)> Done) {
  // Run so that its exit status is known: xdg-open ends with a failure when
  // no program on the desktop takes the file.
  const QString program = qEnvironmentVariableIsEmpty(kOpenerVariable) ? QStringLiteral("xdg-open")
                                                                        : qEnvironmentVariable(kOpenerVariable);
  // Not owned by the application: ending the program must not stop an opener
  // that is still handing the file over.
  auto* opener = new QProcess;
  opener->setProgram(program);
  opener->setArguments({Target});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  auto finish = [opener, Done = std::move(Done)](bool opened) {
    opener->deleteLater();
    if (Done) Done(opened);
  };
  QObject::connect(opener, &QProcess::finished, opener, [finish](int code, QProcess::ExitStatus status) {
    finish(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [finish](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) finish(false);
  });
  opener->start();
}

TModalResult TQtUiServices::MessageBox(const QString& Text, const QString& Caption, TMsgDlgType Type,
                                       TMsgDlgButtons Buttons) {
  QMessageBox box(IconOf(Type), Caption, Text, QMessageBox::NoButton, DialogParent());
  TSplashAside aside;
  switch (Buttons) {
    case TMsgDlgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TMsgDlgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case TMsgDlgButtons::AbortRetry:
      box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry);
      box.setDefaultButton(QMessageBox::Retry);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return TModalResult::Yes;
    case QMessageBox::No: return TModalResult::No;
    case QMessageBox::Abort: return TModalResult::Abort;
    case QMessageBox::Retry: return TModalResult::Retry;
    case QMessageBox::Ok: return TModalResult::Ok;
    default: return TModalResult::Cancel;
  }
}

bool TQtUiServices::InputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                               const std::function<bool(const QString&)>& Accept) {
  return RunPrompt(Caption, Prompt, Value, Accept, false);
}

bool TQtUiServices::InputAmountQuery(const QString& Caption, const QString& Prompt, QString& Value,
                                     const std::function<bool(const QString&)>& Accept) {
  return RunPrompt(Caption, Prompt, Value, Accept, true);
}

std::optional<QString> TQtUiServices::FileDialog(const TFileDialogSpec& Spec) {
  TFileDialog dlg(DialogParent(), Spec.Title, Spec.Folder, Spec.Filter);
  TSplashAside aside;
  const bool open = Spec.Kind == TFileDialogSpec::TKind::Open;
  dlg.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setDefaultSuffix(Spec.DefaultSuffix);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !Spec.ConfirmOverwrite);
  UseSpanishFileTexts(dlg);
  ShowFileColumnsWhole(dlg);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  if (!dlg.Typed.isEmpty()) return dlg.Typed;
  if (dlg.selectedFiles().isEmpty()) return std::nullopt;
  return dlg.selectedFiles().front();
}

void TQtUiServices::Beep() { QApplication::beep(); }

void TQtUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

void TQtUiServices::Sleep(int Ms) { QThread::msleep(static_cast<unsigned long>(Ms)); }

bool TQtUiServices::StartDetached(const QString& Program, const QStringList& Arguments) {
  return QProcess::startDetached(Program, Arguments);
}

bool TQtUiServices::OpenUrl(const QUrl& Url, const QString& NotOpened) {
  // Whether a program takes a file is known now; an address goes to the
  // opener, which also tries the browsers it knows of.
  if (Url.isLocalFile() && !DesktopHasProgramFor(Url.toLocalFile())) return false;
  ShowNote(QString());
  RunOpener(Url.isLocalFile() ? Url.toLocalFile() : Url.toString(), [NotOpened](bool opened) {
    if (!opened) Ui().ShowNote(NotOpened);
  });
  return true;
}

void TQtUiServices::ShowNote(const QString& Text) {
  if (fMain) fMain->ShowNote(Text);
}

void TQtUiServices::Terminate() { QCoreApplication::quit(); }

}  // namespace vorl
