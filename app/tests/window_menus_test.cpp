// Every command by keyboard: each window's tool-bar commands are also in
// its menu, which stands in the main menu bar while the window is active,
// each with a letter of its own in its (sub)menu; no Alt+letter of a window
// is claimed twice; Alt+P prepares a batch; the grids' Shift+Ins, Shift+Del
// and F2 reach the grid that has the focus.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <map>
#include <set>

#include "catalogue_fixture.h"
#include "widgets/qt_text.h"
#include "screenshots.h"
#include "scripted_picks.h"
#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "widgets/restriction_grid.h"
#include "widgets/cell_grid.h"
#include "widgets/list_grid.h"
#include "windows/catalogue_form.h"
#include "windows/ingredients_window.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

// The letter that Alt, or the open menu, answers for a caption; 0 when none.
int Letter(const QString& Caption) {
  const QKeySequence s = QKeySequence::mnemonic(Caption);
  return s.isEmpty() ? 0 : s[0].key();
}

// The menu and every submenu in it.
std::vector<QMenu*> MenuTree(QMenu* Menu) {
  std::vector<QMenu*> tree{Menu};
  for (QAction* a : Menu->actions())
    if (a->menu())
      for (QMenu* m : MenuTree(a->menu())) tree.push_back(m);
  return tree;
}

class WindowMenus : public TCatalogueFixture {
protected:
  struct TWindow {
    const char* name;
    std::function<QWidget*()> open;
  };
  std::vector<TWindow> Windows() {
    return {{"groups", [this] { return static_cast<QWidget*>(Groups()); }},
            {"formula", [this] { return static_cast<QWidget*>(OpenFormula(ids.Iniciador)); }},
            {"mix", [this] { return static_cast<QWidget*>(OpenMix(ids.Mezclas.front())); }},
            {"nutrients", [this] { return static_cast<QWidget*>(Open(kFormNutrients)); }},
            {"ingredients", [this] { return static_cast<QWidget*>(Open(kFormIngredients)); }}};
  }
  // Makes Form the active window, as a click on it does.
  void Focus(QWidget* Form) {
    Activate(Form);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ProcessEvents();
    TActionUpdater::Instance().UpdateAll();
  }
  QMenu* Merged(QWidget* Form) { return qobject_cast<TMdiForm*>(Form)->MergedMenu(); }
  bool InMenuBar(QMenu* Menu) { return Menu && main->menuBar()->actions().contains(Menu->menuAction()); }

  TScriptedPicks picks;
};

TEST_F(WindowMenus, EveryToolBarCommandIsInTheWindowsMenuWithALetterOfItsOwn) {
  for (const TWindow& w : Windows()) {
    SCOPED_TRACE(w.name);
    QWidget* form = w.open();
    ASSERT_NE(form, nullptr);
    Focus(form);
    QMenu* menu = Merged(form);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(InMenuBar(menu));

    std::set<QAction*> listed;
    for (QMenu* m : MenuTree(menu)) {
      SCOPED_TRACE(m->title().toStdString());
      std::map<int, QString> letters;
      for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        listed.insert(a);
        const int letter = Letter(a->text());
        EXPECT_NE(letter, 0) << a->text().toStdString() << " has no letter";
        if (!letter) continue;
        const auto [at, fresh] = letters.emplace(letter, a->text());
        EXPECT_TRUE(fresh) << a->text().toStdString() << " takes the letter of " << at->second.toStdString();
      }
    }
    for (QToolBar* bar : form->findChildren<QToolBar*>())
      for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->objectName().isEmpty()) continue;
        EXPECT_TRUE(listed.count(a)) << a->objectName().toStdString() << " of " << bar->objectName().toStdString()
                                     << " is in no menu";
      }
  }
}

// The main window's own menus (Sistema, Edición, Ventana, Ayuda): within
// each, a letter chooses one item, never cycles between two.
TEST_F(WindowMenus, EachItemOfTheMainMenusHasALetterOfItsOwn) {
  for (QAction* title : main->menuBar()->actions()) {
    if (!title->menu()) continue;
    for (QMenu* m : MenuTree(title->menu())) {
      SCOPED_TRACE(m->title().toStdString());
      std::map<int, QString> letters;
      for (QAction* a : m->actions()) {
        const int letter = a->isSeparator() ? 0 : Letter(a->text());
        if (!letter) continue;
        const auto [at, fresh] = letters.emplace(letter, a->text());
        EXPECT_TRUE(fresh) << a->text().toStdString() << " takes the letter of " << at->second.toStdString();
      }
    }
  }
}

TEST_F(WindowMenus, NoAltLetterOfAWindowIsClaimedTwice) {
  for (const TWindow& w : Windows()) {
    SCOPED_TRACE(w.name);
    QWidget* form = w.open();
    ASSERT_NE(form, nullptr);
    Focus(form);
    // Once solved, the formula's report buttons are on: they count too.
    if (auto* f = qobject_cast<TfFor*>(form)) PressF9(*f);
    std::map<int, QString> claimed;
    auto claim = [&](const QString& Caption) {
      const int letter = Letter(Caption);
      if (!letter) return;
      const auto [at, fresh] = claimed.emplace(letter, Caption);
      EXPECT_TRUE(fresh) << Caption.toStdString() << " and " << at->second.toStdString() << " share Alt+"
                         << QKeySequence(letter).toString().toStdString();
    };
    for (QAction* a : main->menuBar()->actions())
      if (a->isVisible()) claim(a->text());
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) claim(b->text());
    for (QTabBar* t : form->findChildren<QTabBar*>())
      for (int i = 0; i < t->count(); ++i) claim(t->tabText(i));
    for (QLabel* l : form->findChildren<QLabel*>())
      if (l->buddy()) claim(l->text());
  }
}

TEST_F(WindowMenus, TheMenuStandsInTheMainMenuOnlyWhileItsWindowIsActive) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  TCatalogueForm* nut = Open(kFormNutrients);
  ASSERT_NE(nut, nullptr);
  Focus(f);
  EXPECT_TRUE(InMenuBar(f->MergedMenu()));
  EXPECT_FALSE(InMenuBar(nut->MergedMenu()));
  Focus(nut);
  EXPECT_FALSE(InMenuBar(f->MergedMenu()));
  EXPECT_TRUE(InMenuBar(nut->MergedMenu()));
  // Before "&Ventana", as the formula window's always stood.
  const QList<QAction*> bar = main->menuBar()->actions();
  EXPECT_EQ(bar.indexOf(nut->MergedMenu()->menuAction()) + 1, bar.size() - 2);
}

TEST_F(WindowMenus, CtrlF4ClosesTheActiveWindow) {
  QPointer<TfForAF> f = OpenFormula(ids.Iniciador);
  ASSERT_FALSE(f.isNull());
  Focus(f);
  Press(f->dbgI, QKeySequence(Qt::CTRL | Qt::Key_F4));
  ProcessEvents();
  EXPECT_TRUE(f.isNull());
}

TEST_F(WindowMenus, AltPPreparesABatchOfTheSolvedFormula) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Focus(f);
  PressF9(*f);
  TActionUpdater::Instance().UpdateAll();
  ASSERT_TRUE(f->acBatch->isEnabled());
  // The bar's button shows its letter, also after the solve enabled it.
  auto* button = qobject_cast<QAbstractButton*>(f->atb->widgetForAction(f->acBatch));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "&Preparar lote");
  QSignalSpy batch(f->acBatch, &QAction::triggered);
  ui.Inputs = {std::nullopt};  // the batch's weight: cancelled
  f->dbgI->setFocus();
  ProcessEvents();
  QTest::keyClick(f->dbgI, Qt::Key_P, Qt::AltModifier);
  // A button answers its letter as a click, which lands once it is let go.
  EXPECT_TRUE(batch.count() == 1 || batch.wait(5000));
  EXPECT_EQ(batch.count(), 1);
  EXPECT_TRUE(ui.Inputs.empty());
}

TEST_F(WindowMenus, AltAndTheMenusLettersTickAndUntickSavingOnClose) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Focus(f);
  f->dbgI->setFocus();
  ProcessEvents();
  auto pick = [&](Qt::Key Letter) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    ProcessEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, f->MergedMenu());
    QTest::keyClick(popup, Letter);
    ProcessEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  };
  // The menu keeps one caption and one letter; its tick tells the state,
  // and the tool bar's button says it in words.
  auto* button = qobject_cast<QAbstractButton*>(f->atb->widgetForAction(f->SaveClose));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(f->SaveOnClose());
  EXPECT_EQ(button->text(), "Guardar al Salir");
  for (bool ticked : {false, true}) {
    pick(Qt::Key_S);  // "Guardar al &Salir"
    EXPECT_EQ(f->SaveOnClose(), ticked);
    EXPECT_EQ(f->SaveClose->isChecked(), ticked);
    EXPECT_EQ(f->SaveClose->text(), "Guardar al &Salir");
    EXPECT_EQ(button->text(), ticked ? "Guardar al Salir" : "No Guardar");
  }
  EXPECT_TRUE(f->SaveClose->isCheckable());
  // A menu item with a picture shows its tick as a pressed picture, which
  // reads as neither state: the menu shows the tick alone.
  EXPECT_FALSE(f->SaveClose->isIconVisibleInMenu());
  EXPECT_FALSE(f->SaveClose->icon().isNull()) << "the tool-bar button keeps its picture";
}

TEST_F(WindowMenus, GridKeysReachTheCommandsOfTheGridWithTheFocus) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Focus(f);
  // Edit and delete need a limit that is on.
  for (TRestrictionGrid* g : {f->dbgI, f->dbgN})
    for (int r = 0; r < g->Query().RecordCount(); ++r)
      if (g->Status(r) != 0) {
        ASSERT_TRUE(g->Query().LocateKey(*g->ItemId(r)));
        break;
      }
  const struct {
    QWidget* grid;
    QKeySequence key;
    QAction* action;
  } cases[] = {{f->dbgI, QKeySequence(Qt::SHIFT | Qt::Key_Insert), f->acRIAdd},
               {f->dbgN, QKeySequence(Qt::SHIFT | Qt::Key_Insert), f->acRNAdd},
               {f->dbgI, QKeySequence(Qt::Key_F2), f->acRIEdit},
               {f->dbgN, QKeySequence(Qt::Key_F2), f->acRNEdit},
               {f->dbgI, QKeySequence(Qt::SHIFT | Qt::Key_Delete), f->acRIDel},
               {f->dbgN, QKeySequence(Qt::SHIFT | Qt::Key_Delete), f->acRNDel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action->objectName().toStdString());
    std::map<QAction*, std::unique_ptr<QSignalSpy>> spies;
    for (const auto& other : cases)
      if (!spies.count(other.action)) spies[other.action] = std::make_unique<QSignalSpy>(other.action, &QAction::triggered);
    Press(c.grid, c.key);
    for (const auto& [action, spy] : spies)
      EXPECT_EQ(spy->count(), action == c.action ? 1 : 0) << action->objectName().toStdString();
  }

  TfMMAF* m = OpenMix(ids.Mezclas.front());
  ASSERT_NE(m, nullptr);
  Focus(m);
  const int items = m->qMMI->RecordCount();
  ASSERT_GT(items, 0);
  QSignalSpy add(m->acMIAdd, &QAction::triggered);
  Press(m->dbg, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(add.count(), 1);
  Press(m->dbg, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  EXPECT_EQ(m->qMMI->RecordCount(), items - 1);

  // In the nutrients window, as in the ingredients window, the three keys
  // act on the list from either grid, and the menu shows each once.
  auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
  ASSERT_NE(nut, nullptr);
  Focus(nut);
  for (QAction* values : {nut->acDetAdd, nut->acDetDel, nut->acDetEdit})
    EXPECT_TRUE(values->shortcut().isEmpty()) << values->objectName().toStdString();
  const int values = nut->que->RecordCount();
  ASSERT_GT(values, 0);
  QSignalSpy addValue(nut->acDetAdd, &QAction::triggered);
  Press(nut->dbgDet, QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(addValue.count(), 0);
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Insert);
  nut->ListCancel();
  ui.Clear();
  ui.Answers = {TModalResult::No};
  Press(nut->dbgDet, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  EXPECT_EQ(nut->que->RecordCount(), values);
  ASSERT_EQ(ui.Log.size(), 1);
  // The nutrient's deletion (refused here: the mix window open uses it).
  EXPECT_TRUE(ui.Log[0].contains(U("eliminar el nutriente Calcio"))) << ui.Log[0].toStdString();
  Press(nut->dbgDet, QKeySequence(Qt::Key_F2));
  EXPECT_EQ(nut->State(), TCatalogueForm::TState::Edit);
  nut->ListCancel();
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

// Pictures of the menus open as a keyboard user opens them: Alt and the
// menu's letter, then a submenu's letter.
class WindowMenuScreenshots : public TCatalogueFixture {
protected:
  void SetUp() override {
    if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
    main->resize(1280, 780);
    main->move(0, 0);
  }
  // Alt+Menu, then each of Letters, then a picture of the screen (the menus
  // are windows of their own); Esc closes them again.
  void Shot(QWidget* Form, Qt::Key Menu, std::initializer_list<Qt::Key> Letters, const QString& Name) {
    Activate(Form);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ProcessEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form, Menu, Qt::AltModifier);
    ProcessEvents();
    for (Qt::Key k : Letters) {
      ASSERT_NE(QApplication::activePopupWidget(), nullptr);
      QTest::keyClick(QApplication::activePopupWidget(), k);
      ProcessEvents();
    }
    ASSERT_NE(QApplication::activePopupWidget(), nullptr) << Name.toStdString();
    SettleForScreenshot();
    SaveScreenshot(main->screen()->grabWindow(0).toImage().copy(main->frameGeometry()), Name);
    while (QWidget* popup = QApplication::activePopupWidget()) {
      QTest::keyClick(popup, Qt::Key_Escape);
      ProcessEvents();
    }
  }
};

TEST_F(WindowMenuScreenshots, MenusOpenedFromTheKeyboard) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  f->dbgN->setFocus();
  Shot(f, Qt::Key_F, {}, "menu_formula.png");
  Shot(f, Qt::Key_F, {Qt::Key_N}, "menu_formula_nutrients.png");
  TfMMAF* m = OpenMix(ids.Mezclas.front());
  ASSERT_NE(m, nullptr);
  m->dbg->setFocus();
  Shot(m, Qt::Key_M, {}, "menu_mix.png");
  Groups()->dbgF->setFocus();
  Shot(Groups(), Qt::Key_G, {Qt::Key_F}, "menu_groups_formulas.png");
  auto* nut = Open(kFormNutrients);
  ASSERT_NE(nut, nullptr);
  Shot(nut, Qt::Key_N, {Qt::Key_V}, "menu_nutrients_values.png");
}

}  // namespace
}  // namespace vorl::testing
