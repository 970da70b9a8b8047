// After a command the focus is in the grid the command acted on, on the row
// it made or next to the row it removed, whether the command came from the
// window's menu (Alt and its letters, as a keyboard user chooses it), a key
// or a pop-up menu: Up and Down go on moving in that grid, and the next Tab
// starts from there.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "catalogue_fixture.h"
#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "widgets/list_grid.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

class CommandFocus : public TCatalogueFixture {
protected:
  // The menus from Menu down to Action, Action last; empty when Menu lacks it.
  static std::vector<QAction*> PathTo(QMenu* Menu, QAction* Action) {
    for (QAction* a : Menu->actions()) {
      if (a == Action) return {a};
      if (a->menu())
        if (std::vector<QAction*> below = PathTo(a->menu(), Action); !below.empty()) {
          below.insert(below.begin(), a);
          return below;
        }
    }
    return {};
  }
  static int Letter(const QAction* a) { return QKeySequence::mnemonic(a->text())[0].key() & ~Qt::AltModifier; }

  // Chooses Action from the main menu bar the way a keyboard user does:
  // Alt and the letter of the active window's menu, then the letters of the
  // submenu and of the item, each in the menu that is open.
  void Choose(QAction* Action) {
    std::vector<QAction*> path;
    for (QAction* top : main->menuBar()->actions())
      if (top->menu() && top->isVisible())
        if (path = PathTo(top->menu(), Action); !path.empty()) {
          path.insert(path.begin(), top);
          break;
        }
    ASSERT_FALSE(path.empty()) << Action->objectName().toStdString() << " is in no menu of the menu bar";
    TActionUpdater::Instance().UpdateAll();
    ASSERT_TRUE(Action->isEnabled()) << Action->objectName().toStdString();
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    QTest::keyClick(at, static_cast<Qt::Key>(Letter(path[0])), Qt::AltModifier);
    ProcessEvents();
    for (std::size_t i = 1; i < path.size(); ++i) {
      QWidget* open = QApplication::activePopupWidget();
      ASSERT_NE(open, nullptr) << "no menu open for " << path[i]->text().toStdString();
      QTest::keyClick(open, static_cast<Qt::Key>(Letter(path[i])));
      ProcessEvents();
    }
    Idle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }

  // Grid has the focus and shows its model's current row, whose key is Key.
  static void ExpectFocusIn(TDbGrid* Grid, std::optional<std::int64_t> Key = std::nullopt) {
    EXPECT_EQ(QApplication::focusWidget(), Grid)
        << "the focus is in " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                               : "no control")
        << " " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    const TSqlTableModel* m = Grid->DataModel();
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->Current(), 0);
    EXPECT_EQ(Grid->currentIndex().row(), m->Current());
    if (Key) { EXPECT_EQ(m->CurrentKey(), Key); }
  }
  // The key of the row after the current one; of the one before it on the last row.
  static std::int64_t Neighbour(const TSqlTableModel& Q) {
    const int r = Q.Current();
    return *Q.KeyAt(r + 1 < Q.RecordCount() ? r + 1 : r - 1);
  }
  // The window active, the control with the focus, as after a click on it.
  void Start(QWidget* Form, QWidget* Control) {
    Activate(Form);
    main->activateWindow();
    QApplication::setActiveWindow(main.get());
    Control->setFocus(Qt::MouseFocusReason);
    Idle();
    ASSERT_EQ(QApplication::focusWidget(), Control);
  }
  // Types Text into the list's in-place editor, which has the focus.
  static void TypeInEditor(const QString& Text) {
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no editor has the focus";
    editor->selectAll();
    QTest::keyClicks(editor, Text);
  }
  static QAction* Act(QWidget* Form, const char* Name) {
    auto* a = Form->findChild<QAction*>(Name);
    EXPECT_NE(a, nullptr) << Name;
    return a;
  }
};

TEST_F(CommandFocus, CatalogueWindowsKeepItInTheListOrTheValuesTheCommandActedOn) {
  struct TNames {
    int kind;
    const char* window;
    const char* insert, *del, *copy, *edit, *post, *cancel, *fx, *detAdd, *detDel, *detEdit, *pasteList, *pasteDet;
    const char* item;      // a row to delete
    const char* valuesOf;  // a row whose values are changed
    const char* newValue;  // a value it lacks (of the other catalogue)
  };
  const TNames windows[] = {
      {kFormNutrients, "nutrients", "acNutInsert", "acNutDel", "acNutCopy", "acNutEdit", "acNutPost", "acNutCancel",
       "acFx", "acDetAdd", "acDetDel", "acDetEdit", "acPasteNut", "acPasteDet", Lisina, Proteina, Premezcla},
      {kFormIngredients, "ingredients", "acInsInsert", "acInsDel", "acInsCopy", "acInsEdit", "acInsPost",
       "acInsCancel", "acFx", "acDetIns", "acDetDel", "acDetEdit", "acInsPegar", "acDetPegar", Sorgo, Premezcla, Sodio},
  };
  for (const TNames& w : windows) {
    SCOPED_TRACE(w.window);
    TCatalogueForm* f = Open(w.kind);
    ASSERT_NE(f, nullptr);
    const auto id = [&](const QString& name) -> std::int64_t {
      return w.kind == kFormNutrients ? dm.GetIdNutriente(name.toStdString()) : dm.GetIdInsumo(name.toStdString());
    };

    // A new row typed and accepted from the menu, with the focus in its
    // editor: the list on the new row.
    Start(f, f->dbgDet);
    Choose(Act(f, w.insert));
    ASSERT_TRUE(f->dbgList->isAncestorOf(QApplication::focusWidget()));
    TypeInEditor(U("Nuevo de prueba"));
    Choose(Act(f, w.post));
    ASSERT_EQ(f->State(), TCatalogueForm::TState::Browse);
    ExpectFocusIn(f->dbgList, id(U("Nuevo de prueba")));

    // A copy named and accepted; an edit cancelled.
    Choose(Act(f, w.copy));
    TypeInEditor(U("Copia de prueba"));
    Choose(Act(f, w.post));
    ExpectFocusIn(f->dbgList, id(U("Copia de prueba")));
    Start(f, f->dbgDet);
    Choose(Act(f, w.edit));
    Choose(Act(f, w.cancel));
    ExpectFocusIn(f->dbgList, id(U("Copia de prueba")));

    // A deletion, chosen with the focus in the values: the list, on the row
    // that followed.
    Select(w.item);
    Start(f, f->dbgDet);
    const std::int64_t next = Neighbour(*f->tab);
    Choose(Act(f, w.del));
    EXPECT_EQ(id(U(w.item)), 0);
    ExpectFocusIn(f->dbgList, next);

    // The values' commands, chosen with the focus in the list.
    Select(w.valuesOf);
    const std::int64_t added = w.kind == kFormNutrients ? ids.Ins(w.newValue) : ids.Nut(w.newValue);
    picks.Ticks = {QStringList{U(w.newValue)}};
    ui.Inputs = {QString("1.5")};
    Start(f, f->dbgList);
    Choose(Act(f, w.detAdd));
    ExpectFocusIn(f->dbgDet, added);

    ui.Inputs = {QString("2.5")};
    Start(f, f->dbgList);
    Choose(Act(f, w.detEdit));
    ExpectFocusIn(f->dbgDet, added);

    Start(f, f->dbgList);
    const std::int64_t after = Neighbour(*f->que);
    Choose(Act(f, w.detDel));
    ExpectFocusIn(f->dbgDet, after);

    picks.Expressions = {QString("1")};
    Start(f, f->dbgList);
    Choose(Act(f, "acFx"));
    ExpectFocusIn(f->dbgDet);

    // The pastes of the pop-up menus, with the focus in the other grid.
    SetClipboard(U("Pegado de prueba\t%\r\n"));
    Start(f, f->dbgDet);
    Act(f, w.pasteList)->trigger();
    Idle();
    ExpectFocusIn(f->dbgList);
    SetClipboard(f->dbgDet->model()->rowCount() > 0 ? U("Pegado\t1\r\n") : QString());
    Start(f, f->dbgList);
    Act(f, w.pasteDet)->trigger();
    Idle();
    ExpectFocusIn(f->dbgDet);

    SubOf(f)->close();
    ProcessEvents();
  }
}

TEST_F(CommandFocus, ANutrientMadeAPriceLeavesTheListOnTheRowThatFollowed) {
  auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
  ASSERT_NE(nut, nullptr);
  Select(Lisina);
  Start(nut, nut->dbgDet);
  const std::int64_t next = Neighbour(*nut->tab);
  Choose(nut->acToPrecio);
  ExpectFocusIn(nut->dbgNut, next);
}

TEST_F(CommandFocus, GroupsWindowKeepsItInTheListTheCommandActedOn) {
  TfGrupo* g = Groups();
  ASSERT_NE(g, nullptr);
  // A copy named in the edit panel and accepted with Enter; then deleted
  // from the menu: the groups, on the copy and then on the group before it.
  Start(g, g->dbg);
  Choose(g->acGrCopy);
  ASSERT_EQ(QApplication::focusWidget(), g->edNombre);
  g->edNombre->setText(U("Copia"));
  QTest::keyClick(g->edNombre, Qt::Key_Return);
  Idle();
  const std::int64_t copy = *g->tab->CurrentKey();
  ExpectFocusIn(g->dbg, copy);
  Choose(g->acGrDel);
  ExpectFocusIn(g->dbg, ids.Grupo);

  // A new group accepted from the menu; an edit cancelled from it.
  Choose(g->acGrInsert);
  ASSERT_EQ(QApplication::focusWidget(), g->edNombre);
  g->edNombre->setText(U("Otro grupo"));
  Choose(g->acGrPost);
  const std::int64_t made = *g->tab->CurrentKey();
  EXPECT_NE(made, ids.Grupo);
  ExpectFocusIn(g->dbg, made);
  Choose(g->acGrEdit);
  Choose(g->acGrCancel);
  ExpectFocusIn(g->dbg, made);

  // A formula deleted from the menu with the focus in the groups: the
  // formulas shown, on the formula that followed; a mix the same.
  g->tab->LocateKey(ids.Grupo);
  ASSERT_TRUE(g->queF->LocateKey(ids.Iniciador));
  Start(g, g->dbg);
  std::int64_t next = Neighbour(*g->queF);
  Choose(g->acFDel);
  EXPECT_EQ(g->pc->currentIndex(), 0);
  ExpectFocusIn(g->dbgF, next);
  ASSERT_TRUE(g->queM->LocateKey(ids.Mezclas.front()));
  Start(g, g->dbgF);
  next = Neighbour(*g->queM);
  Choose(g->acMDel);
  EXPECT_EQ(g->pc->currentIndex(), 1);
  ExpectFocusIn(g->dbgM, next);
}

TEST_F(CommandFocus, FormulaAndMixWindowsKeepItInTheGridTheCommandActedOn) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // A limit added, edited and deleted, each chosen with the focus in the other grid.
  picks.Ticks = {QStringList{U(Sorgo)}};
  picks.Limits = {TScriptedPicks::TTypedLimits{"0", "10"}};
  Start(f, f->dbgN);
  Choose(f->acRIAdd);
  ExpectFocusIn(f->dbgI, ids.Ins(Sorgo));
  picks.Limits = {TScriptedPicks::TTypedLimits{"0", "20"}};
  Start(f, f->dbgN);
  Choose(f->acRIEdit);
  ExpectFocusIn(f->dbgI, ids.Ins(Sorgo));
  Start(f, f->dbgN);
  std::int64_t next = Neighbour(f->dbgI->Query());
  Choose(f->acRIDel);
  ExpectFocusIn(f->dbgI, next);
  ASSERT_TRUE(f->dbgN->Query().LocateKey(ids.Nut(Calcio)));
  Start(f, f->dbgI);
  next = Neighbour(f->dbgN->Query());
  Choose(f->acRNDel);
  ExpectFocusIn(f->dbgN, next);

  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  picks.Ticks = {QStringList{U(Sorgo)}};
  ui.Inputs = {QString("5")};
  Start(m, m->dbgdet);
  Choose(m->acMIAdd);
  ExpectFocusIn(m->dbg, ids.Ins(Sorgo));
  Start(m, m->dbgdet);
  next = Neighbour(*m->qMMI);
  Choose(m->acMIDel);
  ExpectFocusIn(m->dbg, next);
}

}  // namespace
}  // namespace vorl::testing
