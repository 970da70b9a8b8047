// A child window that comes forward again has the focus in the control that
// had it when it went behind, however it comes forward: the "&Ventana"
// menu, the main menu's key for its kind, the closing of the window above
// it, a click on its frame, Ctrl+Tab; a control clicked in a window behind
// keeps the focus the click gave it.
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>

#include "catalogue_fixture.h"
#include "shell/form_registry.h"
#include "widgets/cell_grid.h"
#include "widgets/db_grid.h"
#include "widgets/list_grid.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {
namespace {

class WindowFocus : public TCatalogueFixture {
protected:
  void SetUp() override {
    g = Groups();
    ASSERT_NE(g, nullptr);
    f = OpenFormula(ids.Imposible);
    ASSERT_NE(f, nullptr);
    m = OpenMix(ids.Mezclas.back());
    ASSERT_NE(m, nullptr);
    nut = Open(kFormNutrients);
    ASSERT_NE(nut, nullptr);
    ins = Open(kFormIngredients);
    ASSERT_NE(ins, nullptr);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    // In each window a control that is neither its first one nor the one
    // it takes the keys in when it opens.
    windows = {{"groups", g, g->dbgF, kFormGroups},        {"formula", f, f->dbgN, 0},
               {"mix", m, m->dbgdet, 0},                    {"nutrients", nut, nut->dbgDet, kFormNutrients},
               {"ingredients", ins, ins->dbgDet, kFormIngredients}};
    for (const TWindow& w : windows) {
      Activate(w.form);
      w.control->setFocus(Qt::MouseFocusReason);
      ProcessEvents();
      ASSERT_EQ(QApplication::focusWidget(), w.control) << w.name;
    }
  }
  // Chooses entry `Form` of the "&Ventana" menu from the keyboard.
  void FromWindowMenu(QWidget* Form) {
    const auto subs = main->MdiArea()->subWindowList();
    const int n = static_cast<int>(subs.indexOf(SubOf(Form))) + 1;
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 10);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
    ProcessEvents();
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), static_cast<Qt::Key>(Qt::Key_0 + n));
    ProcessEvents();
  }
  void ExpectActiveWithFocusIn(QWidget* Form, QWidget* Control) {
    EXPECT_EQ(main->MdiArea()->activeSubWindow(), SubOf(Form));
    EXPECT_EQ(QApplication::focusWidget(), Control)
        << "the focus is in " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "no control")
        << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
  }

  struct TWindow {
    const char* name;
    QWidget* form;
    QWidget* control;
    int kind;  // the main menu opens it again with its key; 0 none
  };
  std::vector<TWindow> windows;
  TfGrupo* g = nullptr;
  TfForAF* f = nullptr;
  TfMMAF* m = nullptr;
  TCatalogueForm* nut = nullptr;
  TCatalogueForm* ins = nullptr;
};

TEST_F(WindowFocus, TheWindowMenuBringsEachBackWithItsFocus) {
  // Each window from each other one.
  for (const TWindow& to : windows)
    for (const TWindow& from : windows) {
      if (from.form == to.form) continue;
      SCOPED_TRACE(std::string(from.name) + " to " + to.name);
      FromWindowMenu(from.form);
      ExpectActiveWithFocusIn(from.form, from.control);
      FromWindowMenu(to.form);
      ExpectActiveWithFocusIn(to.form, to.control);
    }
}

TEST_F(WindowFocus, TheMainMenuKeysBringTheirWindowBackWithItsFocus) {
  const std::pair<int, Qt::Key> keys[] = {
      {kFormGroups, Qt::Key_G}, {kFormNutrients, Qt::Key_N}, {kFormIngredients, Qt::Key_I}};
  for (const TWindow& from : windows)
    for (const auto& [kind, key] : keys) {
      const TWindow& to = *std::find_if(windows.begin(), windows.end(), [kind = kind](const TWindow& w) { return w.kind == kind; });
      if (from.form == to.form) continue;
      SCOPED_TRACE(std::string(from.name) + " to " + to.name);
      FromWindowMenu(from.form);
      QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
      ProcessEvents();
      ExpectActiveWithFocusIn(to.form, to.control);
    }
}

// Alt alone, then the "&Ventana" menu: the window chosen comes forward and
// stays there; the menu bar does not hand the focus back to the window the
// user left, which would bring that one forward again. Side by side, the
// window left stays in view.
TEST_F(WindowFocus, AWindowChosenAfterAltAloneStaysInFront) {
  for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) s->showNormal();
  main->MdiArea()->tileSubWindows();
  ProcessEvents();
  FromWindowMenu(f);
  ExpectActiveWithFocusIn(f, f->dbgN);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
  ProcessEvents();
  ASSERT_EQ(QApplication::focusWidget(), main->menuBar());
  QTest::keyClick(main->menuBar(), Qt::Key_V);
  ProcessEvents();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  const int n = static_cast<int>(main->MdiArea()->subWindowList().indexOf(SubOf(nut))) + 1;
  QTest::keyClick(QApplication::activePopupWidget(), static_cast<Qt::Key>(Qt::Key_0 + n));
  ProcessEvents();
  ExpectActiveWithFocusIn(nut, nut->dbgDet);
}

TEST_F(WindowFocus, ClosingTheWindowAboveBringsTheOneBelowBackWithItsFocus) {
  for (const TWindow& w : windows) {
    SCOPED_TRACE(w.name);
    FromWindowMenu(w.form);
    // A formula opened over it and closed with Ctrl+F4: the window used
    // before comes back, whatever the order the windows were opened in,
    // with its own focus.
    TfForAF* above = OpenFormula(ids.Crecimiento);
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(main->MdiArea()->activeSubWindow(), SubOf(above));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    ProcessEvents();
    ExpectActiveWithFocusIn(w.form, w.control);
  }
}

TEST_F(WindowFocus, CtrlTabAndAClickOnTheFrameBringAWindowBackWithItsFocus) {
  // Ctrl+Tab goes back to the window used before.
  FromWindowMenu(f);
  FromWindowMenu(nut);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  ProcessEvents();

  ExpectActiveWithFocusIn(f, f->dbgN);

  // Side by side, not maximised: a click on the title of the one behind.
  for (QMdiSubWindow* s : main->MdiArea()->subWindowList()) s->showNormal();
  main->MdiArea()->tileSubWindows();
  ProcessEvents();
  FromWindowMenu(nut);
  ExpectActiveWithFocusIn(nut, nut->dbgDet);
  QMdiSubWindow* behind = SubOf(f);
  QTest::mouseClick(behind, Qt::LeftButton, {}, QPoint(behind->width() / 2, 6));
  ProcessEvents();
  ExpectActiveWithFocusIn(f, f->dbgN);

  // A click on a control of a window behind gives the focus to that control.
  QWidget* clicked = nut->dbgList;
  QTest::mouseClick(nut->dbgList->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  ProcessEvents();
  ExpectActiveWithFocusIn(nut, clicked);
  FromWindowMenu(f);
  FromWindowMenu(nut);
  ExpectActiveWithFocusIn(nut, clicked);
}

}  // namespace
}  // namespace vorl::testing
