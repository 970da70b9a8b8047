// The groups window on the sample database: enabling rules on a writable and
// a read-only file, groups, formulas and mixes made, copied and deleted with
// both answers, catalogue ticks, moving formulas by drag and drop, sorting.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <functional>

#include "catalogue_rows.h"
#include "shell/action_updater.h"
#include "widgets/find_dialog.h"
#include "widgets/grid_helpers.h"
#include "widgets/list_grid.h"
#include "widgets/qt_text.h"
#include "widgets/sql_table_model.h"
#include "tdm_kfx.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

class GroupsWindow : public TWindowsFixture {
protected:
  // Each test starts with the groups window active. Tests that open a formula or mix window call
  // Activate(g) again before they drive the groups window.
  GroupsWindow() { Activate(Groups()); }
  // The names the "Ítem Precio" box offers.
  static QStringList PriceChoices(const TfGrupo& g) {
    QStringList names;
    // Reads the texts in the box's own order, from index 0 to count() - 1; an empty box gives an
    // empty list.
    for (int i = 0; i < g.cbPrecio->count(); ++i) names << g.cbPrecio->itemText(i);
    return names;
  }
  // Actions enabled now, by object name.
  QStringList Enabled() {
    // Updating first makes the enabled flags match the window's present state rather than whatever
    // the last update left.
    TActionUpdater::Instance().UpdateAll();
    QStringList on;
    // Only actions owned by the groups window are read, and actions without an object name are
    // skipped. The sort lets the result be compared with a sorted expected list regardless of
    // creation order.
    for (QAction* a : Groups()->findChildren<QAction*>())
      if (a->isEnabled() && !a->objectName().isEmpty()) on << a->objectName();
    on.sort();
    return on;
  }
  void ClickCell(TListGrid* grid, int row, int column) {
    // The click lands at the centre of the cell's rectangle, which is in viewport coordinates, so
    // it is sent to the viewport rather than the grid.
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    // Lets queued handlers run before the caller checks the database.
    ProcessEvents();
  }
  std::int64_t Used(const char* table, const char* idColumn, std::int32_t id) {
    // Reads the Used flag of one catalogue row of the sample group. For example, Used("EI", "IdI",
    // 7) runs "SELECT Used FROM EI WHERE IdG = <ids.Grupo> AND IdI = 7", and the tests expect 1
    // for ticked and 0 for unticked.
    return Count(std::string("SELECT Used FROM ") + table + " WHERE IdG = " + std::to_string(ids.Grupo) + " AND " +
                 idColumn + " = " + std::to_string(id));
  }
  // A stand-in mix window (kind 6) that logs "mezcla <id>" when it opens.
  void UseFakeMixWindow() {
    // Overwrites whatever factory is registered for mix windows. Tests then check formLog to see
    // which mix ids were asked to open.
    actions.FormType[kFormMix] =
        TFormClass{[this](QWidget*) -> QWidget* { return new TFakeForm(formLog, "mezcla"); },
                   [this](QWidget&, std::int64_t m) { formLog << QString("mezcla %1").arg(m); }};
  }
  static int RowOf(const TSqlTableModel& q, std::int64_t key) {
    // Linear search over the model's rows; returns -1 when no row carries the key.
    for (int r = 0; r < q.RecordCount(); ++r)
      if (q.KeyAt(r) == key) return r;
    return -1;
  }
  // The rows the grid shows as selected.
  static QList<int> SelectedRows(TListGrid* grid) {
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows()) rows << i.row();
    // Sorted ascending so the result can be compared with a literal list such as {0}, whatever
    // order the selection model reports.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // A second group made the way a user makes one.
  std::int32_t NewGroup(const QString& name) {
    TfGrupo* g = Groups();
    // Insert, name, post: the same three commands a user drives, so the catalogues are built as
    // for a real new group.
    g->acGrInsertExecute();
    g->edNombre->setText(name);
    g->acGrPostExecute();
    // After a post the window stands on the new group, so its id is the current group id. Callers
    // that need the sample group again must LocateKey back to it.
    return *g->GroupId();
  }
};

class GroupsWindowReadOnly : public TWindowsFixture {
protected:
  // Passing true to the base builds the fixture on a read-only database; tests under this fixture
  // expect every writable action to be off.
  GroupsWindowReadOnly() : TWindowsFixture(true) { Activate(Groups()); }
};

// Actions expected on in both modes; they only browse, find, close or unselect.
const QStringList kListActions = {"acFEdit", "acFFind", "acMEdit", "acMFind", "WindowClose1", "acUnSel"};
// Actions expected on only with a writable file, in browse state. Together with the list actions
// and sorted, they form the full expected set; acGrPost and acGrCancel belong to neither list
// because they are on only while a row is being inserted or edited.
const QStringList kWritableActions = {"acGrInsert", "acGrCopy", "acGrDel",    "acGrEdit",   "acFIns",
                                      "acFDel",     "acFCopy",  "acMIns",     "acMDel",     "acMCopy",
                                      "acENSelAll", "acENDesAll", "acEISelAll", "acEIDesAll"};

TEST_F(GroupsWindow, OpensOnTheFileWithItsListsAndEnablesEverythingButPostAndCancel) {
  UseFakeMixWindow();
  TfGrupo* g = Groups();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->windowTitle(), "Grupos");
  // The sample database holds one group with three formulas and three mixes. The ingredient
  // catalogue has one row per sample ingredient.
  EXPECT_EQ(g->tab->RecordCount(), 1);
  EXPECT_EQ(g->GroupName().toStdString(), fixtures::names::Grupo);
  EXPECT_EQ(g->queF->RecordCount(), 3);
  EXPECT_EQ(g->queM->RecordCount(), 3);
  EXPECT_EQ(g->queEI->RecordCount(), static_cast<int>(ids.Insumos.size()));
  // The formulas open newest first: the solved starter has a date.
  EXPECT_EQ(g->queF->CurrentKey(), ids.Iniciador);
  QStringList expected = kListActions + kWritableActions;
  expected.sort();
  EXPECT_EQ(Enabled(), expected);

  // While a new group row is open, the four group commands Insert, Copy, Del and Edit go off and
  // Post and Cancel come on. The formula, mix and catalogue commands stay on.
  g->acGrInsertExecute();
  QStringList inserting = kListActions + QStringList{"acGrPost", "acGrCancel", "acFIns", "acFDel", "acFCopy",
                                                     "acMIns", "acMDel", "acMCopy", "acENSelAll", "acENDesAll",
                                                     "acEISelAll", "acEIDesAll"};
  inserting.sort();
  EXPECT_EQ(Enabled(), inserting);
}

TEST_F(GroupsWindowReadOnly, ListsOnlyAndFormulasOpenButMixesDoNot) {
  // A mix factory is registered, so any refusal seen below comes from the read-only file and not
  // from a missing mix window.
  actions.FormType[kFormMix] = TFormClass{[this](QWidget*) -> QWidget* { return new TFakeForm(formLog, "mezcla"); },
                                          [this](QWidget&, std::int64_t m) { formLog << QString("mezcla %1").arg(m); }};
  TfGrupo* g = Groups();
  ASSERT_NE(g, nullptr);
  QStringList expected = kListActions;
  expected.sort();
  // Same reading as Enabled() but on g, because that helper belongs to the writable fixture.
  TActionUpdater::Instance().UpdateAll();
  QStringList on;
  for (QAction* a : g->findChildren<QAction*>())
    if (a->isEnabled() && !a->objectName().isEmpty()) on << a->objectName();
  on.sort();
  EXPECT_EQ(on, expected);

  // The commands themselves refuse too, whatever calls them.
  const auto groups = Count("SELECT COUNT(*) FROM Grupos");
  const auto formulas = Count("SELECT COUNT(*) FROM Formulas");
  g->acGrInsertExecute();
  g->acFInsExecute();
  g->acFCopyExecute();
  g->acMInsExecute();
  ProcessEvents();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos"), groups);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas"), formulas);

  // Space on a catalogue row changes nothing.
  g->pc->setCurrentIndex(3);
  g->dbgEI->setFocus();
  QTest::keyClick(g->dbgEI, Qt::Key_Space);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE Used = 0"), 0);

  g->acMEditExecute();
  ProcessEvents();
  // An empty log shows the mix window was never created or asked to open.
  EXPECT_TRUE(formLog.isEmpty());

  // Formulas still open on a read-only file, unlike mixes.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->R.IdM, ids.Iniciador);
}

TEST_F(GroupsWindow, NewGroupGetsFullCataloguesOnlyWhenPosted) {
  TfGrupo* g = Groups();
  // EI row count before any insert, to prove that a cancelled insert and an edit add no catalogue
  // rows.
  const auto ei = Count("SELECT COUNT(*) FROM EI");
  // A cancelled new row builds nothing, and a later edit of another group neither.
  g->acGrInsertExecute();
  // A new row is offered with the default name and the group price nutrient preselected.
  EXPECT_EQ(g->edNombre->text(), "Nuevo grupo");
  EXPECT_EQ(g->cbPrecio->currentData().toInt(), ids.Precio);
  EXPECT_TRUE(g->Inserting());
  g->acGrCancelExecute();
  EXPECT_FALSE(g->Inserting());
  g->acGrEditExecute();
  g->edNombre->setText("Pollos");
  g->acGrPostExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI"), ei);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos"), 1);
  EXPECT_EQ(g->GroupName(), "Pollos");

  const std::int32_t id = NewGroup(QString::fromUtf8("Ponedoras"));
  EXPECT_EQ(g->State(), TfGrupo::TState::Browse);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos WHERE Nombre = 'Ponedoras' AND Precio = " +
                  std::to_string(ids.Precio)),
            1);
  // A posted new group gets every ingredient ticked, and one ticked EN row per nutrient in Nut.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE Used = 1 AND IdG = " + std::to_string(id)),
            static_cast<std::int64_t>(ids.Insumos.size()));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EN WHERE Used = 1 AND IdG = " + std::to_string(id)),
            Count("SELECT COUNT(*) FROM Nut"));
  // The window stands on the new group with its (empty) lists.
  EXPECT_EQ(g->GroupId(), id);
  // A new group owns no formulas yet, but its ingredient list is already full.
  EXPECT_EQ(g->queF->RecordCount(), 0);
  EXPECT_EQ(g->queEI->RecordCount(), static_cast<int>(ids.Insumos.size()));
}

TEST_F(GroupsWindow, CopyGroupOpensTheCopyForEditing) {
  TfGrupo* g = Groups();
  g->acGrCopyExecute();
  // A copy is stored at once as a second group and left open in Edit on the copy's own id.
  EXPECT_EQ(g->State(), TfGrupo::TState::Edit);
  EXPECT_EQ(g->tab->RecordCount(), 2);
  EXPECT_NE(g->GroupId(), ids.Grupo);
  // Offered under a name no other group holds.
  EXPECT_EQ(g->edNombre->text(), U(fixtures::names::Grupo) + U(" copia"));
  g->edNombre->setText("Copia");
  g->acGrPostExecute();
  EXPECT_EQ(g->GroupName(), "Copia");
  // The copy takes the group's three formulas with it, which doubles the Formulas table from 3 to
  // 6.
  EXPECT_EQ(g->queF->RecordCount(), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas"), 6);
}

TEST_F(GroupsWindow, DeletionsAskAndFollowTheAnswer) {
  // One case per object and answer. Each No comes before its Yes, so both answers are tried on the
  // same row.
  struct Case {
    const char* what;
    TModalResult answer;
  };
  TfGrupo* g = Groups();
  // The order matters. The mix and formula Yes cases each remove one row (3 to 2). The final group
  // Yes then removes the group with its remaining formulas, mixes and EI rows, which is why all
  // counts end at zero.
  for (const Case& c : {Case{"mezcla", TModalResult::No}, {"mezcla", TModalResult::Yes},
                        {"formula", TModalResult::No}, {"formula", TModalResult::Yes},
                        {"grupo", TModalResult::No}, {"grupo", TModalResult::Yes}}) {
    SCOPED_TRACE(std::string(c.what) + (c.answer == TModalResult::Yes ? " yes" : " no"));
    // Clearing the log makes Log.value(0) this case's confirmation. Answers holds the single
    // scripted reply to it.
    ui.Clear();
    ui.Answers = {c.answer};
    const std::string what = c.what;
    QString name;
    std::int64_t before = 0, after = 0;
    if (what == "mezcla") {
      // The current mix's first column is its name; the confirmation text must quote it.
      name = g->queM->CellText(g->queM->Current(), 0);
      before = Count("SELECT COUNT(*) FROM Mezclas");
      g->acMDelExecute();
      after = Count("SELECT COUNT(*) FROM Mezclas");
      EXPECT_EQ(ui.Log.value(0), QString::fromUtf8("confirmation: ¿Desea eliminar la mezcla %1?\n\r El cambio será permanente.").arg(name));
    } else if (what == "formula") {
      name = g->queF->CellText(g->queF->Current(), 0);
      before = Count("SELECT COUNT(*) FROM Formulas");
      g->acFDelExecute();
      after = Count("SELECT COUNT(*) FROM Formulas");
      EXPECT_EQ(ui.Log.value(0), QString::fromUtf8("confirmation: ¿Desea eliminar la fórmula %1?\n\r El cambio será permanente.").arg(name));
    } else {
      name = g->GroupName();
      before = Count("SELECT COUNT(*) FROM Grupos");
      g->acGrDelExecute();
      after = Count("SELECT COUNT(*) FROM Grupos");
      EXPECT_EQ(ui.Log.value(0), QString::fromUtf8("confirmation: ¿Desea eliminar el grupo %1?\n\r El cambio será permanente.").arg(name));
    }
    // Yes removes exactly one row and No removes none.
    EXPECT_EQ(after, c.answer == TModalResult::Yes ? before - 1 : before);
  }
  // The group went with everything it held.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI"), 0);
  EXPECT_EQ(g->tab->RecordCount(), 0);
}

TEST_F(GroupsWindow, NewAndCopiedFormulasOpenAtOnceAndAreListedWhenTheirWindowCloses) {
  TfGrupo* g = Groups();
  g->acFInsExecute();
  ProcessEvents();
  // Insert opens the new formula's window straight away. MezclaData carries the group id, price
  // nutrient and group name that window was opened with.
  TfForAF* f = NewestFormula();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula Nueva fórmula"));
  EXPECT_EQ(MezclaData.IdG, ids.Grupo);
  EXPECT_EQ(MezclaData.Precio, ids.Precio);
  EXPECT_EQ(MezclaData.StrGrupo, fixtures::names::Grupo);
  // The list still shows 3 while the new formula's window is open, and 4 once it is closed.
  EXPECT_EQ(g->queF->RecordCount(), 3);
  SubOf(f)->close();
  ProcessEvents();
  EXPECT_EQ(g->queF->RecordCount(), 4);

  // Copy acts on the current formula, so Crecimiento is made current first.
  ASSERT_TRUE(g->queF->LocateKey(ids.Crecimiento));
  g->acFCopyExecute();
  ProcessEvents();
  f = NewestFormula();
  ASSERT_NE(f, nullptr);
  // The copy is a new row with its own id, named after the original with " copia" added.
  EXPECT_NE(f->R.IdM, ids.Crecimiento);
  // Beside its original, the copy takes a free name.
  EXPECT_EQ(FormulaName(f->R.IdM), std::string(fixtures::names::Crecimiento) + " copia");
}

TEST_F(GroupsWindow, MixCommandsPostTheMixWindowRequest) {
  UseFakeMixWindow();
  TfGrupo* g = Groups();
  // The key of the mix that is current before any command, expected as the first log entry from
  // Edit.
  const auto first = *g->queM->CurrentKey();
  g->acMEditExecute();
  g->acMInsExecute();
  g->acMCopyExecute();
  ProcessEvents();
  // One log entry per command: Edit, Insert and Copy each ask the mix window to open once.
  ASSERT_EQ(formLog.size(), 3);
  EXPECT_EQ(formLog[0], QString("mezcla %1").arg(first));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas WHERE Nombre = 'Nueva mezcla'"), 1);
  // Insert stores "Nueva mezcla" and Copy stores another row, so the three sample mixes become 5.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), 5);
  EXPECT_EQ(MezclaData.IdG, ids.Grupo);
}

TEST_F(GroupsWindow, CatalogueTicksToggleOncePerClickOrSpace) {
  TfGrupo* g = Groups();
  // Page 3 shows the ingredient catalogue; events are processed so its grid is laid out before
  // cells are clicked.
  g->pc->setCurrentIndex(3);
  ProcessEvents();
  // Id of the ingredient in the first catalogue row; every sample ingredient starts ticked.
  const std::int32_t first = static_cast<std::int32_t>(*g->queEI->KeyAt(0));
  // A left click on the tick column (0) flips Used from 1 to 0.
  ClickCell(g->dbgEI, 0, 0);
  EXPECT_EQ(Used("EI", "IdI", first), 0);
  // The selection went back to the names, so a second click toggles again.
  EXPECT_EQ(g->dbgEI->currentIndex().column(), 1);
  // Because the current column went back to 1, this click on column 0 is a fresh click and flips
  // the tick again.
  ClickCell(g->dbgEI, 0, 0);
  EXPECT_EQ(Used("EI", "IdI", first), 1);
  // A click on the name column (1) leaves the tick alone.
  ClickCell(g->dbgEI, 0, 1);
  EXPECT_EQ(Used("EI", "IdI", first), 1);
  g->dbgEI->setFocus();
  QTest::keyClick(g->dbgEI, Qt::Key_Space);
  EXPECT_EQ(Used("EI", "IdI", first), 0);

  // Each of the four bulk actions is passed to SetAllExecute, which sets every row of its
  // catalogue, shown by counting in the whole table.
  g->SetAllExecute(g->acEIDesAll);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE Used = 1"), 0);
  g->SetAllExecute(g->acEISelAll);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EI WHERE Used = 0"), 0);
  g->SetAllExecute(g->acENDesAll);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM EN WHERE Used = 1"), 0);
  // An unticked row shows "False" as the text of its tick column.
  EXPECT_EQ(g->queEN->CellText(0, 0), "False");
}

TEST_F(GroupsWindow, DroppingFormulasOnAGroupMovesTheSelectedOnes) {
  TfGrupo* g = Groups();
  // NewGroup leaves the window on the new group, so the sample group is located again before
  // selecting its formulas.
  const std::int32_t other = NewGroup("Ponedoras");
  g->tab->LocateKey(ids.Grupo);
  ASSERT_EQ(g->queF->RecordCount(), 3);
  // Two of the three formulas selected.
  g->dbgF->selectionModel()->select(g->queF->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  g->dbgF->selectionModel()->select(g->queF->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const auto moved = g->dbgF->SelectedIds();
  ASSERT_EQ(moved.size(), 2u);

  QMimeData data;
  // Payload in the form the grids drag. The first field is 1 for these formula rows and 4 for the
  // catalogue rows below, and only the former is accepted on the group list.
  data.setData(kRowsMimeType, EncodeDraggedRows({1, moved}));
  // The test takes the second row of the group list to be the new group.
  const int otherRow = 1;
  const QPoint onOther = g->dbg->visualRect(g->tab->index(otherRow, 0)).center();
  // Outside the data cells, and rows from a catalogue: nothing moves.
  EXPECT_FALSE(g->dbg->DropRows(&data, QPoint(5, g->dbg->viewport()->height() - 2)));
  QMimeData catalogue;
  catalogue.setData(kRowsMimeType, EncodeDraggedRows({4, {ids.Ins(fixtures::names::Maiz)}}));
  EXPECT_FALSE(g->dbg->DropRows(&catalogue, onOther));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas WHERE IdG = " + std::to_string(other)), 0);

  // An accepted drop moves the window onto the target group, which now lists the two moved
  // formulas.
  EXPECT_TRUE(g->dbg->DropRows(&data, onOther));
  EXPECT_EQ(g->GroupId(), other);
  EXPECT_EQ(g->queF->RecordCount(), 2);
  // The multi-selection is gone; the current row stays selected.
  ASSERT_TRUE(g->queF->CurrentKey().has_value());
  EXPECT_EQ(g->dbgF->SelectedIds(), std::vector<std::int64_t>{*g->queF->CurrentKey()});
  for (auto id : moved)
    EXPECT_EQ(Count("SELECT IdG FROM Formulas WHERE Id = " + std::to_string(id)), other);
  // Of the three formulas, only the one left unselected stays in the sample group.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas WHERE IdG = " + std::to_string(ids.Grupo)), 1);
}

TEST_F(GroupsWindow, TitleClicksSortAndKeepTheCurrentFormula) {
  TfGrupo* g = Groups();
  // A current formula is set first, to check that sorting keeps it current rather than resetting
  // to the first row.
  ASSERT_TRUE(g->queF->LocateKey(ids.Imposible));
  auto names = [&] {
    QStringList n;
    for (int r = 0; r < g->queF->RecordCount(); ++r) n << g->queF->CellText(r, 0);
    return n;
  };
  g->dbgF->horizontalHeader()->sectionClicked(0);
  QStringList down = names();
  EXPECT_EQ(g->queF->SqlLines().value(4), "Nombre COLLATE ES DESC");
  EXPECT_EQ(g->queF->CurrentKey(), ids.Imposible);
  EXPECT_EQ(g->queF->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), true);
  // A second click reverses the order, so the ascending names read backwards equal the descending
  // ones.
  g->dbgF->horizontalHeader()->sectionClicked(0);
  QStringList up = names();
  std::reverse(up.begin(), up.end());
  EXPECT_EQ(down, up);
  EXPECT_EQ(g->queF->CurrentKey(), ids.Imposible);
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(GroupsWindow, FindSearchesTheListOfItsPage) {
  TfGrupo* g = Groups();
  TActionUpdater::Instance().UpdateAll();
  // Triggering the action binds the single shared find dialog to the formula list and shows it.
  g->acFFind->trigger();
  TFindDialog& fd = TFindDialog::Shared();
  EXPECT_EQ(fd.findtab.data(), g->queF);
  EXPECT_TRUE(fd.isVisible());
  // "crec" matches the Crecimiento formula, which becomes current.
  fd.SetFindText("crec");
  EXPECT_TRUE(fd.fdFind());
  EXPECT_EQ(g->queF->CurrentKey(), ids.Crecimiento);
  // The mix find rebinds the same dialog to the mix list. The dialog is hidden at the end because
  // it is shared and would stay visible for later tests.
  g->acMFind->trigger();
  EXPECT_EQ(fd.findtab.data(), g->queM);
  fd.SetFindText(QString::fromUtf8("maíz"));
  EXPECT_TRUE(fd.fdFind());
  EXPECT_EQ(g->queM->CellText(g->queM->Current(), 0), QString::fromUtf8(fixtures::names::MezclaManual));
  fd.hide();
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(GroupsWindow, MovingOffAnEditedGroupKeepsItsChangesAndTheNewRow) {
  TfGrupo* g = Groups();
  const std::int32_t second = NewGroup("Ponedoras");
  ASSERT_TRUE(g->tab->LocateKey(ids.Grupo));
  g->acGrEditExecute();
  g->edNombre->setText("Pollos");
  // Moving the group list while an edit is open posts the edit. The state returns to Browse and
  // the new name is stored for the sample group.
  g->tab->LocateKey(second);
  EXPECT_EQ(g->State(), TfGrupo::TState::Browse);
  EXPECT_EQ(g->GroupId(), second);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos WHERE Nombre = 'Pollos' AND Id = " + std::to_string(ids.Grupo)), 1);
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(GroupsWindow, ATitleClickOnAnEmptyListChangesNothing) {
  TfGrupo* g = Groups();
  // The new group has no formulas, so the formula list is empty.
  NewGroup("Ponedoras");
  ASSERT_EQ(g->queF->RecordCount(), 0);
  const QString line = g->queF->SqlLines().value(4);
  QHeaderView* h = g->dbgF->horizontalHeader();
  // A real mouse click 20 pixels into the first title section, halfway down the header, rather
  // than a direct signal.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 20, h->height() / 2));
  EXPECT_EQ(g->queF->SqlLines().value(4), line);
  // On an empty list the click neither changes the ORDER BY line nor records a sort column (-1).
  EXPECT_EQ(g->queF->SortColumn(), -1);
  // With rows the same click sorts.
  ASSERT_TRUE(g->tab->LocateKey(ids.Grupo));
  // The same click, made once the sample group's formulas are listed, sorts descending.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 20, h->height() / 2));
  EXPECT_EQ(g->queF->SqlLines().value(4), "Nombre COLLATE ES DESC");
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(GroupsWindow, CommandsThatOpenAMixWaitForTheMixWindow) {
  TfGrupo* g = Groups();
  // A program without the mix window.
  actions.FormType[kFormMix] = {};
  ASSERT_FALSE(actions.HasFormType(kFormMix));
  const QStringList opening = {"acMCopy", "acMEdit", "acMIns"};
  for (const QString& name : opening) EXPECT_FALSE(Enabled().contains(name)) << name.toStdString();
  // Deleting a mix needs no mix window, so acMDel stays on.
  EXPECT_TRUE(Enabled().contains("acMDel"));

  // Called anyway (a double click too), they store no mix and open nothing.
  const auto mixes = Count("SELECT COUNT(*) FROM Mezclas");
  g->acMInsExecute();
  g->acMCopyExecute();
  g->acMEditExecute();
  // The double click is emitted directly so it bypasses the action's enabled state.
  g->dbgM->doubleClicked(g->queM->index(0, 0));
  ProcessEvents();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), mixes);
  // Nothing opened: the groups window remains the only child window.
  EXPECT_EQ(ChildCount(), 1);

  // Once the mix window exists the commands come on by themselves.
  UseFakeMixWindow();
  // Enabled() runs UpdateAll, so registering the factory is enough to switch the three commands
  // on.
  for (const QString& name : opening) EXPECT_TRUE(Enabled().contains(name)) << name.toStdString();
  g->dbgM->doubleClicked(g->queM->index(0, 0));
  ProcessEvents();
  // A double click now opens the current mix once.
  EXPECT_EQ(formLog, QStringList{QString("mezcla %1").arg(*g->queM->CurrentKey())});

  // The formula commands follow the same rule.
  actions.FormType[kFormFormula] = {};
  for (const char* name : {"acFCopy", "acFEdit", "acFIns"}) EXPECT_FALSE(Enabled().contains(name)) << name;
  const auto formulas = Count("SELECT COUNT(*) FROM Formulas");
  g->acFInsExecute();
  g->acFCopyExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas"), formulas);
}

TEST_F(GroupsWindow, ARefusedEditStaysOnItsGroupWithThatGroupsLists) {
  TfGrupo* g = Groups();
  const std::int32_t second = NewGroup("Ponedoras");
  ASSERT_TRUE(g->tab->LocateKey(ids.Grupo));
  ASSERT_EQ(g->queF->RecordCount(), 3);
  g->acGrEditExecute();
  // An empty name is the edit that cannot be posted.
  g->edNombre->setText("");
  ui.Clear();
  // The user clicks the other group: the empty name cannot be saved.
  ClickCell(g->dbg, RowOf(*g->tab, second), 0);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(g->State(), TfGrupo::TState::Edit);
  EXPECT_EQ(g->GroupId(), ids.Grupo);
  // The grid's current and selected row snap back to the model's current row, the edited group,
  // instead of staying on the clicked row.
  EXPECT_EQ(g->dbg->currentIndex().row(), g->tab->Current());
  EXPECT_EQ(SelectedRows(g->dbg), QList<int>{g->tab->Current()});
  // The lists are the edited group's, so its formulas open with its price.
  EXPECT_EQ(g->queF->RecordCount(), 3);
  EXPECT_EQ(g->queEI->RecordCount(), static_cast<int>(ids.Insumos.size()));
  // Opening a formula now must pass the edited group's id and price nutrient, showing the lists
  // were not switched to the clicked group.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(MezclaData.IdG, ids.Grupo);
  EXPECT_EQ(MezclaData.Precio, ids.Precio);
  // Mended, the edit is saved and the move goes ahead.
  Activate(g);
  g->edNombre->setText("Pollos");
  // With a valid name the same click posts the edit and then moves, so the other group, which has
  // no formulas, becomes current.
  ClickCell(g->dbg, RowOf(*g->tab, second), 0);
  EXPECT_EQ(g->State(), TfGrupo::TState::Browse);
  EXPECT_EQ(g->GroupId(), second);
  EXPECT_EQ(g->queF->RecordCount(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos WHERE Nombre = 'Pollos'"), 1);
}

TEST_F(GroupsWindow, TheCurrentRowIsTheSelectedRowWhereverTheProgramMovesIt) {
  TfGrupo* g = Groups();
  // Opened: the first group and the newest formula.
  EXPECT_EQ(SelectedRows(g->dbg), QList<int>{0});
  EXPECT_EQ(SelectedRows(g->dbgF), QList<int>{g->queF->Current()});

  // Found.
  TActionUpdater::Instance().UpdateAll();
  g->acFFind->trigger();
  TFindDialog& fd = TFindDialog::Shared();
  fd.SetFindText("crec");
  ASSERT_TRUE(fd.fdFind());
  fd.hide();
  ASSERT_EQ(g->queF->CurrentKey(), ids.Crecimiento);
  // A find moves both the selection and the grid's current index to the found row.
  EXPECT_EQ(SelectedRows(g->dbgF), QList<int>{g->queF->Current()});
  EXPECT_EQ(g->dbgF->currentIndex().row(), g->queF->Current());

  // A new group posted.
  const std::int32_t other = NewGroup("Ponedoras");
  ASSERT_EQ(g->GroupId(), other);
  // After a post the new group is current and selected, and it is not row 0.
  EXPECT_EQ(SelectedRows(g->dbg), QList<int>{g->tab->Current()});
  EXPECT_NE(g->tab->Current(), 0);

  // A drop onto the first group.
  g->tab->LocateKey(other);
  QMimeData data;
  // A drop with an empty id list is still accepted and moves the window to the group under the
  // point.
  data.setData(kRowsMimeType, EncodeDraggedRows({1, {}}));
  EXPECT_TRUE(g->dbg->DropRows(&data, g->dbg->visualRect(g->tab->index(0, 0)).center()));
  EXPECT_EQ(g->GroupId(), ids.Grupo);
  EXPECT_EQ(SelectedRows(g->dbg), QList<int>{0});

  // The user's own multi-selection stays as it is.
  g->dbgF->selectionModel()->select(g->queF->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  g->dbgF->selectionModel()->select(g->queF->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(g->dbgF->SelectedIds().size(), 2u);
}

TEST_F(GroupsWindow, OnlyTheLeftButtonTicksACatalogueMember) {
  TfGrupo* g = Groups();
  g->pc->setCurrentIndex(3);
  ProcessEvents();
  const std::int32_t first = static_cast<std::int32_t>(*g->queEI->KeyAt(0));
  const std::int32_t second = static_cast<std::int32_t>(*g->queEI->KeyAt(1));
  // Centre of the first row's tick cell, the spot a left click would toggle.
  const QPoint tick = g->dbgEI->visualRect(g->queEI->index(0, 0)).center();
  // Neither right nor middle clicks may untick the first ingredient; SCOPED_TRACE names the button
  // on failure.
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    QTest::mouseClick(g->dbgEI->viewport(), button, {}, tick);
    ProcessEvents();
    EXPECT_EQ(Used("EI", "IdI", first), 1);
  }
  // Nor does a key after such a press tick the next row.
  g->dbgEI->setFocus();
  // Moving down after such presses must not tick or untick the second row.
  QTest::keyClick(g->dbgEI, Qt::Key_Down);
  ProcessEvents();
  EXPECT_EQ(Used("EI", "IdI", second), 1);
  // Nor a key after Space.
  QTest::keyClick(g->dbgEI, Qt::Key_Space);
  EXPECT_EQ(Used("EI", "IdI", second), 0);
  // Moving back up after Space must not toggle the first row.
  QTest::keyClick(g->dbgEI, Qt::Key_Up);
  ProcessEvents();
  EXPECT_EQ(Used("EI", "IdI", first), 1);
  // Only this left click on the tick cell unticks the first ingredient.
  ClickCell(g->dbgEI, 0, 0);
  EXPECT_EQ(Used("EI", "IdI", first), 0);
}

// A group renamed or made with a longer name than the others widens the
// list to show it whole, at once, not only when the window opens again.
TEST_F(GroupsWindow, TheListWidensAtOnceForALongerName) {
  TfGrupo* g = Groups();
  // The groups list sits in the first pane of the splitter named "split", so sizes()[0] is its
  // width.
  auto* split = g->findChild<QSplitter*>("split");
  ASSERT_NE(split, nullptr);
  ProcessEvents();
  const int before = split->sizes()[0];
  // The list already starts at least as wide as its contents need.
  ASSERT_GE(before, g->dbg->WidthNeed());
  // Renamed, and added.
  g->acGrEditExecute();
  // Twenty-five W characters must need more width than the pane has, which the ASSERT_GT below
  // confirms before widening is checked.
  g->edNombre->setText(U("WWWWWWWWWWWWWWWWWWWWWWWWW"));
  g->acGrPostExecute();
  ProcessEvents();
  ASSERT_GT(g->dbg->WidthNeed(), before);
  EXPECT_GE(split->sizes()[0], g->dbg->WidthNeed());
  // A group added with a long name widens the pane the same way as a rename.
  NewGroup(U("MMMMMMMMMMMMMMMMMMMMMMMMM"));
  ProcessEvents();
  EXPECT_GE(split->sizes()[0], g->dbg->WidthNeed());
}

TEST_F(GroupsWindow, TheNameBoxShowsAWholeGroupName) {
  TfGrupo* g = Groups();
  g->acGrInsertExecute();
  // The groups pane pushed to its narrowest.
  auto* split = g->findChild<QSplitter*>("split");
  ASSERT_NE(split, nullptr);
  // The groups pane is asked for 1 pixel so the name box has the least room the layout allows.
  split->setSizes({1, 2000});
  ProcessEvents();
  for (const QString& name : {QString("Nuevo grupo"), QString("Engorde de pollos fase II")}) {
    SCOPED_TRACE(name.toStdString());
    // Both names fit the 25-character limit the box is sized for.
    ASSERT_LE(name.size(), 25);
    g->edNombre->setText(name);
    g->edNombre->setCursorPosition(0);
    // The x centre of the cursor rectangle at the start of the text, then at its end.
    const int start = g->edNombre->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    g->edNombre->setCursorPosition(name.size());
    const int end = g->edNombre->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    // Nothing scrolled out of sight: the cursor moved over the whole text.
    EXPECT_GE(end - start, g->edNombre->fontMetrics().horizontalAdvance(name) - 1);
    EXPECT_LT(end, g->edNombre->width());
  }
  // Cancels the open insert so the test leaves no row half made.
  g->acGrCancelExecute();
}

TEST_F(GroupsWindow, AFormulaOrItsGroupIsNotDeletedUnderItsOpenWindow) {
  TfGrupo* g = Groups();
  // The formula's window stays open through the first two deletion attempts.
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  const QString formula = f->FormulaName(), group = g->GroupName();
  Activate(g);
  ui.Clear();
  ASSERT_TRUE(g->queF->LocateKey(ids.Crecimiento));
  // Both attempts are refused with a warning each, in this order, and no confirmation is asked;
  // the log therefore holds only the two warnings.
  g->acFDelExecute();
  g->acGrDelExecute();
  EXPECT_EQ(ui.Log, QStringList({U("warning: La fórmula ") + formula +
                                     U(" está abierta. Cierre su ventana antes de eliminarla."),
                                 U("warning: El grupo ") + group + U(" tiene abierta la fórmula ") + formula +
                                     U(". Cierre su ventana antes de eliminar el grupo.")}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas WHERE Id = " + std::to_string(ids.Crecimiento)), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Grupos WHERE Id = " + std::to_string(ids.Grupo)), 1);

  // The group that holds the formula now is the one refused.
  const std::int32_t other = NewGroup("Ponedoras");
  // Moves the formula to the new group; the third argument is 1 for formulas and 2 for mixes, as
  // in the moved-formula test below.
  dm.CambiarGrupo(ids.Crecimiento, other, 1);
  ui.Clear();
  // The window stands on the new group, which now holds the open formula, so that group's deletion
  // is refused.
  g->acGrDelExecute();
  ASSERT_TRUE(g->tab->LocateKey(ids.Grupo));
  // The sample group no longer holds the formula, so its deletion reaches the confirmation, where
  // No keeps it.
  ui.Answers = {TModalResult::No};
  g->acGrDelExecute();
  ASSERT_EQ(ui.Log.size(), 2);
  EXPECT_EQ(ui.Log[0], U("warning: El grupo Ponedoras tiene abierta la fórmula ") + formula +
                           U(". Cierre su ventana antes de eliminar el grupo."));
  EXPECT_TRUE(ui.Log[1].startsWith(U("confirmation: ¿Desea eliminar el grupo ")));

  // Once its window is closed the formula can go.
  SubOf(f)->close();
  ProcessEvents();
  ASSERT_TRUE(g->tab->LocateKey(other));
  ASSERT_TRUE(g->queF->LocateKey(ids.Crecimiento));
  ui.Clear();
  // With the window closed, the deletion goes ahead and the formula row is gone.
  g->acFDelExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas WHERE Id = " + std::to_string(ids.Crecimiento)), 0);
}

// A formula or mix window goes on costing with the price nutrient it opened
// with: the group's price nutrient is not changed under it, and the refusal
// names it. The group's name still changes; once the window is closed, the
// price does too.
TEST_F(GroupsWindow, AGroupIsNotRepricedUnderItsOpenFormulaOrMix) {
  TfGrupo* g = Groups();
  // A second price nutrient to try repricing the group with.
  const std::int32_t other = dm.NuevoNutriente("Precio B", "$", 1);
  // A mix in the sample group, so the mix case has its own window to hold the price.
  const std::int32_t mix = dm.NuevaMezcla("Premezcla", ids.Grupo);
  const std::string price = "SELECT Precio FROM Grupos WHERE Id = " + std::to_string(ids.Grupo);
  // Each case opens one window and gives the words the refusal must use to name it.
  const struct {
    const char* what;
    std::function<QWidget*()> open;
    QString named;
  } cases[] = {
      {"formula", [&]() -> QWidget* { return OpenFormula(ids.Crecimiento); },
       U("la fórmula ") + U(FormulaName(ids.Crecimiento))},
      {"mix", [&]() -> QWidget* { return OpenMix(mix); }, U("la mezcla Premezcla")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    Activate(g);
    const QString group = g->GroupName();
    g->acGrEditExecute();
    // Choosing the other price and posting through the action is refused while the window is open.
    g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(other));
    ui.Clear();
    g->acGrPost->trigger();
    ProcessEvents();
    EXPECT_EQ(ui.Messages("error"),
              QStringList{U("No se puede cambiar el ítem precio del grupo ") + group + U(" mientras está abierta ") +
                          c.named +
                          U(": su ventana seguiría calculando con el precio anterior. Cierre esa ventana y vuelva a "
                            "intentarlo.")});
    EXPECT_EQ(g->State(), TfGrupo::TState::Edit);
    // The edit stays open and the stored price is unchanged.
    EXPECT_EQ(Count(price), ids.Precio);

    // Its own price and a new name are taken.
    g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(ids.Precio));
    g->edNombre->setText(group + " 2");
    ui.Clear();
    g->acGrPost->trigger();
    ProcessEvents();
    EXPECT_EQ(ui.Log, QStringList{}) << ui.Log.join('\n').toStdString();
    EXPECT_EQ(g->State(), TfGrupo::TState::Browse);
    EXPECT_EQ(g->GroupName(), group + " 2");

    // Closed, the window no longer holds the price.
    SubOf(window)->close();
    ProcessEvents();
    Activate(g);
    g->acGrEditExecute();
    g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(other));
    g->acGrPost->trigger();
    ProcessEvents();
    EXPECT_EQ(g->State(), TfGrupo::TState::Browse);
    EXPECT_EQ(Count(price), other);
    // Back to the first price for the next case.
    g->acGrEditExecute();
    g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(ids.Precio));
    g->acGrPost->trigger();
    ProcessEvents();
    ASSERT_EQ(Count(price), ids.Precio);
  }
}

// A formula or mix moved to another group while its window is open costs
// with the prices of the group it is stored in now: that group is the one
// not re-priced under it, and the group it left is free.
TEST_F(GroupsWindow, AMovedFormulaOrMixHoldsThePriceOfTheGroupItIsStoredInNow) {
  TfGrupo* g = Groups();
  const std::int32_t left = ids.Grupo;
  const std::int32_t joined = NewGroup(U("Destino"));
  const std::int32_t other = dm.NuevoNutriente("Precio B", "$", 1);
  const std::int32_t mix = dm.NuevaMezcla("Premezcla", left);
  // Each case gives the item id, together with the table code CambiarGrupo takes: 1 for formulas,
  // 2 for mixes.
  const struct {
    const char* what;
    std::function<QWidget*()> open;
    std::int32_t id;
    std::int32_t table;
  } cases[] = {
      {"formula", [&]() -> QWidget* { return OpenFormula(ids.Crecimiento); }, ids.Crecimiento, 1},
      {"mix", [&]() -> QWidget* { return OpenMix(mix); }, mix, 2},
  };
  // Locates a group, opens its edit row, picks a price and posts through the action. An ASSERT
  // failing inside the lambda returns only from the lambda.
  auto reprice = [&](std::int32_t group, std::int32_t price) {
    Activate(g);
    ASSERT_TRUE(g->tab->LocateKey(group));
    g->acGrEditExecute();
    g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(price));
    ui.Clear();
    g->acGrPost->trigger();
    ProcessEvents();
  };
  auto priceOf = [&](std::int32_t group) {
    return Count("SELECT Precio FROM Grupos WHERE Id = " + std::to_string(group));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Activate(g);
    ASSERT_TRUE(g->tab->LocateKey(left));
    ProcessEvents();
    // The window opens while its item is in the left group, and is then moved to the joined group.
    QWidget* window = c.open();
    ASSERT_NE(window, nullptr);
    dm.CambiarGrupo(c.id, joined, c.table);
    const std::int64_t joinedPrice = priceOf(joined);

    // The group the item is stored in now is the one refused, and its price stays.
    reprice(joined, other);
    EXPECT_EQ(ui.Messages("error").size(), 1);
    EXPECT_EQ(priceOf(joined), joinedPrice);
    // The refused edit is still open and is cancelled before the next group is located.
    g->acGrCancelExecute();

    // The group the item left can be repriced freely, and is then put back to the original price.
    reprice(left, other);
    EXPECT_EQ(ui.Messages("error"), QStringList{});
    EXPECT_EQ(priceOf(left), other);
    reprice(left, ids.Precio);
    ASSERT_EQ(priceOf(left), ids.Precio);

    // The window is closed and the item moved back, so the next case starts from the same layout.
    SubOf(window)->close();
    ProcessEvents();
    dm.CambiarGrupo(c.id, left, c.table);
  }
}

TEST_F(GroupsWindow, AGroupTypedAndNotPostedIsPostedWhenTheDatabaseOrTheProgramCloses) {
  const QString other = NewDatabase("OTRA.KFX");
  auto storedGroups = [this] {
    // Reads the file through a separate read-only connection, so only rows already written to the
    // file are seen, in Id order.
    db::Connection file(path, db::OpenMode::ReadOnly);
    db::Statement q = file.Prepare("SELECT Nombre FROM Grupos ORDER BY Id");
    QStringList names;
    while (q.Step()) names << U(q.ColumnText(0));
    return names;
  };
  // Leaves a new group typed but not posted. ASSERT here returns from the lambda only.
  auto typeGroup = [this](const char* name) {
    ASSERT_NE(Groups(), nullptr);
    Groups()->acGrInsertExecute();
    Groups()->edNombre->setText(U(name));
  };
  const QString grupo = U(fixtures::names::Grupo);

  // Opening another database posts it.
  typeGroup("Grupo sin aceptar");
  // Switching to the other database posts the typed group to the first file before leaving it.
  actions.foAccept(other);
  ProcessEvents();
  EXPECT_EQ(dm.DatabaseFileName(), other.toStdString());
  EXPECT_EQ(storedGroups(), QStringList({grupo, "Grupo sin aceptar"}));

  // A post that fails asks Abort or Retry; any other answer keeps the
  // window and the database open; Abort gives the group up.
  actions.foAccept(QString::fromStdString(path));
  ProcessEvents();
  // A TEMP trigger lives only on this connection and makes every insert into Grupos fail, so the
  // next post fails.
  dm.Db().Exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.Grupos BEGIN SELECT RAISE(ABORT, 'refused'); END");
  typeGroup("Grupo rechazado");
  ui.Clear();
  // After the failing post, Cancel is neither Abort nor Retry, so the switch stops: the database
  // stays open and the row stays in Insert.
  ui.Answers = {TModalResult::Yes, TModalResult::Cancel};
  actions.foAccept(other);
  ProcessEvents();
  EXPECT_EQ(dm.DatabaseFileName(), path);
  EXPECT_EQ(Groups()->State(), TfGrupo::TState::Insert);
  ui.Clear();
  // Retry tries the post again, which fails a second time, hence two errors. Abort then drops the
  // row and the switch proceeds, so the file keeps only the two earlier groups.
  ui.Answers = {TModalResult::Yes, TModalResult::Retry, TModalResult::Abort};
  actions.foAccept(other);
  ProcessEvents();
  EXPECT_EQ(ui.Messages("error").size(), 2);
  EXPECT_EQ(dm.DatabaseFileName(), other.toStdString());
  EXPECT_EQ(storedGroups(), QStringList({grupo, "Grupo sin aceptar"}));

  // Closing the program posts it.
  actions.foAccept(QString::fromStdString(path));
  ProcessEvents();
  typeGroup("Grupo al salir");
  // Closing the main window posts the typed group before the program ends.
  EXPECT_TRUE(main->close());
  ProcessEvents();
  EXPECT_EQ(storedGroups(), QStringList({grupo, "Grupo sin aceptar", "Grupo al salir"}));
}

TEST_F(GroupsWindowReadOnly, OpeningAMixSaysWhyItDoesNotOpen) {
  // A mix factory is registered, so the refusal comes from the read-only file and not from a
  // missing mix window.
  actions.FormType[kFormMix] = TFormClass{[this](QWidget*) -> QWidget* { return new TFakeForm(formLog, "mezcla"); },
                                          [this](QWidget&, std::int64_t m) { formLog << QString("mezcla %1").arg(m); }};
  TfGrupo* g = Groups();
  // Page 1 shows the mix list, whose cells are clicked below.
  g->pc->setCurrentIndex(1);
  ProcessEvents();
  const QString why = U("warning: La base de datos está abierta en modo lectura y una mezcla guarda cada cambio al "
                        "momento, por eso no se abre. Para ver o editar la mezcla, abra la base de datos con permiso "
                        "de escritura.");
  TActionUpdater::Instance().UpdateAll();
  // acMEdit is one of the list actions, so it stays on even here; it explains instead of opening.
  ASSERT_TRUE(g->acMEdit->isEnabled());
  g->acMEdit->trigger();
  const QRect cell = g->dbgM->visualRect(g->queM->index(0, 0));
  // The second press of a double click arrives as the double click itself.
  QTest::mouseClick(g->dbgM->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(g->dbgM->viewport(), Qt::LeftButton, {}, cell.center());
  ProcessEvents();
  // One warning for the triggered action and one for the double click; the single click adds none,
  // and no mix was opened.
  EXPECT_EQ(ui.Log, QStringList({why, why}));
  EXPECT_TRUE(formLog.isEmpty());
}

TEST_F(GroupsWindow, ThePriceChoicesAreReadAgainWhenTheEditRowOpens) {
  TfGrupo* g = Groups();
  // Reads the box's items after each edit or insert row opens.
  auto choices = [g] { return PriceChoices(*g); };
  const std::int32_t b = dm.NuevoNutriente("Precio B", "$", 1);
  g->acGrEditExecute();
  EXPECT_TRUE(choices().contains("Precio B"));
  g->acGrCancelExecute();
  // The nutrient removed while no edit row is open must vanish from the next edit row's choices.
  EliminarNutriente(dm, b);
  g->acGrEditExecute();
  EXPECT_FALSE(choices().contains("Precio B"));
  g->acGrCancelExecute();
  // A nutrient added between rows appears when an insert row opens, not only when an edit row
  // does.
  dm.NuevoNutriente("Precio C", "$", 1);
  g->acGrInsertExecute();
  EXPECT_TRUE(choices().contains("Precio C"));
  g->acGrCancelExecute();
}

TEST_F(GroupsWindow, ThePriceChoicesAreReadAgainWhenTheListDropsDownAndAfterARefusal) {
  TfGrupo* g = Groups();
  auto choices = [g] { return PriceChoices(*g); };
  const std::int32_t b = dm.NuevoNutriente("Precio B", "$", 1);
  const std::int32_t c = dm.NuevoNutriente("Precio C", "$", 1);
  g->acGrEditExecute();
  // The current choice is kept by its data, the nutrient id, across a reload.
  g->cbPrecio->setCurrentIndex(g->cbPrecio->findData(c));
  // Deleted in the nutrients window while the edit row is open.
  EliminarNutriente(dm, b);
  dm.NuevoNutriente("Precio D", "$", 1);
  // Opening the drop-down reloads the choices: B, deleted meanwhile, is gone and D, added
  // meanwhile, appears, while C stays selected.
  g->cbPrecio->showPopup();
  ProcessEvents();
  EXPECT_FALSE(choices().contains("Precio B"));
  EXPECT_TRUE(choices().contains("Precio D"));
  EXPECT_EQ(g->cbPrecio->currentData().toInt(), c);
  g->cbPrecio->hidePopup();
  // The choice deleted before Aceptar: refused, and no longer offered.
  EliminarNutriente(dm, c);
  ui.Clear();
  g->acGrPost->trigger();
  ProcessEvents();
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(g->State(), TfGrupo::TState::Edit);
  EXPECT_FALSE(choices().contains("Precio C"));
  EXPECT_EQ(g->cbPrecio->currentIndex(), -1);
  g->acGrCancelExecute();
}

TEST_F(GroupsWindow, SelectAllActsOnTheListWithTheFocusNeverOnAHiddenPage) {
  TfGrupo* g = Groups();
  // Keys reach a shortcut only in the active window.
  QApplication::setActiveWindow(main.get());
  // Every nutrient is unticked and the list reloaded, so Ctrl+A on the nutrient page has something
  // to tick and the two counts start above zero.
  dm.SelectAllGroupNut(ids.Grupo, false);
  Refrescar(*g->queEN, 0);
  const std::string unticked = "SELECT COUNT(*) FROM EN WHERE Used = 0";
  const std::string ticked = "SELECT COUNT(*) FROM EI WHERE Used = 1";
  const auto nutrients = Count(unticked), ingredients = Count(ticked);
  ASSERT_GT(nutrients, 0);
  ASSERT_GT(ingredients, 0);

  // Pages 0 and 1 hold the formula and mix lists. There Ctrl+A selects every row, Ctrl+D leaves
  // that selection, and the catalogues on hidden pages stay untouched.
  for (TListGrid* list : {g->dbgF, g->dbgM}) {
    SCOPED_TRACE(list->objectName().toStdString());
    g->pc->setCurrentIndex(list == g->dbgF ? 0 : 1);
    list->setFocus();
    ProcessEvents();
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(SelectedRows(list).size(), list->model()->rowCount());
    EXPECT_EQ(Count(unticked), nutrients);
    EXPECT_EQ(Count(ticked), ingredients);
  }

  // On their own page the keys tick and untick their catalogue.
  g->pc->setCurrentIndex(2);
  g->dbgEN->setFocus();
  ProcessEvents();
  ASSERT_TRUE(g->dbgEN->hasFocus());
  QTest::keyClick(g->dbgEN, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Count(unticked), 0);
  // Page 3 holds the ingredient catalogue; with its grid focused, Ctrl+D unticks every ingredient.
  g->pc->setCurrentIndex(3);
  g->dbgEI->setFocus();
  ProcessEvents();
  ASSERT_TRUE(g->dbgEI->hasFocus());
  QTest::keyClick(g->dbgEI, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Count(ticked), 0);
}

}  // namespace
}  // namespace vorl::testing
