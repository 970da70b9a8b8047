#include "shell/action_module.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QUrl>
#include <memory>

#include "shell/action_updater.h"
#include "shell/make_action.h"
#include "shell/guard.h"
#include "shell/main_window.h"
#include "shell/mdi_form.h"
#include "shared_records.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"

namespace vorl {

Tdm* dmAF = nullptr;

namespace {

const char* const kCantOpen = "No se pudo abrir el archivo especificado.";
const char* const kCantCreate = "No se pudo crear la base de datos especificada.";
const char* const kCloseCurrent = "¿Desea cerrar el archivo actual?";
const char* const kUpdaterQuestion =
    "Esta acción requiere cerrar la aplicación. ¿Desea cerrar la aplicación?";
const char* const kNoUpdater = "No se encontró la aplicación de actualización.";
const char* const kUpdaterFailed = "No se pudo iniciar la aplicación de actualización.";
const char* const kTargetExists = "El archivo ya existe.";

// The two video tutorials of the help menu.
const char* const kTutorialComoFormular =
    "https://www.youtube.com/results?search_query=formulaci%C3%B3n+de+raciones+al+m%C3%ADnimo+costo";
const char* const kTutorialNuevaFormula =
    "https://www.youtube.com/results?search_query=crear+f%C3%B3rmula+alimento+balanceado";

const char* const kNoBrowser = "No se pudo abrir el video tutorial; su dirección es %1";

// Opens a tutorial address in the browser; where the desktop cannot, the
// user learns the address.
void OpenTutorial(const char* Address) {
  const QUrl url(U(Address));
  Ui().OpenUrl(url, U(kNoBrowser).arg(url.toString()));
}

}  // namespace

Tdm::Tdm(QObject* Parent) : QObject(Parent) {
  setObjectName("dmAF");
  CreateActions();
  Tdm::DataModuleCreate();

  foDialog.Kind = TFileDialogSpec::TKind::Open;
  foDialog.Title = U("Abrir base de datos de Vorl 4.0");
  foDialog.Filter = U("Base de datos Vorl 4.0 (*.kfx *.KFX)");
  foDialog.DefaultSuffix = "kfx";
  fsDialog.Kind = TFileDialogSpec::TKind::Save;
  fsDialog.Title = U("Guardar base de datos como...");
  fsDialog.Filter = U("Base de datos Vorl 4.0 (*.KFX *.kfx)");
  fsDialog.DefaultSuffix = "KFX";
  // The copy never replaces a file: no replacement question for it.
  fsDialog.ConfirmOverwrite = false;
  fnDialog.Kind = TFileDialogSpec::TKind::Save;
  fnDialog.Title = U("Crear base de datos");
  fnDialog.Filter = U("Base de datos de Vorl AF 4.0 (*.KFX *.kfx)");
  fnDialog.DefaultSuffix = "KFX";
  fnDialog.ConfirmOverwrite = true;
  if (!dmAF) dmAF = this;
}

Tdm::~Tdm() {
  if (dmAF == this) dmAF = nullptr;
}

void Tdm::DataModuleCreate() {
  const TFormList& reg = RegisteredFormTypes();
  FormType[kFormAbout] = reg[kFormAbout];
  FormType[kFormGroups] = reg[kFormGroups];
}

void Tdm::CreateActions() {
  FileExit1 = MakeAction(this, "FileExit1", "&Salir", "Salir|Terminar el uso de la aplicación");
  acAcerca = MakeAction(this, "acAcerca", "Acerca de Vorl 4.0", "");
  acAcerca->setData(kFormAbout);
  fo = MakeAction(this, "fo", "&Abrir base de datos", "Abrir|Abre una base de datos existente");
  fs = MakeAction(this, "fs", "&Guardar como...",
                  "Guardar como|Guardar la base de datos con un nuevo nombre");
  WindowClose1 = MakeAction(this, "WindowClose1", "&Cerrar ventana", "Cerrar la ventana actual");
  // The desktop's key for closing a document window.
  WindowClose1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  acNut = MakeAction(this, "acNut", "&Nutrientes", "Ver la tabla de nutrientes");
  acNut->setShortcut(QKeySequence("Ctrl+N"));
  acNut->setData(kFormNutrients);
  acIns = MakeAction(this, "acIns", "&Insumos", "Ver la tabla de insumos");
  acIns->setShortcut(QKeySequence("Ctrl+I"));
  acIns->setData(kFormIngredients);
  acGr = MakeAction(this, "acGr", "&Grupos", "Ver los grupos de fórmulas");
  acGr->setShortcut(QKeySequence("Ctrl+G"));
  acGr->setData(kFormGroups);
  acUpd = MakeAction(this, "acUpd", "&Buscar actualizaciones...", "");
  acUpd->setShortcut(QKeySequence(Qt::Key_F5));
  fn = MakeAction(this, "fn", "Crear &nueva...", "Nuevo|Crear una base de datos en blanco");
  ibComoForm = MakeAction(this, "ibComoForm", "&Cómo formular...", "Video tutorial sobre cómo formular");
  ibNuevForm = MakeAction(this, "ibNuevForm", "Crear una &nueva fórmula...",
                          "Video tutorial para crear una nueva fórmula");

  connect(FileExit1, &QAction::triggered, this, Guarded([this] {
            if (main_) main_->close();
          }));
  for (QAction* a : {acAcerca, acNut, acIns, acGr})
    connect(a, &QAction::triggered, this, Guarded([this, a] { acShowExecute(a); }));
  connect(fo, &QAction::triggered, this, Guarded([this] { RunFileDialog(foDialog, &Tdm::foAccept); }));
  connect(fs, &QAction::triggered, this, Guarded([this] { RunFileDialog(fsDialog, &Tdm::fsAccept); }));
  connect(fn, &QAction::triggered, this, Guarded([this] { RunFileDialog(fnDialog, &Tdm::fnAccept); }));
  connect(WindowClose1, &QAction::triggered, this, Guarded([this] {
            if (main_) main_->CloseActiveChild();
          }));
  connect(acUpd, &QAction::triggered, this, Guarded([this] { acUpdExecute(); }));
  connect(ibComoForm, &QAction::triggered, this, Guarded([] { OpenTutorial(kTutorialComoFormular); }));
  connect(ibNuevForm, &QAction::triggered, this, Guarded([] { OpenTutorial(kTutorialNuevaFormula); }));

  // A command that opens a window kind waits for that kind's window class.
  auto& updater = TActionUpdater::Instance();
  updater.Add(fs, &Tdm::DatabaseConnected);
  for (QAction* a : {acNut, acIns, acGr})
    updater.Add(a, [this, a] { return DatabaseConnected() && HasFormType(a->data().toInt()); });
  updater.Add(acAcerca, [this] { return HasFormType(kFormAbout); });
  updater.Add(WindowClose1, [this] { return main_ && main_->ActiveChild() != nullptr; });
}

bool Tdm::DatabaseConnected() { return dmKFX && dmKFX->Connected(); }

void Tdm::SetDialogsFolder(const QString& Folder) {
  foDialog.Folder = Folder;
  fsDialog.Folder = Folder;
  fnDialog.Folder = Folder;
}

void Tdm::RunFileDialog(const TFileDialogSpec& Spec, void (Tdm::*Accept)(const QString&)) {
  if (auto name = Ui().FileDialog(Spec)) (this->*Accept)(*name);
}

QWidget* Tdm::AddToMain(QWidget* Form) {
  if (main_) main_->AddChild(Form);
  return Form;
}

void Tdm::acShowExecute(QAction* Sender) {
  if (Sender) ShowForm(Sender->data().toInt(), 0);
}

void Tdm::ShowForm(int F, std::int64_t I) {
  if (F == kFormAbout) {
    ShowAboutModal();
    return;
  }
  if (F == kFormNutrients || F == kFormIngredients || F == kFormGroups) {
    if (QWidget* open = OpenForms[F]) {
      if (auto* form = qobject_cast<TMdiForm*>(open)) form->BringForward();
      else open->showMaximized();
      return;
    }
    if (!FormType[F]) return;
    QWidget* form = FormType[F].Create(nullptr);
    OpenForms[F] = form;
    AddToMain(form);
    if (FormType[F].Start) FormType[F].Start(*form, I);
    return;
  }
  if (F == kFormFormula) {
    if (!FormType[F]) return;
    QWidget* form = FormType[F].Create(nullptr);
    OpenForms[F] = form;
    AddToMain(form);
    if (FormType[F].Start) FormType[F].Start(*form, I);
  }
  // Mix windows open only through ShowMixForm; any other kind does nothing.
}

void Tdm::ShowMixForm(std::int64_t MixId) {
  if (!FormType[kFormMix]) return;
  // A mix is shown by one window at most: two would share its content rows.
  if (QWidget* open = FormType[kFormMix].Find ? FormType[kFormMix].Find(MixId) : nullptr) {
    if (auto* form = qobject_cast<TMdiForm*>(open)) form->BringForward();
    return;
  }
  QWidget* form = FormType[kFormMix].Create(nullptr);
  OpenForms[kFormMix] = form;
  AddToMain(form);
  if (FormType[kFormMix].Start) FormType[kFormMix].Start(*form, MixId);
}

void Tdm::RefreshGrupo() {
  if (auto* groups = qobject_cast<TMdiForm*>(OpenForms[kFormGroups].data())) groups->RefreshLists();
}

void Tdm::ShowAboutModal() {
  if (!FormType[kFormAbout]) return;
  std::unique_ptr<QWidget> box(FormType[kFormAbout].Create(main_));
  if (auto* dlg = qobject_cast<QDialog*>(box.get())) dlg->exec();
}

bool Tdm::CloseDatabase() {
  // Every child window runs its own closing rules first; one that stays open
  // keeps the database open too.
  if (main_ && !main_->CloseChildWindows()) return false;
  if (dmKFX) dmKFX->CerrarKFX();
  if (main_) main_->ShowDatabaseName();
  TActionUpdater::Instance().UpdateAll();
  return true;
}

bool Tdm::OpenDatabase(const QString& FileName) {
  const bool ok = dmKFX && dmKFX->AbrirKFX(FileName.toStdString());
  TActionUpdater::Instance().UpdateAll();
  if (!ok) {
    // Why, on the lines below, when the database module knows.
    const std::string why = dmKFX ? dmKFX->OpenError() : std::string();
    ShowError(why.empty() ? U(kCantOpen) : U(kCantOpen) + '\n' + U(why));
  }
  return ok;
}

void Tdm::foAccept(const QString& FileName) {
  if (DatabaseConnected()) {
    if (!AskYesNo(U(kCloseCurrent))) return;
    if (!CloseDatabase()) return;
  }
  OpenDatabase(FileName);
}

void Tdm::fnAccept(const QString& FileName) {
  if (DatabaseConnected()) {
    if (!AskYesNo(U(kCloseCurrent))) return;
    if (!CloseDatabase()) return;
  }
  // A file that could not be made is not opened: an older file of that name
  // would be opened as if it were the new one.
  if (!dmKFX || !dmKFX->CrearNuevo(FileName.toStdString())) {
    ShowError(U(kCantCreate));
    return;
  }
  Ui().ProcessMessages();
  OpenDatabase(FileName);
}

void Tdm::fsAccept(const QString& FileName) {
  if (!DatabaseConnected()) return;
  QString target = FileName;
  if (QFileInfo(target).suffix().isEmpty()) target += '.' + fsDialog.DefaultSuffix;

  // Refuse before anything closes: the copy never replaces a file.
  if (QFileInfo::exists(target)) {
    ShowError(U(kTargetExists) + "\n" + target);
    return;
  }
  // The windows close first, so what they save is in the copy. The copy is
  // read from the open file, whatever happened to its name meanwhile.
  if (main_ && !main_->CloseChildWindows()) return;
  try {
    dmKFX->GuardarComo(target.toStdString());
  } catch (const db::DatabaseError& e) {
    // The user keeps working on the file he had.
    ShowForm(kFormGroups, 0);
    ShowError(U(e.what()));
    return;
  }
  if (!CloseDatabase()) return;
  Ui().ProcessMessages();
  OpenDatabase(target);
}

void Tdm::acUpdExecute() {
  if (!AskYesNo(U(kUpdaterQuestion), TMsgDlgType::Warning)) return;
  const QString program = QDir::current().absoluteFilePath(QString::fromLatin1(kUpdaterProgram));
  if (!QFileInfo(program).isFile()) {
    ShowError(U(kNoUpdater));
    return;
  }
  const QString reopen = DatabaseConnected() ? QString::fromStdString(dmKFX->DatabaseFileName()) : QString();
  if (!CloseDatabase()) return;
  if (!Ui().StartDetached(program, {QString::number(kUpdaterEdition),
                                    QString::fromStdString(ProgramVersion)})) {
    // Nothing was started: go on where the user was.
    if (!reopen.isEmpty()) dmKFX->AbrirKFX(reopen.toStdString());
    TActionUpdater::Instance().UpdateAll();
    ShowError(U(kUpdaterFailed));
    return;
  }
  Ui().Terminate();
}

TdmAF::TdmAF(QObject* Parent) : Tdm(Parent) {
  // The base module's kinds are in place; add the edition's windows.
  TdmAF::DataModuleCreate();
}

void TdmAF::DataModuleCreate() {
  const TFormList& reg = RegisteredFormTypes();
  for (int kind : {kFormNutrients, kFormIngredients, kFormFormula, kFormMix}) FormType[kind] = reg[kind];
}

}  // namespace vorl
