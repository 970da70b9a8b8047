// The formula window's restriction commands on the sample database, with the
// pickers, the restriction editor and the prompts scripted: when each command
// is offered, what a click or Enter does by column, and each command's
// effect on the working copy, the catalogue, a new ingredient or a new mix.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "decimal_separator.h"
#include "dialogs/qt_pick_services.h"
#include "dialogs/restriction_dialog.h"
#include "formula_fixture.h"
#include "helpers.h"
#include "mix_abs.h"
#include "modal_driver.h"
#include "shell/custom_events.h"
#include "shell/main_window.h"
#include "tdm_kfx.h"
#include "transaction.h"
#include "widgets/amount_text.h"
#include "widgets/grid_helpers.h"

namespace vorl::testing {
namespace {

namespace n = fixtures::names;

// Fixture for the formula window's commands, built on TFormulaFixture. Its helpers open a window
// in a chosen state, gather every prompt and dialog shown into one list, and look up the newest
// row id. They share the fixture's ui and picks logs, so each case clears those logs before it
// acts.
class FormulaCommands : public TFormulaFixture {
protected:
  // A formula window for a group without a price nutrient.
  TfForAF* OpenWithoutPrice(std::int32_t F) {
    // The four MezclaData fields are set before the command is posted, so the window that opens
    // takes the group with Precio = 0. The command is only posted: ProcessEvents must deliver it
    // before NewestFormula can find the new window.
    MezclaData.IdG = ids.Grupo;
    MezclaData.Precio = 0;
    MezclaData.StrGrupo = n::Grupo;
    MezclaData.IdM = F;
    PostMsg(main.get(), WM_MAIN_CMD, kMainCmdFormulaWindow, F);
    ProcessEvents();
    return NewestFormula();
  }
  // Opens and solves with F9, then clears ui so later log checks see only what happens after the
  // solve. If OpenFormula returns nullptr, that nullptr is passed on and callers catch it with
  // ASSERT_NE.
  TfForAF* Solved(std::int32_t F) {
    TfForAF* f = OpenFormula(F);
    if (f) PressF9(*f);
    ui.Clear();
    return f;
  }
  // What the person was asked: prompts and pick or editor dialogs.
  QStringList Asked() {
    // Only ui lines starting with "input: " count as questions; warnings and errors are left out.
    // All prompts come first, then every picks line, so the order between the two kinds is not
    // kept.
    QStringList asked;
    for (const QString& line : ui.Log)
      if (line.startsWith("input: ")) asked << line;
    return asked + picks.Log;
  }
  // Empties both logs that Asked reads, so the next check sees only the next action.
  void ClearAsked() {
    ui.Clear();
    picks.Log.clear();
  }
  // COALESCE makes an empty table give 0 instead of NULL. The table name is pasted straight into
  // the SQL.
  std::int64_t LastId(const std::string& Table) { return Count("SELECT COALESCE(MAX(Id), 0) FROM " + Table); }
};

// Commands expected to be enabled in every state of the offer table, unless a case removes them
// with Without.
const QStringList kAlways = {"acRIAdd",       "acRNAdd",  "acFactor",  "acCopyRI",      "acCopyRN", "acSavMM",
                             "RInsSelectAll", "RInsCopy", "RInsPaste", "RNutSelectAll", "RNutCopy", "RNutPaste"};
// Commands that need the selected rows to be switched on: the "switched-off rows" case expects
// none of them.
const QStringList kOnARow = {"acRIEdit", "acPx", "acRIDel", "acRNEdit", "acRNDel"};

// Sorting first puts repeats side by side; removing them makes a comparison ignore both order and
// duplicates.
QStringList Sorted(QStringList l) {
  l.sort();
  l.removeDuplicates();
  return l;
}
// Takes out every occurrence of each name in Off, not just the first one.
QStringList Without(QStringList l, const QStringList& Off) {
  for (const QString& o : Off) l.removeAll(o);
  return l;
}

// Each case opens a window in one state, selects an ingredient row and a nutrient row, and
// compares the set of enabled commands.
TEST_F(FormulaCommands, EachCommandIsOfferedByItsRule) {
  // Gives the windows a mix form to offer acSavMM; the last case takes it away again.
  UseFakeMixWindow();
  struct Case {
    const char* state;
    std::function<TfForAF*()> open;
    const char* ingredient;
    const char* nutrient;
    QStringList enabled;
  };
  // Order matters: "no mix window" clears actions.FormType[kFormMix] inside its lambda, and that
  // stays cleared, so it must be the last case.
  const Case cases[] = {
      {"fresh", [&] { return OpenFormula(ids.Iniciador); }, n::Maiz, n::Proteina, kAlways + kOnARow},
      {"switched-off rows",
       [&] {
         // Trigo is the ingredient already switched off in the sample data; Grasa's nutrient row
         // is switched here.
         TfForAF* f = OpenFormula(ids.Iniciador);
         dm.SeleccionarRN(f->R.tIdM, ids.Nut(n::Grasa));
         // The grid's query is reread from row 0, so the switched row shows before commands are
         // checked.
         Refrescar(f->dbgN->Query(), 0);
         return f;
       },
       n::Trigo, n::Grasa, kAlways},
      {"solved, nutrient below its minimum", [&] { return Solved(ids.Imposible); }, n::Maiz, n::Proteina,
       kAlways + kOnARow + QStringList{"acInsp", "acSavIns"}},
      {"solved, nutrient met", [&] { return Solved(ids.Imposible); }, n::Maiz, n::Energia,
       kAlways + kOnARow + QStringList{"acSavIns"}},
      {"group without a price nutrient", [&] { return OpenWithoutPrice(ids.Iniciador); }, n::Maiz, n::Proteina,
       Without(kAlways + kOnARow, {"acPx"})},
      {"no mix window",
       [&] {
         // Cleared before the window opens, so the window is built without a mix form.
         actions.FormType[kFormMix] = {};
         return OpenFormula(ids.Iniciador);
       },
       n::Maiz, n::Proteina, Without(kAlways + kOnARow, {"acSavMM"})},
  };
  for (const Case& c : cases) {
    // Names the state in any failure message.
    SCOPED_TRACE(c.state);
    TfForAF* f = c.open();
    ASSERT_NE(f, nullptr);
    // Rows are selected before reading commands, because the commands that need a row depend on
    // the current rows.
    Select(*f->dbgI, c.ingredient);
    Select(*f->dbgN, c.nutrient);
    EXPECT_EQ(Sorted(EnabledCommands(*f)), Sorted(c.enabled));
  }
}

class FormulaCommandsOnReadOnlyFile : public TFormulaFixture {
protected:
  // Passing true to TFormulaFixture gives the read-only database file that the test below relies
  // on.
  FormulaCommandsOnReadOnlyFile() : TFormulaFixture(true) {}
};

TEST_F(FormulaCommandsOnReadOnlyFile, NothingIsWrittenToTheFileButLimitsStillChange) {
  UseFakeMixWindow();
  // Imposible is the formula whose solve misses a minimum, so acInsp is offered.
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  Select(*f->dbgI, n::Maiz);
  Select(*f->dbgN, n::Proteina);
  // On the read-only file, acPx and acSavMM drop out and acSavIns is not offered at all; acInsp
  // and the limit editors stay.
  EXPECT_EQ(Sorted(EnabledCommands(*f)),
            Sorted(Without(kAlways + kOnARow + QStringList{"acInsp"}, {"acPx", "acSavMM"})));
  // The working copy is the window's own: its limits can be edited.
  picks.Limits = {TScriptedPicks::TTypedLimits{"5", "60"}};
  // The scripted editor answers 5 and 60; the working copy takes them even though the file is
  // read-only.
  Run(f->acRIEdit);
  EXPECT_EQ(Limit(*f, true, n::Maiz), "5.0000|60.0000|3");
}

// Each case clicks one cell and then presses Enter on it. Both must ask the same question, or
// nothing at all.
TEST_F(FormulaCommands, ClickOrEnterActsByColumn) {
  TfForAF* f = Solved(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // Grasa is switched off, so the last case edits a switched-off nutrient.
  dm.SeleccionarRN(f->R.tIdM, ids.Nut(n::Grasa));
  Refrescar(f->dbgN->Query(), 0);
  // The prompt shows the current price, 0.28, in brackets.
  const QString price = U("input: Cambiar precio del insumo Maíz amarillo / Ingrese el nuevo precio de Maíz amarillo: [0.28]");
  const QString editMaiz = U("edit ingredient Maíz amarillo [0.0000|100.0000]");
  struct Case {
    TRestrictionGrid* grid;
    const char* row;
    int column;
    QStringList asked;
  };
  // An empty list means that column asks nothing. No scripted answers are given, so every question
  // is cancelled.
  const Case cases[] = {
      {f->dbgI, n::Maiz, kColNombre, {}},
      {f->dbgI, n::Maiz, kColPrecioUnidad, {price}},
      {f->dbgI, n::Maiz, kColMin, {editMaiz}},
      {f->dbgI, n::Maiz, kColResul, {editMaiz}},
      {f->dbgI, n::Maiz, kColMax, {editMaiz}},
      // A switched-off ingredient has neither price nor limits to change.
      {f->dbgI, n::Trigo, kColPrecioUnidad, {}},
      {f->dbgI, n::Trigo, kColMin, {}},
      {f->dbgN, n::Proteina, kColPrecioUnidad, {}},
      {f->dbgN, n::Proteina, kColMin, {U("edit nutrient Proteína Cruda [21.5000|23.0000]")}},
      {f->dbgN, n::Proteina, kColMax, {U("edit nutrient Proteína Cruda [21.5000|23.0000]")}},
      // A switched-off nutrient's limits can be edited.
      {f->dbgN, n::Grasa, kColMin, {U("edit nutrient Grasa [0.0000|7.0000]")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.grid->objectName().toStdString()) + " " + c.row + " column " +
                 std::to_string(c.column));
    // The row is selected before its cell is worked out, because the index uses the query's
    // current row.
    Select(*c.grid, c.row);
    const QModelIndex cell = c.grid->model()->index(c.grid->Query().Current(), c.column);
    ClearAsked();
    // Clicks at the centre of the cell's visual rectangle, so the view maps the click back to that
    // column.
    QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, {}, c.grid->visualRect(cell).center());
    ProcessEvents();
    EXPECT_EQ(Asked(), c.asked) << "click";
    ClearAsked();
    // The index is made current and the grid is focused, so Return acts on this cell.
    c.grid->setCurrentIndex(cell);
    c.grid->setFocus();
    QTest::keyClick(c.grid, Qt::Key_Return);
    ProcessEvents();
    EXPECT_EQ(Asked(), c.asked) << "Enter";
  }
  // Every question was cancelled: nothing changed.
  EXPECT_EQ(Limit(*f, true, n::Maiz), "0.0000|100.0000|3");
  // The catalogue price is unchanged after all the price prompts were cancelled.
  EXPECT_EQ(dm.GetValor(ids.Ins(n::Maiz), ids.Precio), Currency::Parse("0.28"));
}

TEST_F(FormulaCommands, EditOffersTheSolvedAmountForAMissedLimit) {
  TfForAF* f = Solved(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // Protein 17.4926 below its minimum 26: the result is offered as minimum.
  Select(*f->dbgN, n::Proteina);
  // Types 17 as the minimum and leaves the maximum empty; the stored row then shows "-" for no
  // maximum.
  picks.Limits = {TScriptedPicks::TTypedLimits{"17", ""}};
  Run(f->acRNEdit);
  // The log's trailing "R 17.4926|0" records the offer: the solved 17.4926 as minimum and nothing
  // for the maximum.
  EXPECT_EQ(picks.Log, QStringList{U("edit nutrient Proteína Cruda [26.0000|] R 17.4926|0")});
  EXPECT_EQ(Limit(*f, false, n::Proteina), "17.0000|-|4");
  // Maize met its limits: nothing offered.
  picks.Log.clear();
  Select(*f->dbgI, n::Maiz);
  picks.Limits = {TScriptedPicks::TTypedLimits{"5", "60"}};
  Run(f->acRIEdit);
  // A met limit adds no "R" part to the log line.
  EXPECT_EQ(picks.Log, QStringList{U("edit ingredient Maíz amarillo [0.0000|100.0000]")});
  EXPECT_EQ(Limit(*f, true, n::Maiz), "5.0000|60.0000|3");
  // After the edit the grid stays on Maize.
  EXPECT_EQ(f->dbgI->RowAt()->Nombre, U(n::Maiz));
}

TEST_F(FormulaCommands, TheRealEditorTakesTheOfferedResult) {
  TfForAF* f = Solved(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // With TQtPickServices in place, the real TfEdtR dialog opens instead of the scripted picks.
  TQtPickServices dialogs{main.get()};
  Select(*f->dbgN, n::Proteina);
  // Only the minimum missed, so only the minimum's offer button is visible. Clicking it and then
  // OK stores 17.4926, the solved result.
  WhenModal<TfEdtR>([](TfEdtR* d) {
    EXPECT_TRUE(d->sbMin->isVisibleTo(d));
    EXPECT_FALSE(d->sbMx->isVisibleTo(d));
    d->sbMin->click();
    d->bbOk->click();
  });
  Run(f->acRNEdit);
  EXPECT_EQ(Limit(*f, false, n::Proteina), "17.4926|-|4");
}

TEST_F(FormulaCommands, AnIngredientStoredWithoutMaximumIsEditedAsUnlimited) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // Writes NULL straight into the working copy's maximum, then rereads the grid so the row shows
  // it.
  dm.Db().Execute("UPDATE temp.TRI SET \"Max\" = NULL WHERE IdF = ? AND IdI = ?", f->R.tIdM, ids.Ins(n::Maiz));
  Refrescar(f->dbgI->Query(), 0);
  Select(*f->dbgI, n::Maiz);
  // No limits are scripted, so the editor is cancelled.
  Run(f->acRIEdit);  // cancelled
  // The editor shows the 100.0000 default for the missing maximum, but cancelling leaves the
  // stored NULL, shown as "-".
  EXPECT_EQ(picks.Log, QStringList{U("edit ingredient Maíz amarillo [0.0000|100.0000]")});
  EXPECT_EQ(Limit(*f, true, n::Maiz), "0.0000|-|1");
}

// A limit another tool stored as no amount shows empty in the grid; the
// editor starts that box empty too, and an ingredient maximum must then be
// typed before anything is stored.
TEST_F(FormulaCommands, ALimitStoredAsNoAmountIsEditedFromAnEmptyBox) {
  // Each case writes a value that is not an amount into one limit, then accepts the editor with
  // both boxes empty.
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  struct Case {
    bool ins;
    const char* row;
    int column;
    const char* stored;  // SQL
    const char* asked;
  };
  // Both a text and the real 9.5 count as no amount. The log shows the matching box empty and the
  // other box with its stored limit.
  const Case cases[] = {
      {true, n::Maiz, kColMax, "'abc'", "edit ingredient Maíz amarillo [0.0000|]"},
      {true, n::Maiz, kColMax, "9.5", "edit ingredient Maíz amarillo [0.0000|]"},
      {true, n::Maiz, kColMin, "'abc'", "edit ingredient Maíz amarillo [|100.0000]"},
      {false, n::Proteina, kColMin, "9.5", "edit nutrient Proteína Cruda [|23.0000]"},
      {false, n::Proteina, kColMax, "'x'", "edit nutrient Proteína Cruda [21.5000|]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.column) + " " + c.stored);
    TRestrictionGrid& grid = c.ins ? *f->dbgI : *f->dbgN;
    // Restricts to this window's working copy and the case's ingredient or nutrient row.
    const std::string where = " WHERE IdF = " + std::to_string(f->R.tIdM) + (c.ins ? " AND IdI = " : " AND IdN = ") +
                              std::to_string(c.ins ? ids.Ins(c.row) : ids.Nut(c.row));
    const std::string table = c.ins ? "temp.TRI" : "temp.TRN";
    const std::string field = c.column == kColMin ? "\"Min\"" : "\"Max\"";
    // Held for one loop pass, so each case's UPDATE runs inside its own transaction.
    db::Transaction undo(dm.Db());
    dm.Db().Exec("UPDATE " + table + " SET " + field + " = " + c.stored + where);
    Refrescar(grid.Query(), 0);
    Select(grid, c.row);
    // The grid shows an empty cell for the stored non-amount.
    EXPECT_EQ(grid.model()->index(grid.Query().Current(), c.column).data().toString(), "");
    ClearAsked();
    // Accepted as it opened: an ingredient's maximum is asked for and
    // nothing is stored; a nutrient's empty limits are stored as none.
    picks.Limits = {TScriptedPicks::TTypedLimits{"", ""}};
    Run(c.ins ? f->acRIEdit : f->acRNEdit);
    EXPECT_EQ(picks.Log, QStringList{U(c.asked)});
    // Only ingredient cases ask for the maximum: they warn with kIngredientMaxMissing and leave
    // the odd value in place, so the count is 1. Nutrient cases store empty limits as none, so the
    // odd value is gone and the count is 0.
    const bool asked = c.ins;
    EXPECT_EQ(ui.Messages("warning"), asked ? QStringList{U(kIngredientMaxMissing)} : QStringList{});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + table + where + " AND " + field + " = " + c.stored), asked ? 1 : 0);
  }
  // Rereads both grids after the loop, so they match what the tables finally hold.
  Refrescar(f->dbgI->Query(), 0);
  Refrescar(f->dbgN->Query(), 0);
}

TEST_F(FormulaCommands, AddAsksOneEditorPerPickedItem) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // Row count before adding, to check that exactly one ingredient is added.
  const std::size_t ingredients = Limits(*f, true).size();
  // The second editor is cancelled: only that item is left out.
  picks.Ticks = {QStringList{U(n::Sorgo), U(n::Trigo)}};
  picks.Limits = {TScriptedPicks::TTypedLimits{"0", "30"}, std::nullopt};
  Run(f->acRIAdd);
  ASSERT_EQ(picks.Log.size(), 3) << picks.Log.join('\n').toStdString();
  EXPECT_TRUE(picks.Log[0].startsWith(U("pick Agregar restricción de insumos: Afrechillo de trigo, ")));
  // Maize is already limited in the formula, so the picker does not offer it.
  EXPECT_FALSE(picks.Log[0].contains(U(n::Maiz)));
  EXPECT_EQ(picks.Log[1], U("edit ingredient Sorgo [0.0000|100.0000]"));
  EXPECT_EQ(picks.Log[2], U("edit ingredient Trigo [0.0000|100.0000]"));
  EXPECT_EQ(Limit(*f, true, n::Sorgo), "0.0000|30.0000|1");
  EXPECT_EQ(Limit(*f, true, n::Trigo), "none");
  EXPECT_EQ(Limits(*f, true).size(), ingredients + 1);
  // The grid moves to the item that was added.
  EXPECT_EQ(f->dbgI->RowAt()->Nombre, U(n::Sorgo));

  picks.Log.clear();
  picks.Ticks = {QStringList{U(n::Grasa), U(n::Sodio)}};
  picks.Limits = {TScriptedPicks::TTypedLimits{"1", ""}, TScriptedPicks::TTypedLimits{"0.1", "0.3"}};
  Run(f->acRNAdd);
  // Nutrient editors open with a minimum of 0 and an empty maximum, where ingredient editors show
  // 100.0000. mid(1) skips the pick line.
  EXPECT_EQ(picks.Log.mid(1), (QStringList{"edit nutrient Grasa [0.0000|]", "edit nutrient Sodio [0.0000|]"}));
  EXPECT_EQ(Limit(*f, false, n::Grasa), "1.0000|-|1");
  EXPECT_EQ(Limit(*f, false, n::Sodio), "0.1000|0.3000|1");
  // With two added, the grid lands on the last one, Sodio.
  EXPECT_EQ(f->dbgN->RowAt()->Nombre, U(n::Sodio));

  // Nothing ticked: nothing asked, nothing added.
  picks.Log.clear();
  const auto before = Limits(*f, false);
  // No ticked list is scripted for this pick, so the picker is logged once and no editor opens.
  Run(f->acRNAdd);
  EXPECT_EQ(picks.Log.size(), 1);
  EXPECT_EQ(Limits(*f, false), before);
}

TEST_F(FormulaCommands, DeleteRemovesTheCurrentLimitWithoutAsking) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // Runs the same steps on the ingredient grid with Maize and the nutrient grid with Fibra.
  for (auto [grid, ins, name] : {std::tuple{f->dbgI, true, n::Maiz}, {f->dbgN, false, n::Fibra}}) {
    SCOPED_TRACE(name);
    const std::size_t before = Limits(*f, ins).size();
    Select(*grid, name);
    Run(ins ? f->acRIDel : f->acRNDel);
    EXPECT_EQ(Limit(*f, ins, name), "none");
    EXPECT_EQ(Limits(*f, ins).size(), before - 1);
    // The grid's query drops the row as well as the stored limit.
    EXPECT_EQ(grid->Query().RecordCount(), static_cast<int>(before - 1));
  }
  // Nothing was prompted or reported: deleting asks no confirmation.
  EXPECT_TRUE(ui.Log.isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(FormulaCommands, PriceIsStoredInTheCatalogue) {
  const std::int32_t maiz = ids.Ins(n::Maiz);
  const std::int32_t premezcla = ids.Ins(n::Premezcla);
  // Premezcla starts with no catalogue price, for the second part below.
  dm.DelValor(premezcla, ids.Precio);
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Select(*f->dbgI, n::Maiz);
  // The -1 is refused with a warning and the prompt asks again; 0.3 is then taken.
  ui.Inputs = {"-1", "0.3"};
  Run(f->acPx);
  EXPECT_EQ(ui.Messages("warning"), QStringList{U(kNegativeRefused)});
  EXPECT_EQ(dm.GetValor(maiz, ids.Precio), Currency::Parse("0.3"));
  // The grid cell is updated to the new price with four decimals.
  EXPECT_EQ(f->dbgI->Query().CellText(f->dbgI->Query().Current(), kColPrecioUnidad), "0.3000");

  // The grid shows no price, but the catalogue got one meanwhile.
  Select(*f->dbgI, n::Premezcla);
  // The price added after the window opened must be replaced by 4 without an error.
  dm.AddValor(premezcla, ids.Precio, Currency::FromInt(3));
  ui.Clear();
  ui.Inputs = {"4"};
  Run(f->acPx);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(dm.GetValor(premezcla, ids.Precio), Currency::FromInt(4));

  // A group without a price nutrient has no price to change.
  TfForAF* g = OpenWithoutPrice(ids.Iniciador);
  ASSERT_NE(g, nullptr);
  Select(*g->dbgI, n::Maiz);
  ui.Clear();
  ui.Inputs = {"9"};
  // acPx is disabled in this state, so the handler is called directly: it still asks nothing. No
  // Vals row is written under IdN 0, the price nutrient id of this group.
  g->acPxExecute();
  EXPECT_TRUE(Asked().isEmpty());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Vals WHERE IdN = 0"), 0);
}

TEST_F(FormulaCommands, FactorScalesEveryNutrientLimit) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  const auto ingredients = Limits(*f, true);
  // A minimum of 0 gives no factor.
  Select(*f->dbgN, n::Grasa);
  Run(f->acFactor);
  EXPECT_EQ(ui.Messages("warning").size(), 1);
  EXPECT_TRUE(Asked().isEmpty());

  // Energy 3000 becomes 6000: everything doubles; no maximum stays none.
  Select(*f->dbgN, n::Energia);
  ui.Clear();
  // Four answers in one prompt: non-numeric, a comma decimal with the separator hint, zero, then
  // 6000. Asked shows a single input line because the prompt asks again within one call.
  ui.Inputs = {"abc", "6000,5", "0", "6000"};
  Run(f->acFactor);
  EXPECT_EQ(ui.Messages("warning"),
            (QStringList{U("No es un valor numérico."),
                         U("No es un valor numérico. El separador decimal es el punto (.); si quiso decir 6000.5, "
                           "escríbalo así."),
                         U("Escriba un valor mayor que 0.")}));
  EXPECT_EQ(Asked(), QStringList{U("input: Factorizar / Ingrese el nuevo valor de la restricción de ") + U(n::Energia) +
                                 ": []"});
  EXPECT_EQ(ui.AmountPrompts, QStringList{U("Factorizar")});
  // Factor 6000 / 3000 = 2: the maximum 3100 becomes 6200, Calcio doubles, and Lisina with no
  // maximum keeps "-". Ingredient limits are not touched.
  EXPECT_EQ(Limit(*f, false, n::Energia), "6000.0000|6200.0000|1");
  EXPECT_EQ(Limit(*f, false, n::Calcio), "1.9000|2.1000|1");
  EXPECT_EQ(Limit(*f, false, n::Lisina), "2.5000|-|1");
  EXPECT_EQ(Limits(*f, true), ingredients);
  EXPECT_EQ(f->dbgN->Query().CellText(f->dbgN->Query().Current(), kColMin), "6000.0000");

  // Cancelled: nothing changes.
  const auto nutrients = Limits(*f, false);
  // nullopt cancels the prompt, so no limit changes.
  ui.Inputs = {std::nullopt};
  Run(f->acFactor);
  EXPECT_EQ(Limits(*f, false), nutrients);
}

// Every figure of the refusal is written with the user's separator, as it
// is typed back.
TEST_F(FormulaCommands, AFactorPastTheLimitsIsRefusedNamingTheLimitAndTheLargestValue) {
  // The comma is made the decimal separator for this scope, so numbers in messages are expected
  // with a comma.
  TSeparatorScope comma(',');
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  const auto nutrients = Limits(*f, false);
  // Energy 3000 to 900000000000000: its maximum 3100 would leave the range.
  Select(*f->dbgN, n::Energia);
  ui.Clear();
  // Factor 900000000000000 / 3000 = 300000000000; the maximum 3100 times that is 930000000000000,
  // which is refused, and no limit changes.
  ui.Inputs = {"900000000000000"};
  Run(f->acFactor);
  const QStringList errors = ui.Messages("error");
  ASSERT_EQ(errors.size(), 1) << ui.Log.join('\n').toStdString();
  for (const char* piece : {"Factorizar: el máximo 3100,0000 de «Energía Metabolizable»",
                            "El valor 900000000000000,0000 está fuera de rango",
                            "el mayor valor permitido para esta restricción es "})
    EXPECT_TRUE(errors[0].contains(U(piece))) << errors[0].toStdString();
  EXPECT_EQ(Limits(*f, false), nutrients);
  // The largest value named is taken.
  const QString largest = errors[0].section(U("es "), -1).chopped(1);
  // The comma sits five places from the end: the value is written with four decimals.
  EXPECT_EQ(largest.indexOf(','), largest.size() - 5) << largest.toStdString();
  ui.Clear();
  ui.Inputs = {largest};
  // Typing back the value named in the message must be accepted without an error.
  Run(f->acFactor);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // The factor is a double: at fifteen digits the minimum is the typed value
  // to within its last digits.
  const double minimum = QString::fromStdString(Limit(*f, false, n::Energia)).section('|', 0, 0).toDouble();
  const double typed = QString(largest).replace(',', '.').toDouble();
  // The tolerance is relative, 1e-12 of the typed value, since the double factor loses the last
  // digits at this size.
  EXPECT_NEAR(minimum, typed, typed * 1e-12);
}

// ShortfallNeed gives (min − result) / content × 100, rounded to four decimals, or nothing when
// there is no shortfall or the content is 0.
TEST(ShortfallNeed, PercentOfTheIngredientThatCoversTheShortfall) {
  struct Case {
    const char *min, *resul, *content;
    std::optional<const char*> need;
  };
  // For example, 26 − 17.4926 = 8.5074, and 8.5074 / 65 × 100 = 13.08830…, which becomes 13.0883.
  // The value 2/3 × 100 rounds up to 66.6667.
  const Case cases[] = {
      {"10", "8", "40", "5"},               // a shortfall of 2 from 40 per cent: 5 per cent
      {"26", "17.4926", "65", "13.0883"},   // rounded to four decimals
      {"1", "0", "3", "33.3333"},
      {"2", "0", "3", "66.6667"},
      {"10", "10", "40", std::nullopt},     // met
      {"10", "12", "40", std::nullopt},     // above: no shortfall
      {"5", "0", "0", std::nullopt},        // the ingredient lacks the nutrient
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.min) + " " + c.resul + " " + c.content);
    const auto need = ShortfallNeed(Currency::Parse(c.min), Currency::Parse(c.resul), Currency::Parse(c.content));
    // Checking presence first keeps the dereference below from touching an empty optional.
    ASSERT_EQ(need.has_value(), c.need.has_value());
    if (need) {
      EXPECT_EQ(*need, Currency::Parse(*c.need));
    }
  }
}

TEST_F(FormulaCommands, InspectMakesRoomForTheIngredientThatCoversAShortfall) {
  TfForAF* f = Solved(ids.Imposible);
  ASSERT_NE(f, nullptr);
  Select(*f->dbgN, n::Proteina);
  // Protein is solved at 17.4926 against a minimum of 26.
  ASSERT_EQ(f->dbgN->RowAt()->Resul, Currency::Parse("17.4926"));  // 8.5074 short of 26
  // Maize corn gluten switched off; soybean meal 48 stored without a maximum.
  dm.SeleccionarRI(f->R.tIdM, ids.Ins(n::Gluten));
  dm.Db().Execute("UPDATE temp.TRI SET \"Max\" = NULL WHERE IdF = ? AND IdI = ?", f->R.tIdM, ids.Ins(n::Soya48));
  Refrescar(f->dbgI->Query(), 0);
  struct Case {
    std::optional<QString> pick;
    const char* ingredient;
    std::string limit;
    bool changed;  // the grid moves to the ingredient
  };
  // Cases run in order on one window without solving again, so each sees the limits earlier cases
  // left. The need is 8.5074 / content × 100, so Pescado's maximum becomes 2 + 13.0883.
  const Case cases[] = {
      {U(n::Pescado), n::Pescado, "0.0000|15.0883|3", true},  // 2 + 8.5074 / 65: the maximum widened
      {U(n::Soya44), n::Soya44, "0.0000|19.3350|1", true},    // not in the formula: added up to the need
      {U(n::Gluten), n::Gluten, "0.0000|13.7216|1", true},    // switched on, from a result of 0
      {U(n::Soya48), n::Soya48, "0.0000|-|3", false},         // room enough under no maximum
      {std::nullopt, n::Maiz, "0.0000|100.0000|3", false},    // cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ingredient);
    picks.Log.clear();
    picks.Shortfalls = {c.pick};
    Run(f->acInsp);
    ASSERT_EQ(picks.Log.size(), 1);
    // The offered list starts with the richest ingredient, at 95.
    EXPECT_TRUE(picks.Log[0].startsWith(U("shortfall Insertar restricción: L-Lisina HCl 78%=95.0000, ")))
        << picks.Log[0].toStdString();
    EXPECT_EQ(Limit(*f, true, c.ingredient), c.limit);
    if (c.changed) {
      EXPECT_EQ(f->dbgI->RowAt()->Nombre, U(c.ingredient));
    }
  }
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
}

TEST_F(FormulaCommands, InspectIsOfferedOnlyBelowTheMinimum) {
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  // Fibre held under 1 per cent cannot be met: the solve leaves it too high.
  const std::int32_t fibra = ids.Nut(n::Fibra);
  // Fibra gets no minimum and a maximum of 1, so after solving it is above its limit rather than
  // short.
  dm.EditarRN(f->R.tIdM, fibra, Currency(), Currency::FromInt(1));
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  Select(*f->dbgN, n::Fibra);
  const TRestrictionRow row = *f->dbgN->RowAt();
  ASSERT_TRUE(VarArrayContains(f->Mix->NutSolError, fibra));
  ASSERT_EQ(row.Usar, 5);
  // A nutrient over its maximum does not enable acInsp.
  EXPECT_FALSE(EnabledCommands(*f).contains("acInsp"));
  picks.Log.clear();
  // Called directly: the handler still shows nothing.
  f->acInspExecute();
  EXPECT_TRUE(picks.Log.isEmpty());
  // Its editor offers the result as the new maximum.
  Run(f->acRNEdit);
  // Here the solved result is offered as the maximum, after an offered minimum of 0.
  EXPECT_EQ(picks.Log, QStringList{"edit nutrient Fibra Cruda [0.0000|1.0000] R 0|" + PlainAmountText(*row.Resul)});
}

// A minimum above every ingredient's content: no ingredient can make up the
// shortfall, the picker has nothing to offer, and the user is told why.
TEST_F(FormulaCommands, InspectSaysWhyWhenNoIngredientIsRichEnough) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  const std::int32_t proteina = ids.Nut(n::Proteina);
  // Sets a minimum of 96, above the 95 of the richest ingredient, so no ingredient can cover the
  // shortfall.
  dm.EditarRN(f->R.tIdM, proteina, Currency::FromInt(96), Currency());  // the richest holds 95
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  Select(*f->dbgN, n::Proteina);
  ASSERT_TRUE(VarArrayContains(f->Mix->NutSolError, proteina));
  const std::string before = Limit(*f, true, n::Maiz);
  ClearAsked();
  Run(f->acInsp);
  // The picker is never shown; a warning explains why instead.
  EXPECT_TRUE(picks.Log.isEmpty()) << picks.Log.join('\n').toStdString();
  EXPECT_EQ(ui.Messages("warning"),
            QStringList{U("Ningún insumo contiene al menos 96.0000 de ") + U(n::Proteina) +
                        U(", el mínimo de la fórmula: ninguno puede cubrir lo que falta. Baje el mínimo de ") +
                        U(n::Proteina) + U(", o agregue en la ventana de insumos un insumo con más ") +
                        U(n::Proteina) + U(".")});
  EXPECT_EQ(Limit(*f, true, n::Maiz), before);
}

TEST_F(FormulaCommands, CopyingTheListsOfAnotherFormulaReplacesThemAndMarksTheCatalogue) {
  // Sorghum and sodium, both in the grower, leave the group's catalogue.
  const std::int32_t sorgo = ids.Ins(n::Sorgo);
  const std::int32_t sodio = ids.Nut(n::Sodio);
  // Sorgo and Sodio leave the group's catalogue but stay in the grower formula that is copied
  // below.
  dm.Db().Execute("DELETE FROM EI WHERE IdG = ? AND IdI = ?", ids.Grupo, sorgo);
  dm.Db().Execute("DELETE FROM EN WHERE IdG = ? AND IdN = ?", ids.Grupo, sodio);
  TfForAF* grower = OpenFormula(ids.Crecimiento);
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(grower, nullptr);
  ASSERT_NE(f, nullptr);
  // Before the copy, Imposible does not flag Sorgo as missing from the catalogue.
  EXPECT_FALSE(VarArrayContains(f->InsCatError, sorgo));

  // Cancelled: nothing changes.
  const auto before = Limits(*f, true);
  // nullopt cancels the formula picker.
  picks.Formulas = {std::nullopt};
  Run(f->acCopyRI);
  EXPECT_EQ(Limits(*f, true), before);

  for (auto [ins, action, grid] : {std::tuple{true, f->acCopyRI, f->dbgI}, {false, f->acCopyRN, f->dbgN}}) {
    SCOPED_TRACE(ins ? "ingredients" : "nutrients");
    picks.Log.clear();
    // Picks the grower formula by name; the first field is left empty.
    picks.Formulas = {TScriptedPicks::TFormulaAnswer{"", U(n::Crecimiento)}};
    Run(action);
    ASSERT_EQ(picks.Log.size(), 1);
    EXPECT_TRUE(picks.Log[0].startsWith(U(ins ? "formula Agregar restricciones de insumo [Pollos de engorde]: "
                                               : "formula Agregar restricciones de nutriente [Pollos de engorde]: ")));
    // The copy replaces the list: it ends up equal to the grower's list, with no old rows left.
    EXPECT_EQ(Limits(*f, ins), Limits(*grower, ins));
    EXPECT_EQ(grid->Query().RecordCount(), static_cast<int>(Limits(*grower, ins).size()));
  }
  // The copied rows that are not in the catalogue are now flagged.
  EXPECT_TRUE(VarArrayContains(f->InsCatError, sorgo));
  EXPECT_TRUE(VarArrayContains(f->NutCatError, sodio));
}

TEST_F(FormulaCommands, SaveAsIngredientKeepsTheSolvedContent) {
  TfForAF* f = Solved(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  ui.Inputs = {"Iniciador como insumo"};
  // The prompt offers the formula's name as the default.
  Run(f->acSavIns);
  EXPECT_EQ(Asked(), QStringList{U("input: Guardar como insumo / Ingrese el nombre del nuevo insumo: [") +
                                 U(n::Iniciador) + "]"});
  const std::int32_t insumo = dm.GetIdInsumo("Iniciador como insumo");
  // GetIdInsumo gives 0 for a name with no ingredient.
  ASSERT_NE(insumo, 0);
  // Each of the group's nutrients: the amounts times the contents.
  db::Statement nuts = dm.NewQuery("SELECT IdN FROM EN WHERE IdG = ?");
  nuts.Bind(1, ids.Grupo);
  int checked = 0;
  while (nuts.Step()) {
    const std::int32_t nut = nuts.ColumnInt(0);
    // The expected value is the sum of result × content / 100. Slack grows by half a unit of the
    // fourth decimal per ingredient, scaled by the content, because the amounts are rounded.
    double expected = 0, slack = 1e-4;
    for (const auto& r : TFormulaQueries(dm, f->R.tIdM, f->R.Precio).Ingredients()) {
      if (r.Usar == 0 || !r.Resul) continue;
      const double content = dm.GetValor(r.IdI, nut).ToDouble();
      expected += r.Resul->ToDouble() * content / 100;
      slack += 0.00005 * content / 100;  // the amounts shown are rounded
    }
    SCOPED_TRACE(nut);
    EXPECT_NEAR(dm.GetValor(insumo, nut).ToDouble(), expected, slack);
    ++checked;
  }
  // Every stored value of the new ingredient is one of the group's nutrients.
  EXPECT_EQ(checked, Count("SELECT COUNT(*) FROM Vals WHERE IdI = " + std::to_string(insumo)));
  // The starter's protein minimum is 21.5, so the content must be close to it.
  EXPECT_GT(dm.GetValor(insumo, ids.Nut(n::Proteina)).ToDouble(), 21.49);
}

TEST_F(FormulaCommands, SaveAsIngredientOffersANameThatFitsAndLeavesNothingHalfDone) {
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  const QString forty = "Crecimiento pollos 22-42 dias, lote 0001";
  // A 40-character name, so the default name is cut.
  ASSERT_EQ(forty.size(), 40);
  f->DBEdit1->setText(forty);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  ui.Clear();
  ui.Inputs = {std::nullopt};
  Run(f->acSavIns);
  // The offered name is the first 35 characters.
  EXPECT_EQ(Asked(), QStringList{"input: Guardar como insumo / Ingrese el nombre del nuevo insumo: [" +
                                 forty.left(35) + "]"});

  // A name an ingredient holds is refused by the prompt, which asks again.
  ui.Clear();
  // Maize's name is refused and asked again; the following nullopt cancels.
  ui.Inputs = {U(n::Maiz), std::nullopt};
  Run(f->acSavIns);
  EXPECT_EQ(ui.Messages("warning"), QStringList{U("Ya existe un insumo llamado «Maíz amarillo». Escriba otro nombre.")})
      << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();

  // The values cannot be written: the new ingredient goes too.
  const std::int64_t ingredients = Count("SELECT COUNT(*) FROM Ins");
  // The trigger aborts every insert into Vals, so writing the values fails.
  dm.Db().Execute("CREATE TEMP TRIGGER no_values BEFORE INSERT ON main.Vals BEGIN SELECT RAISE(ABORT, 'no'); END");
  ui.Clear();
  ui.Inputs = {"Crecimiento como insumo"};
  Run(f->acSavIns);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  // The failed save leaves no new ingredient behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Ins"), ingredients);
  EXPECT_EQ(dm.GetIdInsumo("Crecimiento como insumo"), 0);
}

TEST_F(FormulaCommands, CreateMixKeepsTheResultsAndOpensTheMixWindow) {
  UseFakeMixWindow();
  TfForAF* f = Solved(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // The mix window starts from a posted event, so events are processed before checking.
  Run(f->acSavMM);
  ProcessEvents();
  const std::int64_t mix = LastId("Mezclas");
  // MezclaData.IdM points at the new mix.
  EXPECT_EQ(MezclaData.IdM, mix);
  EXPECT_TRUE(formLog.contains(QString("start mezcla %1").arg(mix))) << formLog.join('\n').toStdString();
  db::Statement name = dm.NewQuery("SELECT Nombre, IdG FROM Mezclas WHERE Id = ?");
  name.Bind(1, mix);
  ASSERT_TRUE(name.Step());
  EXPECT_EQ(name.ColumnText(0), n::Iniciador);
  EXPECT_EQ(name.ColumnInt(1), ids.Grupo);
  // One item per ingredient the solve used, with its amount.
  std::vector<std::string> expected;
  // Only ingredients with a positive result become items, as "IdI|amount" strings sorted for
  // comparison.
  for (const auto& r : TFormulaQueries(dm, f->R.tIdM, f->R.Precio).Ingredients())
    if (r.Resul && r.Resul->Raw() > 0) expected.push_back(std::to_string(r.IdI) + "|" + r.Resul->ToString());
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> items;
  db::Statement rows = dm.NewQuery("SELECT IdI, Valor FROM MIns WHERE IdM = ?");
  rows.Bind(1, mix);
  while (rows.Step())
    items.push_back(std::to_string(rows.ColumnInt(0)) + "|" + Currency::FromRaw(rows.ColumnInt64(1)).ToString());
  std::sort(items.begin(), items.end());
  EXPECT_FALSE(items.empty());
  EXPECT_EQ(items, expected);
}

TEST_F(FormulaCommands, CreateMixCutsALongNameAndNeedsTheMixWindow) {
  UseFakeMixWindow();
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  const QString forty = "Crecimiento pollos 22-42 dias, lote 0001";
  f->DBEdit1->setText(forty);
  // btPost stores the long name before the mix is made.
  f->btPost->click();
  Run(f->acSavMM);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  db::Statement name = dm.NewQuery("SELECT Nombre FROM Mezclas WHERE Id = ?");
  name.Bind(1, LastId("Mezclas"));
  ASSERT_TRUE(name.Step());
  // The mix name is cut to 30 characters.
  EXPECT_EQ(U(name.ColumnText(0)), forty.left(30));

  // Without a mix window no mix is made.
  actions.FormType[kFormMix] = {};
  const std::int64_t mixes = Count("SELECT COUNT(*) FROM Mezclas");
  EXPECT_FALSE(EnabledCommands(*f).contains("acSavMM"));
  f->acSavMMExecute();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Mezclas"), mixes);
}

}  // namespace
}  // namespace vorl::testing
