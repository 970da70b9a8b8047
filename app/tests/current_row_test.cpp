// The current row stays in sight: after every command that reads a grid
// again (a value edited, a values or limits paste, a calculation, a solve, a
// list edit posted with Shift+Enter, a quantity changed) the grid's current
// row is its selected, highlighted row, so the user sees what Enter edits and
// what "Eliminar" deletes.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <functional>

#include "catalogue_fixture.h"
#include "shell/form_registry.h"
#include "widgets/cell_grid.h"
#include "widgets/db_grid.h"
#include "widgets/grid_keys.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"
#include "windows/ingredients_window.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

// Fixture over the catalogue database. Shown reports, as text, the first way a grid fails to show
// its model's current row, so a failing EXPECT names the cause.
class CurrentRow : public TCatalogueFixture {
protected:
  // Empty when the grid shows its model's current row as its selected row.
  static std::string Shown(const TDbGrid& Grid) {
    const TSqlTableModel* m = Grid.DataModel();
    // A grid with no model or no records passes, because there is no row to show and Current() is
    // not consulted.
    if (!m || m->RecordCount() == 0) return "";
    const int row = m->Current();
    if (row < 0) return "no current row";
    // The checks run in this order, so the message names the first one broken: a current row
    // exists, the grid's current cell is on it, that row is selected, and it is the only fully
    // selected row.
    if (Grid.currentIndex().row() != row) return "the grid's current cell is elsewhere";
    if (!Grid.selectionModel()->isRowSelected(row, QModelIndex())) return "the current row is not selected";
    // selectedRows() lists only rows whose every column is selected, so this catches a second
    // highlighted row.
    if (Grid.selectionModel()->selectedRows().size() != 1) return "other rows are selected too";
    return "";
  }
  static void Key(QWidget* Grid, const QKeySequence& Key) {
    // The focus and the event processing come first so the key sequence reaches this grid rather
    // than the widget that had the focus. The second ProcessEvents lets the command's queued work
    // finish before the checks.
    Grid->setFocus();
    ProcessEvents();
    QTest::keySequence(Grid, Key);
    ProcessEvents();
  }
};

TEST_F(CurrentRow, IsSelectedAfterEveryCommand) {
  struct Case {
    const char* command;
    std::function<std::vector<TDbGrid*>()> run;  // the grids to look at afterwards
  };
  // Each case runs one command on a freshly opened window and returns the grids whose current row
  // is then checked.
  const Case cases[] = {
      {"a value edited with Enter",
       [this]() -> std::vector<TDbGrid*> {
         auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
         Select(Grasa);
         EXPECT_TRUE(nut->que->LocateKey(ids.Ins(Sorgo)));
         // This queues the answer for the value prompt that Enter is to open on the detail row.
         // The command must leave Sorgo as the detail's current record.
         ui.Inputs = {QString("2.25")};
         Key(nut->dbgDet, QKeySequence(Qt::Key_Return));
         EXPECT_EQ(nut->que->CurrentKey(), ids.Ins(Sorgo));
         return {nut->dbgNut, nut->dbgDet};
       }},
      {"a values paste",
       [this]() -> std::vector<TDbGrid*> {
         auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
         Select(Grasa);
         // Two rows of name and value, tab-separated with CRLF line ends, as a spreadsheet copies
         // them.
         QGuiApplication::clipboard()->setText(U("Sorgo\t3\r\nTrigo\t2\r\n"));
         Key(nut->dbgDet, GridKeySequence(TGridKey::Paste));
         return {nut->dbgNut, nut->dbgDet};
       }},
      {"a calculation",
       [this]() -> std::vector<TDbGrid*> {
         auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
         Select(Grasa);
         // The calculation command asks for its expression through the pick services, and the
         // answer comes from this queue.
         picks.Expressions = {U("E('Proteína Cruda') / 2 + 1")};
         nut->acFx->trigger();
         ProcessEvents();
         return {nut->dbgNut, nut->dbgDet};
       }},
      {"a list edit posted with Shift+Enter",
       [this]() -> std::vector<TDbGrid*> {
         auto* ins = static_cast<TfInsAF*>(Open(kFormIngredients));
         Select(Sorgo);
         ins->acInsEdit->trigger();
         Type(ins->dbg, 0, "Sorgo rojo");
         // Shift+Enter posts the typed name, and the window's item name must then show it.
         Key(ins->dbg, QKeySequence(Qt::SHIFT | Qt::Key_Return));
         EXPECT_EQ(ins->ItemName(), "Sorgo rojo");
         return {ins->dbg, ins->dbgDet};
       }},
      {"a solve",
       [this]() -> std::vector<TDbGrid*> {
         TfForAF* f = OpenFormula(ids.Iniciador);
         PressF9(*f);
         return {f->dbgI, f->dbgN};
       }},
      {"a limits paste",
       [this]() -> std::vector<TDbGrid*> {
         TfForAF* f = OpenFormula(ids.Iniciador);
         // One limits row: the ingredient, a minimum of 0 and a maximum of 20.
         QGuiApplication::clipboard()->setText(U("Sorgo\t0\t20\r\n"));
         Key(f->dbgI, GridKeySequence(TGridKey::Paste));
         return {f->dbgI, f->dbgN};
       }},
      {"a mix quantity changed",
       [this]() -> std::vector<TDbGrid*> {
         TfMMAF* w = OpenMix(ids.Mezclas.back());
         Activate(w);
         ui.Inputs = {QString("700")};
         // F2 on column 2 of the first row asks for the quantity, answered with 700 from the
         // queue.
         w->dbg->setCurrentIndex(w->dbg->model()->index(0, 2));
         Key(w->dbg, QKeySequence(Qt::Key_F2));
         return {w->dbg, w->dbgdet};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Clearing the scripted UI keeps one case's messages and queued answers from reaching the
    // next.
    ui.Clear();
    for (TDbGrid* g : c.run()) {
      SCOPED_TRACE(g->objectName().toStdString());
      EXPECT_EQ(Shown(*g), "");
    }
    // A command that leaves the grids right but reports an error still fails, with the whole log
    // shown.
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  }
}

}  // namespace
}  // namespace vorl::testing
