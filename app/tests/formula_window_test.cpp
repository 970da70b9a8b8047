// The formula window on the sample database: opening, the solve (F9) on a
// feasible and an infeasible formula, status colours as drawn, the cost
// difference, closing with and without saving, a failed solve, and two
// windows on one formula.
#include <QColor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <csignal>
#include <map>
#include <set>

#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/termination_request.h"
#include "formula_queries.h"
#include "helpers.h"
#include "widgets/restriction_grid.h"
#include "widgets/sql_table_model.h"
#include "tdm_kfx.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

// Adds helpers to the windows fixture for reading a window's working copy, its grids' statuses and
// painted colours, and whether a form's subwindow is gone; each test opens formulas with
// OpenFormula and solves them with PressF9.
class FormulaWindow : public TWindowsFixture {
protected:
  // The working copy's row of window `f`.
  TFormulaRow WorkingRow(const TfFor& f) { return *TFormulaQueries(dm, f.R.tIdM, f.R.Precio).Formula(); }
  // Collects Status(r) for every record of the grid's query, in row order, so a test can check all
  // statuses at once.
  std::vector<std::int32_t> Statuses(TRestrictionGrid& g) {
    std::vector<std::int32_t> s;
    for (int r = 0; r < g.Query().RecordCount(); ++r) s.push_back(g.Status(r));
    return s;
  }
  // The colour the grid paints behind the text of a cell.
  QColor CellBackground(TRestrictionGrid& g, int row, int column) {
    // The selected (current) row is drawn in the selection colour, and the
    // grid keeps its current row selected: drawn for once without a selection.
    QItemSelectionModel none(g.model());
    QItemSelectionModel* kept = g.selectionModel();
    // An empty selection model makes the grab show the cell's own background and not the selection
    // colour of the current row; the kept model goes back right after the grab, so the grid's
    // selection is the same afterwards.
    g.setSelectionModel(&none);
    // Scrolls first so the cell lies inside the viewport that is grabbed; the visualRect below is
    // taken after the scroll, so its coordinates match the image.
    g.scrollTo(g.model()->index(row, column));
    const QImage shot = g.viewport()->grab().toImage();
    g.setSelectionModel(kept);
    const QRect r = g.visualRect(g.model()->index(row, column));
    // Samples 4 pixels in from the cell's left edge at mid-height, a point near the edge, so it
    // reads the background the grid painted for that cell.
    return shot.pixelColor(r.left() + 4, r.center().y());
  }
  // Events are processed first because a subwindow's close can finish in the event loop; the form
  // pointer is only compared, never used, so a deleted form is fine here.
  bool Closed(QWidget* form) {
    ProcessEvents();
    for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
      if (s->widget() == form) return false;
    return true;
  }
};

// A window that has just opened shows no results: the result columns, the difference and the
// previous cost are hidden, and the reports need a solve.
TEST_F(FormulaWindow, OpensWithResultsHiddenAndReportCommandsOff) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula ") + QString::fromUtf8(fixtures::names::Iniciador));
  EXPECT_EQ(f->lbG->text(), QString::fromUtf8(fixtures::names::Grupo));
  EXPECT_EQ(f->R.IdM, ids.Iniciador);
  // The working copy has its own id, which WorkingRow and the other tests use to read what the
  // window wrote.
  EXPECT_NE(f->R.tIdM, 0);
  // The sample's price nutrient has no unit: no empty brackets.
  EXPECT_EQ(f->lbCosto->text(), "Costo:");
  EXPECT_FALSE(f->dbgI->ResultColumnShown());
  EXPECT_FALSE(f->dbgN->ResultColumnShown());
  EXPECT_TRUE(f->txtDif->isHidden());
  EXPECT_TRUE(f->edCA->isHidden());
  // Action states are refreshed by the updater, so it runs before each check of isEnabled.
  TActionUpdater::Instance().UpdateAll();
  for (QAction* a : {f->acRep_Sol, f->acRep_Sens, f->acAporte, f->acBatch, f->acSavIns}) {
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_FALSE(a->isEnabled());
  }
  EXPECT_TRUE(f->acMC->isEnabled());
  // On a writable file, saving on close is ticked and can be unticked; the read-only fixture
  // expects the reverse.
  EXPECT_TRUE(f->SaveClose->isChecked());
  EXPECT_TRUE(f->SaveClose->isEnabled());
  // Colours of the stored solve are cleared: every status is 0 or 1.
  for (auto* g : {f->dbgI, f->dbgN})
    for (std::int32_t s : Statuses(*g)) EXPECT_LE(s, 1);
  // The window's menu stands in the main menu while it is active.
  bool merged = false;
  // Only the menu's title text is compared, so a renamed menu fails here even if the window still
  // merges it.
  for (QAction* a : main->menuBar()->actions()) merged |= a->text() == QString::fromUtf8("&Fórmula");
  EXPECT_TRUE(merged);
}

TEST_F(FormulaWindow, F9SolvesShowsCostsAndSortsByResult) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  EXPECT_TRUE(f->Solved());
  // The "beep" entry marks a feasible solve; the infeasible test checks that it is absent.
  EXPECT_TRUE(ui.Log.contains("beep")) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(ui.Messages("warning").isEmpty());
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Messages("error").join('\n').toStdString();

  // The working copy carries the new cost and date; the header shows them.
  const TFormulaRow row = WorkingRow(*f);
  EXPECT_GT(row.Valor.Raw(), 0);
  ASSERT_TRUE(row.Fecha.has_value());
  EXPECT_EQ(f->edCosto->text().toStdString(), row.Valor.ToString());
  EXPECT_FALSE(f->txtDif->isHidden());
  EXPECT_FALSE(f->edCA->isHidden());
  // The same limits as the stored solve: the cost did not change.
  EXPECT_EQ(row.Valor, row.ValorPrev);
  EXPECT_EQ(f->txtDif->text(), "0.0000 (0.00%)");
  EXPECT_EQ(f->txtDif->palette().color(QPalette::WindowText), QColor(Qt::black));

  // Largest amount first, with the result title in bold.
  EXPECT_TRUE(f->dbgI->ResultColumnShown());
  EXPECT_TRUE(f->dbgN->ResultColumnShown());
  EXPECT_EQ(f->dbgI->SortOrder(), 9);
  EXPECT_TRUE(f->dbgI->Query().headerData(kColResul, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  auto& q = f->dbgI->Query();
  // Resul is read as a raw 64-bit field; a row whose value is not an integer counts as 0, so
  // unused rows must come last.
  const int resul = q.FieldIndex("Resul");
  // Starting at INT64_MAX lets the first row pass, and every later row must be no larger than the
  // one before it.
  std::int64_t previous = INT64_MAX;
  for (int r = 0; r < q.RecordCount(); ++r) {
    const auto* v = std::get_if<std::int64_t>(&q.Field(r, resul));
    const std::int64_t amount = v ? *v : 0;
    EXPECT_LE(amount, previous) << "row " << r;
    previous = amount;
  }
  TActionUpdater::Instance().UpdateAll();
  for (QAction* a : {f->acRep_Sol, f->acRep_Sens, f->acAporte, f->acBatch, f->acSavIns}) {
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_TRUE(a->isEnabled());
  }

  // Dearer maize makes the next solve dearer: red, with the percentage.
  const std::int32_t maiz = ids.Ins(fixtures::names::Maiz);
  // Doubling maize's price makes the next solve dearer, provided maize is in the mix.
  dm.CambiarValor(maiz, ids.Precio, Currency::FromInt(2) * dm.GetValor(maiz, ids.Precio));
  ui.Clear();
  PressF9(*f);
  const TFormulaRow dearer = WorkingRow(*f);
  EXPECT_GT(dearer.Valor, dearer.ValorPrev);
  // The window's text must equal what CostDifference gives for the same pair; the CostDifference
  // test checks the format itself.
  EXPECT_EQ(f->txtDif->text(), CostDifference(dearer.Valor, dearer.ValorPrev).Text);
  EXPECT_TRUE(f->txtDif->text().endsWith("%)"));
  EXPECT_EQ(f->txtDif->palette().color(QPalette::WindowText), QColor(Qt::red));
}

// A file another tool wrote with a real and a text where amounts belong: the
// grid shows those cells empty, never at another scale, and F9 says in
// Spanish which item, table and column hold each, solving nothing.
TEST_F(FormulaWindow, ValuesThatAreNotAmountsShowEmptyAndF9NamesThem) {
  const std::int32_t maiz = ids.Ins(fixtures::names::Maiz);
  // Raw SQL stores values that the program's own setters would not write: a real in RIns.Min and
  // the text 'x' as maize's price in Vals.
  dm.Db().Execute("UPDATE RIns SET \"Min\" = 9.5 WHERE IdF = ? AND IdI = ?", ids.Iniciador, maiz);
  // The price is read before it is spoiled, so the loop below can write it back.
  const Currency price = dm.GetValor(maiz, ids.Precio);
  dm.Db().Execute("UPDATE Vals SET Valor = 'x' WHERE IdI = ? AND IdN = ?", maiz, ids.Precio);
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  auto& q = f->dbgI->Query();
  int row = -1;
  for (int r = 0; r < q.RecordCount(); ++r)
    if (q.CellText(r, kColNombre) == QString::fromUtf8(fixtures::names::Maiz)) row = r;
  ASSERT_GE(row, 0);
  // Neither bad value is shown at another scale; both cells are empty.
  EXPECT_EQ(q.data(q.index(row, kColMin), Qt::DisplayRole).toString(), QString());
  EXPECT_EQ(q.data(q.index(row, kColPrecioUnidad), Qt::DisplayRole).toString(), QString());

  // The steps depend on F9 naming the price before the minimum: once the price is written back,
  // only the minimum is left to report.
  const struct {
    const char* what;
    std::vector<const char*> said;
  } steps[] = {{"the price", {"El precio de «Maíz amarillo» no es un importe", "la tabla Vals", "columna Valor", "«x»"}},
               {"the minimum",
                {"La restricción mínima de «Maíz amarillo» no es un importe", "la tabla RIns", "columna Min",
                 "«9.5»"}}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ui.Clear();
    PressF9(*f);
    EXPECT_FALSE(f->Solved());
    // Each F9 gives exactly one error box, which names one bad value, and solves nothing.
    ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
    const QString said = ui.Messages("error").value(0);
    for (const char* part : step.said) EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << said.toStdString();
    // The price written again from the program; the minimum is next.
    dm.CambiarValor(maiz, ids.Precio, price);
  }
}

// The cost of the last solve (and the consumption it carries) stored by
// another tool as no amount: the formula opens with that cost empty, not 0, and after F9 the previous cost
// and the difference stay empty.
TEST_F(FormulaWindow, AStoredCostThatIsNotAnAmountIsNotShown) {
  // Valor is stored as a real and Consumo as text, neither of them an amount the program wrote.
  dm.Db().Execute("UPDATE Formulas SET Valor = 12.5, Consumo = 'x' WHERE Id = ?", ids.Iniciador);
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(f->edCosto->text(), QString());
  PressF9(*f);
  EXPECT_TRUE(f->Solved());
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // After the solve, the cost shown is the new one, while the previous cost and the difference
  // stay empty because the stored cost was no amount.
  EXPECT_EQ(f->edCosto->text().toStdString(), WorkingRow(*f).Valor.ToString());
  EXPECT_EQ(f->edCA->text(), QString());
  EXPECT_EQ(f->txtDif->text(), QString());
}

// An infeasible formula still counts as solved, with a mix, but gives one "Solución Alterna:"
// warning in place of the beep.
TEST_F(FormulaWindow, F9OnAnInfeasibleFormulaWarnsAndColoursTheLimits) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  const QStringList warnings = ui.Messages("warning");
  ASSERT_EQ(warnings.size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(warnings[0].startsWith(QString::fromUtf8("Solución Alterna:"))) << warnings[0].toStdString();
  EXPECT_FALSE(ui.Log.contains("beep"));
  EXPECT_TRUE(f->Solved());
  ASSERT_NE(f->Mix, nullptr);
}

TEST_F(FormulaWindow, LimitsAreColouredByTheStatusOfTheSolve) {
  struct Case {
    std::int32_t formula;
    std::set<std::int32_t> mustSee;  // statuses the formula's solve shows
  };
  // The infeasible starter has violated and binding limits, the grower met
  // equalities (calcium and the premix).
  for (const Case& c : {Case{ids.Imposible, {4, 7, 8}}, Case{ids.Crecimiento, {7, 8, 9}}}) {
    SCOPED_TRACE(c.formula);
    TfForAF* f = OpenFormula(c.formula);
    ASSERT_NE(f, nullptr);
    PressF9(*f);
    ASSERT_TRUE(f->Solved());
    // Sample the painted cells: red where a limit is violated, yellow where
    // it binds, the row's own shade elsewhere.
    std::set<std::int32_t> seen;
    for (TRestrictionGrid* g : {f->dbgI, f->dbgN}) {
      for (int r = 0; r < g->Query().RecordCount(); ++r) {
        const std::int32_t s = g->Status(r);
        seen.insert(s);
        SCOPED_TRACE(g->objectName().toStdString() + " row " + std::to_string(r) + " status " + std::to_string(s));
        // Row 0 and every other even row get kOddRowColour, and the rest get the palette's base
        // colour.
        const QColor shade = (r % 2 == 0) ? kOddRowColour : g->palette().color(QPalette::Base);
        const QColor min = CellBackground(*g, r, kColMin);
        const QColor max = CellBackground(*g, r, kColMax);
        // Minimum cell: red for status 4 or 6, yellow for 7 or 9; maximum cell: red for 5 or 6,
        // yellow for 8 or 9. Status 9 thus paints both limits yellow, and status 6 paints both
        // red.
        EXPECT_EQ(min, (s == 4 || s == 6) ? kViolatedColour : (s == 7 || s == 9) ? kBindingColour : shade);
        EXPECT_EQ(max, (s == 5 || s == 6) ? kViolatedColour : (s == 8 || s == 9) ? kBindingColour : shade);
        const QVariant resultColour = g->Query().data(g->Query().index(r, kColResul), Qt::ForegroundRole);
        // The result text is checked only for violated rows (red) and for status 0 (the unused
        // colour); other statuses may take any colour.
        if (s == 4 || s == 5 || s == 6) {
          EXPECT_EQ(resultColour.value<QColor>(), kViolatedColour);
        }
        if (s == 0) {
          EXPECT_EQ(resultColour.value<QColor>(), kUnusedTextColour);
        }
      }
    }
    // count is 0 when a status never appeared in either grid.
    for (std::int32_t s : c.mustSee) EXPECT_TRUE(seen.count(s)) << "status " << s;
  }
}

TEST_F(FormulaWindow, AfterF9BothGridsShowTheWorkingCopysStatusesAndResults) {
  for (std::int32_t formula : {ids.Iniciador, ids.Imposible}) {
    SCOPED_TRACE(formula);
    TfForAF* f = OpenFormula(formula);
    ASSERT_NE(f, nullptr);
    PressF9(*f);
    ASSERT_TRUE(f->Solved());
    const TFormulaQueries rows(dm, f->R.tIdM, f->R.Precio);
    // Index 0 holds the ingredients by IdI and index 1 the nutrients by IdN; g->Tag() picks the
    // map, so the tags of dbgI and dbgN must be 0 and 1 in that order.
    std::map<std::int32_t, std::pair<std::int32_t, std::optional<Currency>>> stored[2];
    for (const auto& r : rows.Ingredients()) stored[0][r.IdI] = {r.Usar, r.Resul};
    for (const auto& r : rows.Nutrients()) stored[1][r.IdN] = {r.Usar, r.Resul};
    for (TRestrictionGrid* g : {f->dbgI, f->dbgN}) {
      auto& expected = stored[g->Tag()];
      // Equal counts mean that no row is missing from the grid and none is extra, so the lookups
      // below never add empty entries.
      ASSERT_EQ(g->Query().RecordCount(), static_cast<int>(expected.size()));
      bool solvedRows = false;
      for (int r = 0; r < g->Query().RecordCount(); ++r) {
        const TRestrictionRow row = *g->RowAt(r);
        SCOPED_TRACE(row.Nombre.toStdString());
        EXPECT_EQ(row.Usar, expected[row.Id].first);
        EXPECT_EQ(row.Resul, expected[row.Id].second);
        // At least one row with Usar of 2 or more in each grid shows that the solve wrote results,
        // and the grids do not merely show copies of the unsolved rows.
        solvedRows |= row.Usar >= 2;
      }
      EXPECT_TRUE(solvedRows) << g->objectName().toStdString();
    }
  }
}

TEST_F(FormulaWindow, F9TakesTheNameTypedInTheBox) {
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  f->DBEdit1->setText("Crecimiento corregido");
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  EXPECT_EQ(WorkingRow(*f).Nombre, "Crecimiento corregido");
  EXPECT_EQ(f->DBEdit1->text(), "Crecimiento corregido");
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula Crecimiento corregido"));
  // btPost turns off once the typed name is taken, since nothing is left to post.
  EXPECT_FALSE(f->btPost->isEnabled());
  // A name that cannot be taken is dropped on Abort; the solve goes on.
  f->DBEdit1->setText("   ");
  ui.Clear();
  ui.Answers = {TModalResult::Abort};
  PressF9(*f);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(f->DBEdit1->text(), "Crecimiento corregido");
  EXPECT_TRUE(f->Solved());
}

TEST(CostDifference, TextAndColourOfTheChange) {
  struct Case {
    const char* valor;
    const char* previo;
    char separator;
    const char* text;
    int sign;
  };
  // 41.5726 minus 40.3226 is 1.25, shown as "1.2500", and 1.25 / 40.3226 is about 3.10%; with a
  // previous cost of 0 only the amount is shown, as typed, with no percentage.
  const Case cases[] = {
      {"12.5", "0", '.', "12.5", 1},                  // no previous cost: plain amount
      {"0", "0", '.', "0", 0},
      {"41.5726", "40.3226", '.', "1.2500 (3.10%)", 1},  // dearer
      {"48", "50", '.', "-2.0000 (-4.00%)", -1},        // cheaper
      {"40", "40", '.', "0.0000 (0.00%)", 0},           // equal
      {"41.5726", "40.3226", ',', "1,2500 (3,10%)", 1},
      {"7.25", "0", ',', "7,25", 1},
  };
  // The separator is a global setting, so it is saved here and put back after the loop; the ','
  // cases show it applies to the amount and to the percentage.
  const char saved = FormatSettings.DecimalSeparator;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.valor) + " against " + c.previo);
    FormatSettings.DecimalSeparator = c.separator;
    const TCostDifference d = CostDifference(Currency::Parse(c.valor), Currency::Parse(c.previo));
    EXPECT_EQ(d.Text.toStdString(), c.text);
    EXPECT_EQ(d.Sign, c.sign);
  }
  FormatSettings.DecimalSeparator = saved;
}

TEST_F(FormulaWindow, ClickingTheTickSwitchesARestrictionOffAndOn) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  auto& q = f->dbgI->Query();
  const int row = 0;
  const std::int32_t before = f->dbgI->Status(row);
  // The row's key is kept because a click may reload or reorder the query; LocateKey makes that
  // row current again before it is read.
  const auto id = f->dbgI->ItemId(row);
  const QRect cell = f->dbgI->visualRect(q.index(row, kColUsar));
  QTest::mouseClick(f->dbgI->viewport(), Qt::LeftButton, {}, cell.center());
  ProcessEvents();
  ASSERT_TRUE(q.LocateKey(*id));
  // A fresh window has statuses of 0 or 1 only, so one click flips between them.
  EXPECT_EQ(f->dbgI->Status(q.Current()), before == 0 ? 1 : 0);
  // The second click uses the current row's rectangle, since the row may have moved after the
  // first click.
  QTest::mouseClick(f->dbgI->viewport(), Qt::LeftButton, {},
                    f->dbgI->visualRect(q.index(q.Current(), kColUsar)).center());
  ProcessEvents();
  ASSERT_TRUE(q.LocateKey(*id));
  EXPECT_EQ(f->dbgI->Status(q.Current()), before == 0 ? 0 : 1);
}

TEST_F(FormulaWindow, ClosingSavesOnlyWhenTicked) {
  // Ticked: a name typed but never accepted is saved too.
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  // The name is typed but never posted with btPost; closing while ticked still saves it.
  f->DBEdit1->setText("Crecimiento nuevo");
  const Currency cost = WorkingRow(*f).Valor;
  SubOf(f)->close();
  EXPECT_TRUE(Closed(f));
  EXPECT_EQ(FormulaName(ids.Crecimiento), "Crecimiento nuevo");
  EXPECT_EQ(FormulaValue(ids.Crecimiento, "Valor"), cost.Raw());
  // The groups list shows it once the window is gone.
  EXPECT_TRUE(Groups()->queF->LocateKey(ids.Crecimiento));
  EXPECT_EQ(Groups()->queF->CellText(Groups()->queF->Current(), 0), "Crecimiento nuevo");

  // Unticked: nothing is written.
  f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  // Triggering the checked action unticks it, and its caption turns to "No Guardar".
  f->SaveClose->trigger();
  EXPECT_FALSE(f->SaveClose->isChecked());
  EXPECT_EQ(f->SaveClose->iconText(), "No Guardar");
  f->DBEdit1->setText("Otro nombre");
  // Posting changes only the window's title; with saving unticked, closing writes nothing, so the
  // stored name stays the one saved in the first part.
  f->btPost->click();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula Otro nombre"));
  SubOf(f)->close();
  EXPECT_TRUE(Closed(f));
  EXPECT_EQ(FormulaName(ids.Crecimiento), "Crecimiento nuevo");
  EXPECT_TRUE(ui.Messages("error").isEmpty());
}

TEST_F(FormulaWindow, AFailedSaveKeepsTheWindowOpen) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  // The stored formula goes away while its window is open.
  dm.EliminaFormula(ids.Imposible);
  SubOf(f)->close();
  EXPECT_FALSE(Closed(f));
  ASSERT_EQ(ui.Messages("error").size(), 1);
  EXPECT_TRUE(ui.Messages("error")[0].contains(QString::fromUtf8("ya no existe")));
  // Unticked, it closes.
  f->SaveClose->trigger();
  SubOf(f)->close();
  EXPECT_TRUE(Closed(f));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Formulas WHERE Id = " + std::to_string(ids.Imposible)), 0);
}

// A request to end while a window's save fails: the failure is shown, the
// window stays, and the user learns that the program did not end.
TEST_F(FormulaWindow, AnEndRequestWhoseSaveFailsSaysTheProgramGoesOn) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // With query_only set, every write fails, so the closing window's save fails.
  dm.Db().Exec("PRAGMA query_only = 1");  // every write fails from here
  TTerminationRequest request;
  // The closer closes the main window, which asks each open window to save before it ends.
  request.SetCloser([&] { return main->close(); });
  ::raise(SIGTERM);
  QElapsedTimer waited;
  waited.start();
  while (ui.Messages("warning").isEmpty() && waited.elapsed() < 10000) QCoreApplication::processEvents();
  // Writes are allowed again before the assertions, so a failed ASSERT does not leave the database
  // read-only for the fixture's teardown.
  dm.Db().Exec("PRAGMA query_only = 0");
  ASSERT_EQ(ui.Messages("error").size(), 1);
  EXPECT_TRUE(ui.Messages("error")[0].startsWith("El archivo de la base de datos es de solo lectura"));
  EXPECT_EQ(ui.Messages("warning"),
            QStringList{"El programa no terminó porque no se pudieron guardar los cambios de una ventana, que "
                        "sigue abierta. Corrija lo que dice su mensaje (o desmarque el guardado) y vuelva a "
                        "cerrar el programa."});
  EXPECT_FALSE(Closed(f));
  // The request is not left ending after a close that failed.
  EXPECT_FALSE(request.Ending());
}

TEST_F(FormulaWindow, AFailedSolveLeavesNoEngineObjectAndNoReports) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  // Every ingredient switched off: the engine refuses the formula.
  auto& q = f->dbgI->Query();
  // Toggles every row whose status is not 0 in the working copy, so no ingredient is in use for
  // the next F9.
  for (int r = 0; r < q.RecordCount(); ++r)
    if (f->dbgI->Status(r) != 0) dm.SeleccionarRI(f->R.tIdM, *f->dbgI->ItemId(r));
  ui.Clear();
  PressF9(*f);
  ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_FALSE(f->Solved());
  // A failed solve leaves no mix, hides the result column, and turns the reports off again even
  // though the earlier solve had enabled them.
  EXPECT_EQ(f->Mix, nullptr);
  EXPECT_FALSE(f->dbgI->ResultColumnShown());
  TActionUpdater::Instance().UpdateAll();
  for (QAction* a : {f->acRep_Sol, f->acRep_Sens, f->acAporte, f->acBatch, f->acSavIns}) {
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_FALSE(a->isEnabled());
  }
}

// The stored results and cost come from one solve: closing a window whose
// copy was never solved (or whose solve failed) keeps both as stored, while
// the limits edited in it are saved.
TEST_F(FormulaWindow, ClosingWithoutASolveKeepsTheStoredResultsWithTheirCost) {
  const std::int32_t maiz = ids.Ins(fixtures::names::Maiz), fibra = ids.Nut(fixtures::names::Fibra);
  // Joins quote() of the formula's date and costs and of each RIns and RNut row's Resul and Usar,
  // sorted by id; quote keeps NULL, text and numbers apart, so any change to one of them changes
  // the string.
  const auto stored = [&] {
    std::string text;
    for (const std::string sql :
         {"SELECT quote(Fecha) || quote(Valor) || quote(ValorPrev) FROM Formulas WHERE Id = ?1",
          "SELECT IdI || ':' || quote(Resul) || quote(Usar) FROM RIns WHERE IdF = ?1 ORDER BY IdI",
          "SELECT IdN || ':' || quote(Resul) || quote(Usar) FROM RNut WHERE IdF = ?1 ORDER BY IdN"}) {
      db::Statement st = dm.NewQuery(sql);
      st.Bind(1, ids.Iniciador);
      while (st.Step()) text += st.ColumnText(0) + ";";
    }
    return text;
  };
  // Preconditions: the stored solve has nutrient results and a positive cost, so keeping them is
  // something the test can see.
  ASSERT_GT(Count("SELECT COUNT(*) FROM RNut WHERE Resul > 0 AND IdF = " + std::to_string(ids.Iniciador)), 0);
  ASSERT_GT(FormulaValue(ids.Iniciador, "Valor").value_or(0), 0);
  for (bool solve : {false, true}) {
    SCOPED_TRACE(solve ? "a failed solve" : "no solve");
    // A maximum another tool stored as text: F9 names it and solves nothing.
    dm.Db().Execute("UPDATE RIns SET \"Max\" = 'abc' WHERE IdF = ? AND IdI = ?", ids.Iniciador, maiz);
    const std::string before = stored();
    TfForAF* f = OpenFormula(ids.Iniciador);
    ASSERT_NE(f, nullptr);
    // Only fibra's maximum is set, to 4, on the working copy; that limit must be saved even though
    // the results are not.
    dm.EditarRN(f->R.tIdM, fibra, Currency(), Currency::FromInt(4));
    ui.Clear();
    if (solve) {
      PressF9(*f);
      ASSERT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
      EXPECT_FALSE(f->Solved());
    }
    ASSERT_TRUE(f->SaveOnClose());
    SubOf(f)->close();
    ASSERT_TRUE(Closed(f));
    EXPECT_EQ(stored(), before);
    // Count returns the first column of the first row, so here it reads fibra's stored maximum,
    // which must be the raw value of 4.
    EXPECT_EQ(Count("SELECT \"Max\" FROM RNut WHERE IdF = " + std::to_string(ids.Iniciador) +
                    " AND IdN = " + std::to_string(fibra)),
              Currency::FromInt(4).Raw());
  }
}

TEST_F(FormulaWindow, TwoWindowsOnOneFormulaEachSolveAndSaveTheirOwnCopy) {
  TfForAF* first = OpenFormula(ids.Iniciador);
  TfForAF* second = OpenFormula(ids.Iniciador);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  // Each window has its own working copy, so solving or renaming one leaves the other alone.
  EXPECT_NE(first->R.tIdM, second->R.tIdM);
  // F9 reaches the active window only.
  PressF9(*second);
  EXPECT_TRUE(second->Solved());
  EXPECT_FALSE(first->Solved());
  PressF9(*first);
  EXPECT_TRUE(first->Solved());

  first->DBEdit1->setText("Primera");
  second->DBEdit1->setText("Segunda");
  // The last window to close wins: the second writes "Segunda", then the first writes "Primera"
  // over it.
  SubOf(second)->close();
  EXPECT_EQ(FormulaName(ids.Iniciador), "Segunda");
  SubOf(first)->close();
  EXPECT_TRUE(Closed(first));
  EXPECT_EQ(FormulaName(ids.Iniciador), "Primera");
}

class FormulaWindowOnReadOnlyFile : public TWindowsFixture {
protected:
  // The only change from the base fixture is the true passed to its constructor.
  FormulaWindowOnReadOnlyFile() : TWindowsFixture(true) {}
};

TEST_F(FormulaWindowOnReadOnlyFile, SolvesButNeverSaves) {
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  TActionUpdater::Instance().UpdateAll();
  // On this file, saving on close is unticked and cannot be ticked; reports still work after a
  // solve, while acSavIns stays off.
  EXPECT_FALSE(f->SaveClose->isChecked());
  EXPECT_FALSE(f->SaveClose->isEnabled());
  EXPECT_EQ(f->SaveClose->iconText(), "No Guardar");
  PressF9(*f);
  EXPECT_TRUE(f->Solved());
  TActionUpdater::Instance().UpdateAll();
  EXPECT_TRUE(f->acRep_Sol->isEnabled());
  EXPECT_FALSE(f->acSavIns->isEnabled());
  f->DBEdit1->setText("No se guarda");
  SubOf(f)->close();
  ProcessEvents();
  EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
  // Closing gives no error and the stored name keeps the sample's value.
  EXPECT_EQ(FormulaName(ids.Crecimiento), fixtures::names::Crecimiento);
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, AFailedNamePostOffersAbortAndRetry) {
  TfForAF* f = OpenFormula(ids.Crecimiento);
  ASSERT_NE(f, nullptr);
  const QString stored = QString::fromUtf8(fixtures::names::Crecimiento);
  struct Case {
    std::deque<TModalResult> answers;
    int boxes;
  };
  // Abort alone shows one box; Retry posts again, fails again and shows a second box before Abort.
  for (const Case& c : {Case{{TModalResult::Abort}, 1}, Case{{TModalResult::Retry, TModalResult::Abort}, 2}}) {
    SCOPED_TRACE(c.boxes);
    ui.Clear();
    ui.Answers = c.answers;
    f->DBEdit1->setText("   ");
    f->btPost->click();
    EXPECT_EQ(ui.Messages("error").size(), c.boxes) << ui.Log.join('\n').toStdString();
    // Abort drops the typed name.
    EXPECT_EQ(f->DBEdit1->text(), stored);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula ") + stored);
  }
  f->DBEdit1->setText("Crecimiento 2");
  f->btPost->click();
  EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Fórmula Crecimiento 2"));
  EXPECT_FALSE(f->btPost->isEnabled());
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, PanelsShareTheWidthAndNarrowToolBarsLoseTheirCaptions) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  SubOf(f)->showNormal();
  // Wide enough: every bar shows its captions. Narrower: a bar shows them
  // only while none of its commands is left for the "»" overflow.
  for (int width : {1400, 1024, 820, 700}) {
    SCOPED_TRACE(width);
    // The frame width, the subwindow's width minus the form's, is added so that the form itself is
    // `width` pixels wide.
    SubOf(f)->resize(width + SubOf(f)->width() - f->width(), 500);
    ProcessEvents();
    const QList<int> sizes = f->split->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The two panels of the splitter differ by no more than the handle's width plus one pixel.
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), f->split->handleWidth() + 1);
    for (QToolBar* bar : {f->atb, f->tbI, f->tbN}) {
      SCOPED_TRACE(bar->objectName().toStdString());
      if (width == 1400) {
        EXPECT_NE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
      }
      // A bar left with icons only is skipped; a bar that keeps its captions must show every
      // button whole and inside its own rectangle, so none has gone to the overflow.
      if (bar->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
      for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        SCOPED_TRACE(a->objectName().toStdString());
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(bar->rect().contains(QRect(button->pos(), button->size())));
      }
    }
  }
}

TEST_F(FormulaWindow, ToolBarCaptionsComeBackWheneverTheyFitAgain) {
  main->resize(1024, 768);
  ProcessEvents();
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  // Checks that the panels are even and that both grid bars show their captions beside the icons.
  auto captioned = [&] {
    const QList<int> sizes = f->split->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), f->split->handleWidth() + 1);
    for (QToolBar* bar : {f->tbI, f->tbN}) {
      SCOPED_TRACE(bar->objectName().toStdString());
      EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
  };
  {
    SCOPED_TRACE("opened");
    captioned();
  }
  // To the groups window and back, as "Ventana" does.
  Activate(Groups());
  Activate(f);
  {
    SCOPED_TRACE("back from the groups window");
    captioned();
  }
  // Laid out narrow, then as wide as before.
  SubOf(f)->showNormal();
  // At 500 pixels both grid bars drop to icons only, which the next line checks before the bars
  // are widened again.
  SubOf(f)->resize(500, 500);
  ProcessEvents();
  for (QToolBar* bar : {f->tbI, f->tbN}) EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  SubOf(f)->showMaximized();
  ProcessEvents();
  {
    SCOPED_TRACE("wide again");
    captioned();
  }
  // Hidden while narrow, shown again at full width.
  SubOf(f)->hide();
  SubOf(f)->showNormal();
  SubOf(f)->resize(500, 500);
  SubOf(f)->hide();
  ProcessEvents();
  SubOf(f)->showMaximized();
  ProcessEvents();
  {
    SCOPED_TRACE("shown again");
    captioned();
  }
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, AFormulaThatIsGoneOpensNoWindow) {
  const int before = ChildCount();
  // The group and price are given sample values, so the command can fail only because no formula
  // has the id 9999.
  MezclaData.IdG = ids.Grupo;
  MezclaData.Precio = ids.Precio;
  PostMsg(main.get(), WM_MAIN_CMD, kMainCmdFormulaWindow, 9999);
  ProcessEvents();
  // No window is added, and one error explains why.
  EXPECT_EQ(ChildCount(), before);
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, NamesMissingFromTheGroupsCatalogueAreStruckThrough) {
  const std::int32_t maiz = ids.Ins(fixtures::names::Maiz);
  const std::int32_t proteina = ids.Nut(fixtures::names::Proteina);
  // Maize is taken from the group's ingredient catalogue and protein from its nutrient catalogue,
  // while the formula's rows still name them.
  dm.Db().Execute("DELETE FROM EI WHERE IdG = ? AND IdI = ?", ids.Grupo, maiz);
  dm.Db().Execute("DELETE FROM EN WHERE IdG = ? AND IdN = ?", ids.Grupo, proteina);
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(VarArrayContains(f->InsCatError, maiz));
  EXPECT_TRUE(VarArrayContains(f->NutCatError, proteina));
  for (auto [grid, missing] : {std::pair{f->dbgI, maiz}, {f->dbgN, proteina}}) {
    auto& q = grid->Query();
    for (int r = 0; r < q.RecordCount(); ++r) {
      const QModelIndex name = q.index(r, kColNombre);
      const bool struck = q.data(name, Qt::FontRole).value<QFont>().strikeOut();
      // Only the removed item counts as unlisted; every other row must keep its usual font.
      const bool listed = grid->ItemId(r) != missing;
      SCOPED_TRACE(q.CellText(r, kColNombre).toStdString());
      // A switched-off row is only grey.
      EXPECT_EQ(struck, !listed && grid->Status(r) != 0);
      if (!listed && grid->Status(r) != 0) {
        EXPECT_EQ(q.data(name, Qt::ForegroundRole).value<QColor>(), kNotInCatalogueColour);
      }
    }
  }
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, TheHeaderStaysReadableDownToTheMinimumWidth) {
  TfForAF* f = OpenFormula(ids.Imposible);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  SubOf(f)->showNormal();
  QWidget* header = f->findChild<QWidget*>("pnHeader");
  ASSERT_NE(header, nullptr);
  // The last width is the form's minimum, below which it cannot shrink.
  for (int width : {1280, 1024, f->minimumWidth()}) {
    SCOPED_TRACE(width);
    SubOf(f)->resize(width + SubOf(f)->width() - f->width(), 600);
    ProcessEvents();
    // The form never comes out wider than asked, except at its minimum.
    ASSERT_LE(f->width(), std::max(width, f->minimumWidth()));
    // Every caption and value is whole, inside the header, over no other.
    std::vector<QRect> placed;
    for (QLabel* l : header->findChildren<QLabel*>()) {
      if (!l->isVisibleTo(header)) continue;
      SCOPED_TRACE(l->text().toStdString());
      const QRect r(l->mapTo(header, QPoint(0, 0)), l->size());
      // A label narrower than its size hint would cut its text.
      EXPECT_GE(l->width(), l->sizeHint().width());
      EXPECT_TRUE(header->rect().contains(r));
      for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other));
      placed.push_back(r);
    }
    // The name box and its two buttons must sit inside the header and over no label; they are not
    // checked against each other.
    for (QWidget* w : {static_cast<QWidget*>(f->DBEdit1), static_cast<QWidget*>(f->btPost),
                       static_cast<QWidget*>(f->btCancel)}) {
      const QRect r(w->mapTo(header, QPoint(0, 0)), w->size());
      EXPECT_TRUE(header->rect().contains(r));
      for (const QRect& other : placed) EXPECT_FALSE(r.intersects(other));
    }
    // Exactly 11 visible labels, so a label hidden to make room fails here.
    EXPECT_EQ(placed.size(), 11u);
  }
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, CostCaptionsNameThePriceUnitOnlyWhenThereIsOne) {
  struct Case {
    const char* unit;
    const char* costo;
    const char* anterior;
    const char* diferencia;
  };
  // An empty unit leaves the captions bare; "$/t" is added after each one, as " ($/t):".
  for (const Case& c : {Case{"", "Costo:", "Anterior:", "Diferencia:"},
                        Case{"$/t", "Costo: ($/t):", "Anterior: ($/t):", "Diferencia: ($/t):"}}) {
    SCOPED_TRACE(c.unit);
    dm.Db().Execute("UPDATE Nut SET Unidad = ? WHERE Id = ?", std::string(c.unit), ids.Precio);
    TfForAF* f = OpenFormula(ids.Iniciador);
    ASSERT_NE(f, nullptr);
    PressF9(*f);
    EXPECT_EQ(f->lbCosto->text(), QString::fromUtf8(c.costo));
    EXPECT_EQ(f->lbCA->text(), QString::fromUtf8(c.anterior));
    EXPECT_EQ(f->lbDif->text(), QString::fromUtf8(c.diferencia));
    // Unticking before discarding writes nothing back, so the next case opens the formula afresh;
    // only the unit changed in Nut stays for it.
    f->SaveClose->setChecked(false);
    f->DiscardWindow();
    ProcessEvents();
  }
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaWindow, EveryColumnOfTheSolvedGridsFitsAt1024PixelsWide) {
  main->resize(1024, 768);
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->dbgI->ResultColumnShown());
  ProcessEvents();
  for (TRestrictionGrid* g : {f->dbgI, f->dbgN}) {
    SCOPED_TRACE(g->objectName().toStdString());
    // A maximum of 0 means the grid has nothing to scroll sideways.
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (g->isColumnHidden(c)) continue;
      SCOPED_TRACE(c);
      // Whole, title included, and inside the grid without scrolling.
      EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c));
      EXPECT_LE(g->columnViewportPosition(c) + g->columnWidth(c), g->viewport()->width());
    }
  }
}

}  // namespace
}  // namespace vorl::testing
