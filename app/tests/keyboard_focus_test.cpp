// The keyboard in every window: Tab and Shift+Tab go from control to
// control, grids included, so that every grid (and with it its Enter,
// Ctrl+A, Ctrl+C and Ctrl+V) is reached without a mouse; the arrow keys move
// inside a grid.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <functional>
#include <set>

#include "catalogue_fixture.h"
#include "modal_driver.h"
#include "shell/form_registry.h"
#include "widgets/list_grid.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {
namespace {

class KeyboardFocus : public TCatalogueFixture {
protected:
  // The grids a person sees in Form, in the order of the focus chain.
  static std::vector<QTableView*> Grids(QWidget* Form) {
    std::vector<QTableView*> grids;
    for (QTableView* g : Form->findChildren<QTableView*>())
      if (g->isVisibleTo(Form) && (g->focusPolicy() & Qt::TabFocus)) grids.push_back(g);
    return grids;
  }
  // The widget that has the focus after Key is pressed where the focus is.
  static QWidget* Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* at = QApplication::focusWidget();
    if (!at) return nullptr;
    QTest::keyClick(at, Key, Modifiers);
    ProcessEvents();
    return QApplication::focusWidget();
  }
  static void Focus(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    ProcessEvents();
  }
};

TEST_F(KeyboardFocus, TabGoesFromControlToControlAndArrowsMoveInsideAGrid) {
  const struct {
    const char* window;
    std::function<QWidget*()> open;
  } windows[] = {
      {"formula", [this] { return static_cast<QWidget*>(OpenFormula(ids.Iniciador)); }},
      {"mix", [this] { return static_cast<QWidget*>(OpenMix(ids.Mezclas.front())); }},
      {"nutrients", [this] { return static_cast<QWidget*>(Open(kFormNutrients)); }},
      {"ingredients", [this] { return static_cast<QWidget*>(Open(kFormIngredients)); }},
      {"groups", [this] { return static_cast<QWidget*>(Groups()); }},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    QWidget* form = w.open();
    ASSERT_NE(form, nullptr);
    Activate(form);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ProcessEvents();
    const std::vector<QTableView*> grids = Grids(form);
    ASSERT_FALSE(grids.empty());
    for (QTableView* g : grids) {
      SCOPED_TRACE(g->objectName().toStdString());
      // Tab and Shift+Tab leave the grid, and come back the other way.
      for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        Focus(g);
        ASSERT_EQ(QApplication::focusWidget(), g);
        // The grid with the focus shows its selection in the full highlight,
        // the others in a paler one.
        const QColor highlight = QApplication::palette().color(QPalette::Highlight);
        EXPECT_EQ(g->palette().color(QPalette::Highlight), highlight);
        QWidget* next = Press(key);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, g);
        EXPECT_FALSE(g->isAncestorOf(next));
        EXPECT_NE(g->palette().color(QPalette::Highlight), highlight);
        EXPECT_EQ(Press(key == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab), g);
      }
      // Down and Up move the current row inside the grid.
      if (g->model()->rowCount() >= 2) {
        Focus(g);
        g->setCurrentIndex(g->model()->index(0, g->currentIndex().isValid() ? g->currentIndex().column() : 1));
        EXPECT_EQ(Press(Qt::Key_Down), g);
        EXPECT_EQ(g->currentIndex().row(), 1);
        EXPECT_EQ(Press(Qt::Key_Up), g);
        EXPECT_EQ(g->currentIndex().row(), 0);
      }
    }
    // Tab alone reaches every grid of the window from the first.
    Focus(grids.front());
    std::set<QTableView*> reached{grids.front()};
    for (int i = 0; i < 60 && reached.size() < grids.size(); ++i) {
      QWidget* at = Press(Qt::Key_Tab);
      for (QTableView* g : grids)
        if (at == g) reached.insert(g);
    }
    EXPECT_EQ(reached.size(), grids.size());
  }
}

TEST_F(KeyboardFocus, TabIntoACellGridLandsOnAColumnWhoseEnterEdits) {
  // Enter acts on the current column, and on "Usar" it switches the row
  // off: the focus that comes in by Tab or Shift+Tab puts the current cell
  // on the minimum of a limit, on the quantity of a mix item.
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  const struct {
    QWidget* form;
    TCellGrid* grid;
    int column;
  } grids[] = {{f, f->dbgI, kColMin}, {f, f->dbgN, kColMin}, {m, m->dbg, 2}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.grid->objectName().toStdString());
    Activate(g.form);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
      Focus(g.grid);
      g.grid->setCurrentIndex(g.grid->model()->index(1, 0));
      // Out the other way, and back.
      ASSERT_NE(Press(key == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab), g.grid);
      ASSERT_EQ(Press(key), g.grid);
      EXPECT_EQ(g.grid->currentIndex().column(), g.column);
      EXPECT_EQ(g.grid->currentIndex().row(), 1);
      EXPECT_TRUE(g.grid->selectionModel()->isRowSelected(1, {}));
    }
  }
  // Enter there edits the limit (the editor is cancelled) and leaves it on.
  Activate(f);
  Focus(f->dbgN);
  const std::int32_t status = f->dbgN->Status();
  ASSERT_NE(status, 0);
  picks.Log.clear();
  QTest::keyClick(f->dbgN, Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(f->dbgN->Status(), status);
  ASSERT_EQ(picks.Log.size(), 1);
  EXPECT_TRUE(picks.Log[0].startsWith("edit nutrient")) << picks.Log[0].toStdString();
}

TEST_F(KeyboardFocus, AFormulaWindowKeepsTheFocusInAGridAfterOpeningSolvingAndItsBox) {
  TfGrupo* g = Groups();
  ASSERT_NE(g, nullptr);
  // Opened by Ctrl+Enter: the ingredient limits have the focus, on a
  // column whose Enter edits.
  for (std::int32_t formula : {ids.Crecimiento, ids.Imposible}) {
    SCOPED_TRACE(formula);
    Activate(g);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    ASSERT_TRUE(g->queF->LocateKey(formula));
    Focus(g->dbgF);
    QTest::keyClick(g->dbgF, Qt::Key_Return, Qt::ControlModifier);
    ProcessEvents();
    TfForAF* f = NewestFormula();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->R.IdM, formula);
    EXPECT_EQ(QApplication::focusWidget(), f->dbgI);
    EXPECT_EQ(f->dbgI->currentIndex().column(), kColMin);
    // F9 (the infeasible one shows its "Solución Alterna" box) leaves the
    // focus in the grid it was in.
    for (TRestrictionGrid* grid : {f->dbgN, f->dbgI}) {
      SCOPED_TRACE(grid->objectName().toStdString());
      Focus(grid);
      ui.Clear();
      QTest::keyClick(grid, Qt::Key_F9);
      ProcessEvents();
      EXPECT_EQ(ui.Messages("warning").size(), formula == ids.Imposible ? 1 : 0);
      EXPECT_EQ(QApplication::focusWidget(), grid);
    }
  }
}

TEST_F(KeyboardFocus, LeavingTheMenuBarGivesTheFocusBack) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  Activate(f);
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  // Keys in order; a key goes to the open menu, else to the focus.
  const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys) {
    for (auto [key, modifiers] : Keys) {
      QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
      ASSERT_NE(to, nullptr);
      QTest::keyClick(to, key, modifiers);
      ProcessEvents();
    }
  };
  const Qt::KeyboardModifiers alt = Qt::AltModifier, none = Qt::NoModifier;
  // Two menus opened in a row, then Esc until the menu bar is left.
  Focus(f->dbgN);
  keys({{Qt::Key_A, alt}, {Qt::Key_Escape, none}, {Qt::Key_F, alt}, {Qt::Key_Escape, none}, {Qt::Key_Escape, none}});
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), f->dbgN);
  // A command chosen in the second menu ("&Formular", whose box says the
  // limits cannot be met).
  Focus(f->dbgI);
  ui.Clear();
  keys({{Qt::Key_A, alt}, {Qt::Key_Escape, none}, {Qt::Key_F, alt}, {Qt::Key_Return, none}});
  EXPECT_EQ(ui.Messages("warning").size(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f->dbgI);
  // A real box shown by a menu command ("Acerca de", the last of "&Ayuda":
  // Up from the first item),
  // which hands the focus back to the menu bar when it closes.
  Focus(f->dbgN);
  bool shown = false;
  WhenModal<QDialog>([&](QDialog* d) {
    shown = true;
    d->reject();
  });
  keys({{Qt::Key_F, alt}, {Qt::Key_Escape, none}, {Qt::Key_A, alt}, {Qt::Key_Up, none}, {Qt::Key_Return, none}});
  // The window system makes the main window active again, a while later.
  ProcessEvents();
  QApplication::setActiveWindow(main.get());
  ProcessEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(QApplication::focusWidget(), f->dbgN);
}

TEST_F(KeyboardFocus, CtrlEnterOpensTheCurrentFormulaOrMix) {
  TfGrupo* g = Groups();
  ASSERT_NE(g, nullptr);
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  ASSERT_TRUE(g->queF->LocateKey(ids.Crecimiento));
  Focus(g->dbgF);
  QTest::keyClick(g->dbgF, Qt::Key_Return, Qt::ControlModifier);
  ProcessEvents();
  ASSERT_NE(NewestFormula(), nullptr);
  EXPECT_EQ(NewestFormula()->R.IdM, ids.Crecimiento);

  Activate(g);
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  g->pc->setCurrentIndex(1);
  ASSERT_TRUE(g->queM->LocateKey(ids.Mezclas.back()));
  Focus(g->dbgM);
  QTest::keyClick(g->dbgM, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
  ProcessEvents();
  TfMMAF* m = OpenMixWindow(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  // The items have the focus, on the quantity.
  EXPECT_EQ(QApplication::focusWidget(), m->dbg);
  EXPECT_EQ(m->dbg->currentIndex().column(), 2);

  // Asked for again from the groups window, the open window comes forward
  // with the focus where it was.
  Activate(g);
  main->activateWindow();
  QApplication::setActiveWindow(main.get());
  Focus(g->dbgM);
  QTest::keyClick(g->dbgM, Qt::Key_Return, Qt::ControlModifier);
  ProcessEvents();
  EXPECT_EQ(OpenMixWindow(ids.Mezclas.back()), m);
  EXPECT_EQ(QApplication::focusWidget(), m->dbg);
}

}  // namespace
}  // namespace vorl::testing
