// The action module: window kinds, the file commands with scripted answers
// (including the refusals that keep the user's database open), the updater,
// the help addresses and the enabling rules.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/about_box.h"
#include "shell/action_updater.h"
#include "app_fixture.h"
#include "shell/form_registry.h"
#include "file_in_use_mark.h"
#include "shared_records.h"
#include "statement.h"

namespace vorl::testing {
namespace {

// Drives the action object `actions` against the fixture's database module `dm` and its scripted
// `ui`, covering window kinds, the open, create and save-as commands, the updater, the help links,
// enabling, captions and the about box. Each test scripts its prompt answers in ui.Answers or its
// chosen files in ui.Files. It then reads what was shown from ui.Log or ui.Messages and checks
// which file `dm` reports open. The Open helper opens a database directly, so the assertions that
// follow see only what the command under test produced. Tests of the Updater fixture run with the
// temporary folder as the working folder.
const QString kCantOpen = "error: No se pudo abrir el archivo especificado.";
const QString kCantCreate = "error: No se pudo crear la base de datos especificada.";
const QString kCloseCurrent = "confirmation: ¿Desea cerrar el archivo actual?";

class Actions : public TAppFixture {
protected:
  // Gives the path `dm` holds as its database file, as a QString so it compares directly with the
  // paths built by NewDatabase and TempPath.
  QString OpenFile() const { return QString::fromStdString(dm.DatabaseFileName()); }
  // ASSERT stops the test if the file does not open, because every later check assumes it did.
  // ProcessEvents lets queued work from the open finish. ui.Clear then drops what opening logged
  // and showed.
  void Open(const QString& file) {
    ASSERT_TRUE(dm.AbrirKFX(file.toStdString()));
    ProcessEvents();
    ui.Clear();
  }
};

// Nutrients, ingredients and groups keep one window each: a second ShowForm of the same kind
// leaves the same widget in OpenForms. Formula windows are made anew on every request. Three
// single-window kinds give 3 children, and two formula requests bring the count to 5.
TEST_F(Actions, KindsTwoToFourOpenOnceFormulasEveryTime) {
  UseFakeForms();
  for (int kind : {kFormNutrients, kFormIngredients, kFormGroups}) {
    SCOPED_TRACE(kind);
    actions.ShowForm(kind, 0);
    QPointer<QWidget> first = OpenForms[kind];
    ASSERT_TRUE(first);
    actions.ShowForm(kind, 0);
    EXPECT_EQ(OpenForms[kind], first);
    // A reused window's sub-window is maximized, whichever request made it.
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(first->parentWidget())->isMaximized());
  }
  EXPECT_EQ(ChildCount(), 3);
  actions.ShowForm(kFormFormula, 7);
  actions.ShowForm(kFormFormula, 7);
  EXPECT_EQ(ChildCount(), 5);
  // Mix windows come only from WM_MAIN_CMD 2; unknown kinds do nothing.
  for (int kind : {kFormMix, 0, 7, -1}) actions.ShowForm(kind, 1);
  EXPECT_EQ(ChildCount(), 5);
  // Each created window logs "start <name> <id>" once, in order. The formula entry appears twice
  // because each request made its own window.
  EXPECT_EQ(formLog.filter("start"), (QStringList{"start nutrientes 0", "start insumos 0", "start grupos 0",
                                                  "start formula 7", "start formula 7"}));
  // A closed window frees its slot; the next request makes a new one.
  qobject_cast<QMdiSubWindow*>(OpenForms[kFormGroups]->parentWidget())->close();
  // Lets the close finish before the QPointer in OpenForms is checked, since it only turns null
  // once the widget is gone.
  ProcessEvents();
  EXPECT_TRUE(OpenForms[kFormGroups].isNull());
}

TEST_F(Actions, MenuActionsUseTheirKind) {
  UseFakeForms();
  Open(NewDatabase("A.KFX"));
  // Opening the database already starts the groups window and logs it. Clearing the log here
  // leaves only what the three menu actions add.
  formLog.clear();
  actions.acNut->trigger();
  actions.acIns->trigger();
  actions.acGr->trigger();
  EXPECT_EQ(formLog, (QStringList{"start nutrientes 0", "start insumos 0"}));  // groups already open
}

// A fresh module fills FormType on its own: the about kind always has a creator, and kinds 2 to 6
// have one exactly where RegisteredFormTypes has one.
TEST_F(Actions, RegisteredKindsFillTheTable) {
  TdmAF fresh;
  EXPECT_TRUE(static_cast<bool>(fresh.FormType[kFormAbout]));
  const TFormList& reg = RegisteredFormTypes();
  for (int kind = 2; kind <= 6; ++kind)
    EXPECT_EQ(static_cast<bool>(fresh.FormType[kind]), static_cast<bool>(reg[kind])) << kind;
}

// With no database open, the commands that need one are disabled while open, new, update, about
// and exit stay enabled. Close-window is disabled with no child window. After Open, UpdateAll
// enables the database commands.
TEST_F(Actions, DatabaseActionsFollowTheOpenFile) {
  UseFakeForms();
  auto& updater = TActionUpdater::Instance();
  updater.UpdateAll();
  for (QAction* a : {actions.fs, actions.acNut, actions.acIns, actions.acGr}) EXPECT_FALSE(a->isEnabled());
  for (QAction* a : {actions.fo, actions.fn, actions.acUpd, actions.acAcerca, actions.FileExit1})
    EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(actions.WindowClose1->isEnabled());
  Open(NewDatabase("A.KFX"));
  updater.UpdateAll();
  for (QAction* a : {actions.fs, actions.acNut, actions.acIns, actions.acGr}) EXPECT_TRUE(a->isEnabled());
}

// A command that opens a window kind is enabled only while FormType holds a creator for that kind.
// Each pass empties the slot, installs a creator and then restores the kept one, so later passes
// and the fixture's teardown see the original table.
TEST_F(Actions, CommandsOfAWindowKindWaitForItsWindow) {
  Open(NewDatabase("A.KFX"));
  auto& updater = TActionUpdater::Instance();
  const std::pair<QAction*, int> commands[] = {
      {actions.acAcerca, kFormAbout}, {actions.acNut, kFormNutrients},
      {actions.acIns, kFormIngredients}, {actions.acGr, kFormGroups}};
  for (const auto& [action, kind] : commands) {
    SCOPED_TRACE(action->objectName().toStdString());
    const TFormClass kept = actions.FormType[kind];
    actions.FormType[kind] = {};
    updater.UpdateAll();
    EXPECT_FALSE(action->isEnabled());
    actions.FormType[kind] = TFormClass{[this](QWidget*) -> QWidget* { return new TFakeForm(formLog, "x"); }, {}};
    updater.UpdateAll();
    EXPECT_TRUE(action->isEnabled());
    actions.FormType[kind] = kept;
  }
}

// Opening another file asks to close the current one first. The scripted No leaves `a` open.
TEST_F(Actions, OpenAsksBeforeClosingTheCurrentFile) {
  const QString a = NewDatabase("A.KFX"), b = NewDatabase("B.KFX");
  Open(a);
  ui.Answers = {TModalResult::No};
  actions.foAccept(b);
  EXPECT_EQ(ui.Log, QStringList{kCloseCurrent});
  EXPECT_EQ(OpenFile(), a);

  ui.Clear();
  // With no answer scripted after Clear, the confirmation goes ahead and `b` replaces `a`.
  actions.foAccept(b);
  EXPECT_EQ(ui.Log, QStringList{kCloseCurrent});
  EXPECT_EQ(OpenFile(), b);

  // A file that is no database: the error, and nothing open.
  const QString junk = TempPath("JUNK.KFX");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no es una base de datos");
  f.close();
  ui.Clear();
  actions.foAccept(junk);
  EXPECT_EQ(ui.Log, (QStringList{kCloseCurrent,
                                 kCantOpen + "\nEl archivo no es una base de datos del programa. Abra un "
                                             "archivo .KFX creado con el programa, o una copia de "
                                             "respaldo."}));
  // The current file was closed before the failed open, so nothing stays connected.
  EXPECT_FALSE(dm.Connected());
}

// A file open in another program (here: its mark held as another program
// would hold it) opens read-only, and the warning says why.
TEST_F(Actions, AFileOpenElsewhereOpensReadOnlyAndSaysWhy) {
  // Holding the file's mark writable is what the open sees as a second program. Asserting Writable
  // makes sure the mark is really held before the open.
  const QString a = NewDatabase("A.KFX");
  db::FileInUseMark elsewhere(a.toStdString(), true);
  ASSERT_TRUE(elsewhere.Writable());
  actions.foAccept(a);
  ProcessEvents();
  EXPECT_TRUE(dm.ReadOnly());
  EXPECT_EQ(ui.Messages("warning"),
            QStringList{"Base de datos en modo lectura.\nEl archivo está abierto en otro programa o "
                        "por otro usuario, y solo uno puede guardar cambios. Ciérrelo allí y vuelva "
                        "a abrirlo aquí para hacer cambios."});
}

// The open command takes its file from a dialog. ui.Files scripts the file chosen, and the filter
// must match the extension in both cases.
TEST_F(Actions, OpenThroughTheMenuUsesTheDialog) {
  const QString a = NewDatabase("A.KFX");
  ui.Files = {a};
  actions.fo->trigger();
  ASSERT_EQ(ui.Dialogs.size(), 1u);
  EXPECT_EQ(ui.Dialogs[0].Title, "Abrir base de datos de Vorl 4.0");
  EXPECT_TRUE(ui.Dialogs[0].Filter.contains("*.kfx") && ui.Dialogs[0].Filter.contains("*.KFX"));
  EXPECT_EQ(OpenFile(), a);
  // Cancelled dialog: nothing happens.
  ui.Clear();
  // ui.Clear emptied ui.Files, so this dialog returns no file. Only the dialog is logged and the
  // open file is unchanged.
  actions.fo->trigger();
  EXPECT_EQ(ui.Log, QStringList{"dialog: Abrir base de datos de Vorl 4.0"});
  EXPECT_EQ(OpenFile(), a);
}

// Declining the close confirmation neither creates the new file nor switches to it.
TEST_F(Actions, CreateNewOpensTheNewFileAndRefusesWhatFails) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  ui.Answers = {TModalResult::No};
  actions.fnAccept(TempPath("NUEVA.KFX"));
  EXPECT_EQ(OpenFile(), a);
  EXPECT_FALSE(QFile::exists(TempPath("NUEVA.KFX")));

  ui.Clear();
  actions.fnAccept(TempPath("NUEVA.KFX"));
  EXPECT_EQ(OpenFile(), TempPath("NUEVA.KFX"));
  EXPECT_EQ(ui.Log, (QStringList{kCloseCurrent, "information: Base de datos creada!!"}));

  // A folder that does not exist: the creation error, and no open attempt.
  ui.Clear();
  // The current file is closed before creation is tried, so a failed creation leaves nothing
  // connected and no open is attempted.
  actions.fnAccept(TempPath("no/existe/X.KFX"));
  EXPECT_EQ(ui.Log, (QStringList{kCloseCurrent, kCantCreate}));
  EXPECT_FALSE(dm.Connected());

  // The create dialog confirms overwrites and appends KFX when the user types no extension.
  EXPECT_TRUE(actions.fnDialog.ConfirmOverwrite);
  EXPECT_EQ(actions.fnDialog.Title, "Crear base de datos");
  EXPECT_EQ(actions.fnDialog.DefaultSuffix, "KFX");
}

// Save As copies without any prompt, keeps the original file and switches to the copy. The header
// title becomes the copy's file name.
TEST_F(Actions, SaveAsCopiesAndOpensTheCopy) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  actions.fsAccept(TempPath("COPIA"));  // no extension: ".KFX" is added
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(OpenFile(), TempPath("COPIA.KFX"));
  EXPECT_TRUE(QFile::exists(a));
  EXPECT_EQ(DatabaseHeader.Titulo, "COPIA.KFX");
}

// The open file deleted by someone else: the copy is read from the open
// database, so nothing it held is lost.
TEST_F(Actions, SaveAsCopiesAnOpenFileWhoseNameWentAway) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  // Packs two table sizes into one int as Nut count × 1000 + DEF count, for example 12 nutrients
  // and 34 DEF rows give 12034. It returns -1 if the query yields no row.
  auto count = [&] {
    db::Statement st = dm.Db().Prepare("SELECT (SELECT COUNT(*) FROM Nut) * 1000 + (SELECT COUNT(*) FROM DEF)");
    return st.Step() ? st.ColumnInt(0) : -1;
  };
  const int before = count();
  ASSERT_GT(before, 0);
  // With the file gone from disk, only the open database still holds the rows, so an equal count
  // afterwards shows the copy came from it.
  ASSERT_TRUE(QFile::remove(a));
  actions.fsAccept(TempPath("COPIA.KFX"));
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(OpenFile(), TempPath("COPIA.KFX"));
  EXPECT_EQ(count(), before);
}

// An existing target is never overwritten: exactly one error, starting "El archivo ya existe.", is
// shown, `a` stays open and `b` keeps its size.
TEST_F(Actions, SaveAsNeverReplacesAFileAndKeepsTheDatabaseOpen) {
  const QString a = NewDatabase("A.KFX"), b = NewDatabase("B.KFX");
  const auto sizeOfB = QFileInfo(b).size();
  Open(a);
  actions.fsAccept(b);
  ASSERT_EQ(ui.Messages("error").size(), 1);
  EXPECT_TRUE(ui.Messages("error")[0].startsWith("El archivo ya existe."));
  EXPECT_EQ(OpenFile(), a);
  EXPECT_EQ(QFileInfo(b).size(), sizeOfB);
}

// When the copy fails, the original is reopened and its path shows again in status panel 1.
// ProcessEvents lets the reopen and the status update run first.
TEST_F(Actions, AFailedCopyReopensTheOriginal) {
  UseFakeForms();
  const QString a = NewDatabase("A.KFX");
  Open(a);
  actions.fsAccept(TempPath("no/existe/COPIA.KFX"));
  ProcessEvents();
  EXPECT_EQ(ui.Messages("error"),
            QStringList{"No se pudo copiar la base de datos: la carpeta o el archivo no existe. "
                        "Escoja otro nombre o carpeta y vuelva a intentarlo."});
  EXPECT_EQ(OpenFile(), a);
  EXPECT_EQ(main->StatusText(1), a);
}

// A child window that refuses to close stops Save As before any copy is made, so `a` stays open
// and no copy exists.
TEST_F(Actions, SaveAsWaitsForChildWindowsThatStayOpen) {
  UseFakeForms();
  const QString a = NewDatabase("A.KFX");
  Open(a);
  actions.ShowForm(kFormFormula, 3);
  qobject_cast<TFakeForm*>(OpenForms[kFormFormula].data())->RefuseClose = true;
  actions.fsAccept(TempPath("COPIA.KFX"));
  EXPECT_EQ(OpenFile(), a);
  EXPECT_FALSE(QFile::exists(TempPath("COPIA.KFX")));
}

class Updater : public Actions {
protected:
  // The updater is looked for in the working folder. Switching it to the temporary folder lets a
  // test create or omit the "update" file there, and TearDown restores the old folder for later
  // tests.
  void SetUp() override {
    saved_ = QDir::currentPath();
    QDir::setCurrent(tmp.path());
  }
  void TearDown() override { QDir::setCurrent(saved_); }
  QString saved_;
};

// Answering No to the close-the-application warning does nothing further, so the database stays
// connected.
TEST_F(Updater, NoDoesNothing) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  ui.Answers = {TModalResult::No};
  actions.acUpdExecute();
  EXPECT_EQ(ui.Log, QStringList{"warning: Esta acción requiere cerrar la aplicación. ¿Desea cerrar la aplicación?"});
  EXPECT_TRUE(dm.Connected());
}

// Without an "update" file, the error follows the warning and the user keeps `a` open.
TEST_F(Updater, MissingUpdaterShowsTheErrorAndGoesOn) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  actions.acUpdExecute();
  EXPECT_EQ(ui.Log, (QStringList{"warning: Esta acción requiere cerrar la aplicación. ¿Desea cerrar la aplicación?",
                                 "error: No se encontró la aplicación de actualización."}));
  EXPECT_EQ(OpenFile(), a);
}

// An empty file named "update" is enough to be found. It is started with its full path, the
// argument 1 and ProgramVersion, then the application terminates and the database is disconnected.
TEST_F(Updater, StartsTheUpdaterWithEditionAndVersionThenEnds) {
  const QString a = NewDatabase("A.KFX");
  Open(a);
  QFile upd(tmp.filePath("update"));
  ASSERT_TRUE(upd.open(QIODevice::WriteOnly));
  upd.close();
  actions.acUpdExecute();
  EXPECT_EQ(ui.Log, (QStringList{"warning: Esta acción requiere cerrar la aplicación. ¿Desea cerrar la aplicación?",
                                 "start " + tmp.filePath("update") + " 1 " + QString::fromStdString(ProgramVersion),
                                 "terminate"}));
  EXPECT_FALSE(dm.Connected());

  // An updater that cannot start: the user goes on with his database.
  Open(a);
  // If the updater cannot start, only the error is shown, there is no terminate, and `a` is the
  // open file afterwards.
  ui.StartSucceeds = false;
  actions.acUpdExecute();
  EXPECT_EQ(ui.Messages("error"), QStringList{"No se pudo iniciar la aplicación de actualización."});
  EXPECT_FALSE(ui.Log.contains("terminate"));
  EXPECT_EQ(OpenFile(), a);
}

// Each help command logs "open <address>", and the two addresses differ.
TEST_F(Actions, HelpCommandsOpenTheirTutorials) {
  actions.ibComoForm->trigger();
  actions.ibNuevForm->trigger();
  ASSERT_EQ(ui.Log.size(), 2);
  EXPECT_TRUE(ui.Log[0].startsWith("open https://"));
  EXPECT_NE(ui.Log[0], ui.Log[1]);
  // Without a browser the user gets the address, in the status bar: the
  // opener says so only after a while.
  ui.Clear();
  ui.OpenSucceeds = false;
  actions.ibComoForm->trigger();
  ASSERT_EQ(ui.Log.size(), 2);
  // Drops the five characters of "open " to get the address the note must quote.
  const QString address = ui.Log[0].mid(5);
  EXPECT_EQ(ui.Messages("note"), QStringList{QString::fromUtf8("No se pudo abrir el video tutorial; su dirección es ") +
                                             address});
  EXPECT_EQ(ui.Messages("warning"), QStringList());
}

// An empty shortcut in the table means none, since an empty key sequence prints as an empty
// string.
TEST_F(Actions, CaptionsShortcutsAndHints) {
  struct Case {
    QAction* action;
    const char* caption;
    const char* shortcut;
  };
  const Case cases[] = {
      {actions.FileExit1, "&Salir", ""},
      {actions.acAcerca, "Acerca de Vorl 4.0", ""},
      {actions.fo, "&Abrir base de datos", ""},
      {actions.fs, "&Guardar como...", ""},
      {actions.WindowClose1, "&Cerrar ventana", "Ctrl+F4"},
      {actions.acNut, "&Nutrientes", "Ctrl+N"},
      {actions.acIns, "&Insumos", "Ctrl+I"},
      {actions.acGr, "&Grupos", "Ctrl+G"},
      {actions.acUpd, "&Buscar actualizaciones...", "F5"},
      {actions.fn, "Crear &nueva...", ""},
      {actions.ibComoForm, "&Cómo formular...", ""},
      {actions.ibNuevForm, "Crear una &nueva fórmula...", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(c.action->shortcut().toString(), QString::fromUtf8(c.shortcut));
  }
  EXPECT_EQ(actions.fo->statusTip(), "Abre una base de datos existente");
  EXPECT_EQ(actions.fo->toolTip(), "Abrir");
}

// AboutLines writes one line per non-empty field, in a fixed order. The company and description
// lines have no label before " = ". Clearing one field drops its line, and an empty record gives
// no lines.
TEST(AboutBox, LinesOnlyForValuesPresent) {
  const TVersionInfo full = ProgramVersionInfo();
  const QStringList lines = AboutLines(full);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], " = " + full.CompanyName);
  EXPECT_EQ(lines[1], " = " + full.FileDescription);
  EXPECT_EQ(lines[2], "Copyright = " + full.LegalCopyright);
  EXPECT_EQ(lines[3], "Nombre original = " + full.OriginalFileName);
  TVersionInfo partial = full;
  partial.OriginalFileName.clear();
  EXPECT_EQ(AboutLines(partial).size(), 3);
  EXPECT_TRUE(AboutLines(TVersionInfo{}).isEmpty());
}

// The box's version line uses ProgramVersion. Its database line reports the open database, which
// is why a database is opened first. Its memo equals AboutLines of the program's version record.
TEST_F(Actions, AboutBoxShowsVersionsAndProduct) {
  Open(NewDatabase("A.KFX"));
  TAboutBox box;
  box.show();
  EXPECT_EQ(box.windowTitle(), "Acerca de Vorl AF");
  EXPECT_EQ(box.ProductNameText(), "Vorl AF");
  EXPECT_EQ(box.VersionText(), "Versión: " + QString::fromStdString(ProgramVersion));
  EXPECT_EQ(box.DatabaseVersionText(), "Base de datos: 250309");
  EXPECT_EQ(box.MemoLines(), AboutLines(ProgramVersionInfo()));
}

}  // namespace
}  // namespace vorl::testing
