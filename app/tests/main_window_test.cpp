// The main window's requests (WM_MAIN_CMD), the order they arrive in after an
// open, the merged child menus, the status bar's note and closing.
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "app_fixture.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "shared_records.h"

namespace vorl::testing {
namespace {

class MainCmd : public TAppFixture {
protected:
  void Post(int wParam, qintptr lParam = 0) {
    PostMsg(main.get(), WM_MAIN_CMD, wParam, lParam);
    ProcessEvents();
  }
};

TEST_F(MainCmd, ConnectedShowsTheFileAndMovesTheDialogsFolder) {
  DataFolder = "/datos/kfx/";
  actions.SetDialogsFolder("/antes");
  // Not connected: the panel empties, the dialogs keep their folder.
  Post(kMainCmdConnected);
  EXPECT_EQ(main->StatusText(1), "");
  EXPECT_EQ(actions.foDialog.Folder, "/antes");

  const QString file = NewDatabase("AVES.KFX");
  ASSERT_TRUE(dm.AbrirKFX(file.toStdString()));
  ProcessEvents();
  EXPECT_EQ(main->StatusText(1), file);
  for (const auto* d : {&actions.foDialog, &actions.fsDialog, &actions.fnDialog})
    EXPECT_EQ(d->Folder, "/datos/kfx/");
}

// Status panel 0 holds the program's name, or a note for the user: wide
// enough for the whole note where panel 1 leaves room, and as before once
// the note goes.
TEST_F(MainCmd, StatusPanel0ShowsANoteWhole) {
  main->resize(1024, 700);
  main->show();
  ProcessEvents();
  auto* panel = main->findChild<QLabel*>("panel0");
  ASSERT_NE(panel, nullptr);
  const QString program = main->StatusText(0);
  EXPECT_TRUE(program.startsWith("Vorl AF ")) << program.toStdString();
  EXPECT_EQ(panel->width(), 350);

  const QString note =
      QString::fromUtf8("No se pudo abrir el reporte; el libro quedó guardado en /tmp/Sol-250309-143005.xls");
  main->ShowNote(note);
  ProcessEvents();
  EXPECT_EQ(main->StatusText(0), note);
  EXPECT_EQ(panel->toolTip(), note);
  EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(note));
  EXPECT_LE(panel->geometry().right(), main->findChild<QStatusBar*>()->width());

  main->ShowNote(QString());
  ProcessEvents();
  EXPECT_EQ(main->StatusText(0), program);
  EXPECT_EQ(panel->width(), 350);
}

TEST_F(MainCmd, EachRequestDoesItsOneThing) {
  UseFakeForms();
  struct Case {
    int wParam;
    qintptr lParam;
    QStringList forms;     // what the child windows did
    QStringList messages;  // boxes shown
  };
  const Case cases[] = {
      {kMainCmdRefreshGroups, 0, {}, {}},  // groups window closed: nothing
      {kMainCmdGroupsWindow, 0, {"start grupos 0"}, {}},
      {kMainCmdGroupsWindow, 0, {}, {}},  // already open: shown again, not made again
      {kMainCmdRefreshGroups, 0, {"refresh grupos"}, {}},
      {kMainCmdFormulaWindow, 42, {"start formula 42"}, {}},
      {kMainCmdFormulaWindow, 42, {"start formula 42"}, {}},  // a second window
      {kMainCmdMixWindow, 9, {"start mezcla 9"}, {}},
      {kMainCmdSecondInstance, 0, {}, {"warning: No puede abrir otra instancia del software."}},
      {kMainCmdReadOnlyFile, 0, {}, {"warning: Base de datos en modo lectura."}},
      {6, 0, {}, {}},
      {9, 0, {}, {}},
      {99, 5, {}, {}},
  };
  int windows = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wParam);
    formLog.clear();
    ui.Clear();
    Post(c.wParam, c.lParam);
    EXPECT_EQ(formLog, c.forms);
    EXPECT_EQ(ui.Log, c.messages);
    windows += static_cast<int>(c.forms.filter("start").size());
    EXPECT_EQ(ChildCount(), windows);
  }
  EXPECT_EQ(OpenForms[kFormGroups]->windowTitle(), "grupos");
}

TEST_F(MainCmd, TheSplashRequestShowsTheSplash) {
  dm.Ini = TScriptedModule::TIni::Present;
  PostMsg(main.get(), WM_MAIN_CMD, kMainCmdSplash, 0);
  QCoreApplication::sendPostedEvents(main.get());
  EXPECT_NE(main->Splash(), nullptr);
  ProcessEvents();  // the sequence runs and the splash goes
  EXPECT_EQ(main->Splash(), nullptr);
}

TEST_F(MainCmd, OpeningAReadOnlyFilePostsGroupsThenNameThenWarning) {
  UseFakeForms();
  const QString file = NewDatabase("LECTURA.KFX");
  dm.SetForceReadOnly(true);
  // Record the requests in the order the window receives them.
  QList<qintptr> order;
  struct Spy : QObject {
    QList<qintptr>& order;
    explicit Spy(QList<qintptr>& o) : order(o) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (auto* m = AsMessage(e, WM_MAIN_CMD)) order << m->WParam;
      return false;
    }
  } spy(order);
  main->installEventFilter(&spy);
  ASSERT_TRUE(dm.AbrirKFX(file.toStdString()));
  ProcessEvents();
  main->removeEventFilter(&spy);
  EXPECT_EQ(order, (QList<qintptr>{7, 1, 14}));
  EXPECT_EQ(formLog, QStringList{"start grupos 0"});
  EXPECT_EQ(main->StatusText(1), file);
  EXPECT_EQ(ui.Log, QStringList{"warning: Base de datos en modo lectura."});
}

TEST_F(MainCmd, AnActiveChildMergesItsMenuBeforeVentana) {
  auto titles = [this] {
    QStringList t;
    for (QAction* a : main->menuBar()->actions()) t << a->text();
    return t;
  };
  const QStringList plain = {"&Sistema", "Edición", "&Ventana", "&Ayuda"};
  EXPECT_EQ(titles(), plain);
  auto* form = new TFakeForm(formLog, "formula");
  form->GiveMenu("&Fórmula");
  QMdiSubWindow* sub = main->AddChild(form);
  main->MdiArea()->setActiveSubWindow(sub);
  ProcessEvents();
  EXPECT_EQ(titles(), (QStringList{"&Sistema", "Edición", "&Fórmula", "&Ventana", "&Ayuda"}));
  sub->close();
  ProcessEvents();
  EXPECT_EQ(titles(), plain);
}

TEST_F(MainCmd, ClosingTheMainWindowClosesChildrenThenTheDatabase) {
  UseFakeForms();
  ASSERT_TRUE(dm.AbrirKFX(NewDatabase("CIERRE.KFX").toStdString()));
  ProcessEvents();
  actions.ShowForm(kFormFormula, 1);
  actions.ShowForm(kFormFormula, 2);
  // A child that refuses keeps the program and its database open.
  auto* stubborn = qobject_cast<TFakeForm*>(OpenForms[kFormFormula].data());
  stubborn->RefuseClose = true;
  formLog.clear();
  EXPECT_FALSE(main->close());
  EXPECT_TRUE(dm.Connected());
  EXPECT_EQ(formLog.filter("close"), QStringList{"close formula"});
  EXPECT_EQ(ChildCount(), 3);
  stubborn->RefuseClose = false;
  formLog.clear();
  EXPECT_TRUE(main->close());
  ProcessEvents();
  EXPECT_FALSE(dm.Connected());
  EXPECT_EQ(ChildCount(), 0);
  // Last opened first: the two formula windows, then the groups window.
  EXPECT_EQ(formLog.filter("close"), (QStringList{"close formula", "close formula", "close grupos"}));
}

}  // namespace
}  // namespace vorl::testing
