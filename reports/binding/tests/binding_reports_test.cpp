// The reports end to end on the sample poultry database: a formula solved
// through TMixAF, the mixes as the mix window shows them, each report saved
// through SaveAndShowXLS with a recording opener and its meaningful cells
// read back by xlrd against values this test works out from the database.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kfx_host.h"
#include "mix_af.h"
#include "mix_window_data.h"
#include "fixed_clock.h"
#include "poultry_database.h"
#include "report_fixture.h"
#include "report_look.h"
#include "tdm_wuq.h"
#include "transaction.h"
#include "xlrd_expect.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;
namespace fs = std::filesystem;
namespace names = vorl::fixtures::names;

// Every host callback does nothing, so window closing, posted commands and messages from the data
// module have no effect while the reports run.
class QuietHost : public TKFXHost {
public:
  void CloseChildWindows() override {}
  void PostMainCmd(int, long) override {}
  void ShowInformation(const std::string&) override {}
  void ShowError(const std::string&, const std::string&) override {}
};

// The fixed-point product of two raw amounts, halves to even, as raw.
std::int64_t ProductRaw(std::int64_t a, std::int64_t b) {
  // Raw amounts carry four decimals, so the product is at scale 10^8 and dividing by 10000 returns
  // it to scale 10^4; the 128-bit product keeps large amounts from overflowing. A tie rounds to
  // the even quotient: a=3, b=5000 gives p=15000, q=1, r=5000, so q becomes 2, while a=1 gives q=0
  // and stays 0.
  __int128 p = static_cast<__int128>(a) * b;
  __int128 q = p / 10000, r = p % 10000;
  if (r * 2 > 10000 || (r * 2 == 10000 && q % 2 != 0)) ++q;
  return static_cast<std::int64_t>(q);
}

// Raw 12345 gives 1.2345.
double Dbl(std::int64_t raw) { return static_cast<double>(raw) / 10000.0; }

// Comma as decimal separator with four decimals, as the Spanish report format prints them: raw
// 1234567 gives "123,4567".
std::string SpanishFixed4(std::int64_t raw) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld,%04lld", static_cast<long long>(raw / 10000),
                static_cast<long long>(raw % 10000));
  return buf;
}

// The process id and a per-process counter make each fixture's folder distinct; remove_all clears
// anything left under the same name before it is created again.
fs::path NewDbFolder() {
  static int counter = 0;
  fs::path folder = fs::temp_directory_path() / ("vorl-report-db-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(counter++));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Maps an ingredient or nutrient status (the Usar value) to the fill expected on its minimum or
// maximum cell: 4 and 7 mark only the minimum, 5 and 8 only the maximum, 6 and 9 both, in red for
// 4..6 and yellow for 7..9; any other status keeps the body fill.
const char* StatusFill(std::int64_t status, bool minimum) {
  switch (status) {
    case 4: return minimum ? "red" : "body";
    case 5: return minimum ? "body" : "red";
    case 6: return "red";
    case 7: return minimum ? "yellow" : "body";
    case 8: return minimum ? "body" : "yellow";
    case 9: return "yellow";
    default: return "body";
  }
}

class BindingReportsTest : public ::testing::Test {
protected:
  // The host is attached before the database is created; the previous report format is kept so the
  // destructor can restore it, and the format, banner and formulator set here are what the report
  // headers are expected to show.
  BindingReportsTest() {
    dm_.SetHost(&host_);
    ids_ = fixtures::CreatePoultryDatabase(dm_, (dbFolder_ / "AVES.KFX").string());
    oldFormat_ = CurrentReportFormat();
    SetReportFormat(TReportFormat::Spanish());
    SetReportBannerText("Vorl AF");
    SetFormulatorName("Ing. Pérez");
  }
  // The database is closed before its folder is removed; the error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~BindingReportsTest() override {
    SetReportFormat(oldFormat_);
    dm_.CerrarKFX();
    std::error_code ec;
    fs::remove_all(dbFolder_, ec);
  }

  // The formula window's data for formula with working copy T; group, price nutrient and group
  // name come from the sample database.
  TMezclaData Data(std::int32_t formula, std::int32_t T) const {
    TMezclaData d;
    d.IdG = ids_.Grupo;
    d.IdM = formula;
    d.Precio = ids_.Precio;
    d.StrGrupo = names::Grupo;
    d.tIdM = T;
    return d;
  }
  // A formula window's solve: working copy, states cleared, a new engine.
  std::unique_ptr<TMixAF> Solve(std::int32_t formula) {
    // The working copy must exist before its states are cleared and the engine is built over it;
    // the fixed clock is set before solving so the solve's stamp, which the file names and date
    // cells are checked against, does not depend on the real time.
    const std::int32_t T = dm_.GeneraFormulaTemporal(formula);
    dm_.LimpiarState(T);
    auto mix = std::make_unique<TMixAF>(Data(formula, T), TFormulaQueries(dm_, T, ids_.Precio));
    mix->SetClock(fixtures::FixedClock);
    mix->MezclarMinimoCosto();
    return mix;
  }

  // The mix window's opening and report steps: costs, totals, shares and
  // contents computed, DET filled, the row stamped.
  TMezclaData OpenMix(std::int32_t IdM) {
    TMezclaData r;
    r.IdG = ids_.Grupo;
    r.IdM = IdM;
    r.Precio = ids_.Precio;
    r.StrGrupo = names::Grupo;
    // DET must exist before AddNutsATabla fills it; costs are worked out before Costo is summed
    // below.
    dm_.EnsureMixContentTable();
    dm_.CalculaCostoMezcla(IdM, ids_.Precio);
    // Only used rows (Usar = 1) count; with none, SUM gives NULL and the totals read as 0.
    db::Statement tot = dm_.NewQuery("SELECT SUM(Valor), SUM(Costo) FROM MIns WHERE IdM = ? AND Usar = 1");
    tot.Bind(1, IdM);
    EXPECT_TRUE(tot.Step());
    r.Suma = Currency::FromRaw(tot.IsNull(0) ? 0 : tot.ColumnInt64(0));
    r.Costo = Currency::FromRaw(tot.IsNull(1) ? 0 : tot.ColumnInt64(1));
    dm_.AddNutsATabla(IdM, ids_.Grupo);
    // The nutrient ids are collected first, so the UPDATEs of DET do not run while the SELECT over
    // the same table is still stepping.
    std::vector<std::int32_t> nuts;
    db::Statement det = dm_.NewQuery("SELECT IdN FROM temp.DET WHERE IdM = ?");
    det.Bind(1, IdM);
    while (det.Step()) nuts.push_back(det.ColumnInt(0));
    for (std::int32_t n : nuts)
      dm_.Db().Execute("UPDATE temp.DET SET Valor = ? WHERE IdM = ? AND IdN = ?", dm_.CalculaCNMezcla(IdM, n), IdM, n);
    // The fixed stamp written here is what the mix report's file name and date cell are expected
    // to show; Valor takes the mix's total cost.
    dm_.Db().Execute("UPDATE Mezclas SET Fecha = '2026-03-10 08:05:09', Valor = ? WHERE Id = ?", r.Costo, IdM);
    return r;
  }

  // Declared before box_, so its folder is made in the real temp directory, before the sandbox
  // redirects TMPDIR.
  fs::path dbFolder_ = NewDbFolder();
  QuietHost host_;
  TdmWuq dm_;
  fixtures::TPoultryIds ids_;
  TReportFormat oldFormat_;
  ReportSandbox box_;  // after the database folder: TMPDIR points here from now on
};

TEST_F(BindingReportsTest, SolutionOfTheStarterFormula) {
  auto mix = Solve(ids_.Iniciador);
  ASSERT_TRUE(mix->SolOpt);
  // Exactly one workbook is expected to be saved and handed to the recording opener.
  PrintSolucionXLS(*mix);
  const fs::path saved = box_.SavedFile();
  EXPECT_EQ(saved.filename(), "Sol-260309-143005.xls");  // the solve's date
  ASSERT_EQ(box_.Opener().paths.size(), 1u);

  XlrdExpectations x("Sol_Opt");
  x.Text("B3", "SOLUCIÓN ÓPTIMA AL MÍNIMO COSTO").Text("C5", names::Iniciador).Text("C6", "09/03/2026 14:30:05");
  x.Text("C8", names::Grupo).Text("C9", "Ing. Pérez");
  // The working copy's ingredient rows in the grid's opening order (by name).
  db::Statement st = dm_.NewQuery(
      "SELECT I.Nombre, V.Valor, R.\"Min\", R.\"Max\", R.Resul, R.Usar FROM temp.TRI R JOIN Ins I ON I.Id = R.IdI "
      "LEFT JOIN Vals V ON V.IdI = R.IdI AND V.IdN = ? WHERE R.IdF = ? ORDER BY I.Nombre COLLATE ES, R.IdI");
  st.BindAll(ids_.Precio, mix->D.tIdM);
  // Ingredient rows start at row 13; those with a status below 3 are not printed, and skipped
  // counts them.
  int row = 13, skipped = 0;
  std::int64_t total = 0;
  while (st.Step()) {
    const std::int64_t usar = st.ColumnInt64(5);
    if (usar < 3) {
      ++skipped;
      continue;
    }
    const std::int64_t price = st.IsNull(1) ? 0 : st.ColumnInt64(1);
    const std::int64_t resul = st.ColumnInt64(4);
    // resul is a percentage, so resul*10 is kilograms per 1000 kg; times the price it gives the
    // cost per ton. Example: 52.5 % (raw 525000) at 0.3 (raw 3000) gives 5250000 x 3000 / 10000 =
    // 1575000, that is 157.5.
    const std::int64_t cost = ProductRaw(resul * 10, price);
    total += cost;
    const std::string r = std::to_string(row);
    x.Text("B" + r, st.ColumnText(0));
    x.Number("C" + r, Dbl(st.IsNull(2) ? 0 : st.ColumnInt64(2))).Fill("C" + r, StatusFill(usar, true));
    // The result is in red only for the red statuses 4..6.
    x.Number("D" + r, Dbl(resul)).Font("D" + r, usar >= 4 && usar <= 6 ? "red" : "default");
    x.Number("E" + r, Dbl(st.IsNull(3) ? 0 : st.ColumnInt64(3))).Fill("E" + r, StatusFill(usar, false));
    x.Number("F" + r, Dbl(resul * 10)).Number("G" + r, Dbl(cost)).Format("G" + r, "#,##0.0000");
    ++row;
  }
  EXPECT_GT(skipped, 0);  // the switched-off wheat
  EXPECT_GT(row, 15);
  const std::string t = std::to_string(row);
  // The TOTAL row follows the last printed ingredient: 100 % and 1000 kg.
  x.Text("B" + t, "TOTAL").Number("D" + t, 100).Number("F" + t, 1000).Number("G" + t, Dbl(total));
  // The closing sentence sits two rows below TOTAL, with a trailing space.
  x.Text("B" + std::to_string(row + 2), "La solución óptima al mínimo costo es de " + SpanishFixed4(mix->Sol.Raw()) + " ");
  // The cost per ton adds up to the solve's cost per kilogram x 1000, to rounding.
  EXPECT_NEAR(Dbl(total), mix->Sol.ToDouble() * 1000, 0.01 * row);

  // Content sheet: every nutrient of the group by name; limits of the restricted ones.
  x.Sheet("Contenido");
  // Every nutrient of the group, joined to the working copy's restrictions with Usar > 0; a NULL
  // status means the nutrient is not restricted, and its limit cells are expected empty.
  db::Statement nut = dm_.NewQuery(
      "SELECT N.Id, N.Nombre, N.Unidad, R.\"Min\", R.\"Max\", R.Resul, R.Usar FROM Nut N JOIN EN ON EN.IdN = N.Id "
      "LEFT JOIN temp.TRN R ON R.IdN = N.Id AND R.IdF = ? AND R.Usar > 0 WHERE EN.IdG = ? "
      "ORDER BY N.Nombre COLLATE ES, N.Id");
  nut.BindAll(mix->D.tIdM, ids_.Grupo);
  row = 6;
  int restricted = 0;
  while (nut.Step()) {
    const std::string r = std::to_string(row++);
    x.Text("B" + r, nut.ColumnText(1)).Text("C" + r, nut.ColumnText(2));
    if (nut.IsNull(6)) {
      x.Empty("D" + r).Empty("F" + r);
      continue;
    }
    ++restricted;
    const std::int64_t usar = nut.ColumnInt64(6);
    x.Number("D" + r, Dbl(nut.IsNull(3) ? 0 : nut.ColumnInt64(3))).Fill("D" + r, StatusFill(usar, true));
    x.Number("E" + r, Dbl(nut.ColumnInt64(5)));
    // A maximum is shown only when positive; zero or NULL leaves the cell empty, but the fill is
    // still checked.
    if (!nut.IsNull(4) && nut.ColumnInt64(4) > 0) x.Number("F" + r, Dbl(nut.ColumnInt64(4)));
    else x.Empty("F" + r);
    x.Fill("F" + r, StatusFill(usar, false));
  }
  EXPECT_GT(restricted, 3);
  x.Check(saved);
}

TEST_F(BindingReportsTest, SolutionOfAFormulaThatCannotBeMetIsAnAlternative) {
  auto mix = Solve(ids_.Imposible);
  // Not optimal, so the title changes to the alternative solution's.
  ASSERT_FALSE(mix->SolOpt);
  PrintSolucionXLS(*mix);
  const fs::path saved = box_.SavedFile();
  XlrdExpectations x("Sol_Opt");
  x.Text("B3", "SOLUCIÓN ALTERNA AL MÍNIMO COSTO").Text("C5", names::Imposible);
  // The nutrients in error are shown in red on the content sheet.
  x.Sheet("Contenido");
  int row = 6, inError = 0;
  db::Statement nut = dm_.NewQuery(
      "SELECT N.Id FROM Nut N JOIN EN ON EN.IdN = N.Id WHERE EN.IdG = ? ORDER BY N.Nombre COLLATE ES, N.Id");
  nut.Bind(1, ids_.Grupo);
  while (nut.Step()) {
    // CheckItem gives a negative index for a nutrient missing from the engine's collection; only a
    // present nutrient flagged Error is expected with a red result in column E.
    const std::int32_t k = mix->NutCol->CheckItem(nut.ColumnInt(0));
    if (k >= 0 && mix->NutCol->Items(k).Error) {
      x.Font("E" + std::to_string(row), "red");
      ++inError;
    }
    ++row;
  }
  EXPECT_GT(inError, 0);
  x.Check(saved);
}

TEST_F(BindingReportsTest, BatchOfTheStarterFormula) {
  auto mix = Solve(ids_.Iniciador);
  mix->PrintBatch(Currency::FromInt(1000));
  const fs::path saved = box_.SavedFile();
  EXPECT_TRUE(IsReportFileName(saved.filename().string(), "Batch-"));
  XlrdExpectations x("Lote");
  // The title carries two spaces before the batch size.
  x.Text("B3", "PREPARAR LOTE DE  1000,0000 Kgs.").Text("C5", names::Iniciador).Text("C6", "09/03/2026 14:30:05");
  // The solution's ingredients, largest share first, read from the working copy.
  db::Statement st = dm_.NewQuery(
      "SELECT I.Nombre, R.Resul, COALESCE(V.Valor, 0) FROM temp.TRI R JOIN Ins I ON I.Id = R.IdI "
      "LEFT JOIN Vals V ON V.IdI = R.IdI AND V.IdN = ? WHERE R.IdF = ? AND R.Resul > 0 ORDER BY R.Resul DESC");
  st.BindAll(ids_.Precio, mix->D.tIdM);
  int row = 13;
  std::int64_t qtyTotal = 0, costTotal = 0;
  std::int64_t previous = INT64_MAX;
  while (st.Step()) {
    const std::int64_t resul = st.ColumnInt64(1);
    ASSERT_LE(resul, previous);
    previous = resul;
    // resul is a percentage of a 1000 kg batch: resul x 1000 / 100 = resul x 10, with no rounding.
    const std::int64_t qty = resul * 10;  // x 1000 / 100, exact
    // Cost to two decimals, halves to even, as raw.
    __int128 p = static_cast<__int128>(qty) * st.ColumnInt64(2);  // scale 10^8
    __int128 q = p / 1000000, rem = p % 1000000;
    if (rem * 2 > 1000000 || (rem * 2 == 1000000 && q % 2 != 0)) ++q;
    const std::int64_t cost = static_cast<std::int64_t>(q) * 100;
    qtyTotal += qty;
    costTotal += cost;
    const std::string r = std::to_string(row++);
    x.Number("C" + r, Dbl(qty)).Number("D" + r, Dbl(resul)).Number("E" + r, Dbl(st.ColumnInt64(2)));
    x.Number("F" + r, Dbl(cost), 1e-9).Format("F" + r, "#,##0.00");
  }
  // Every ingredient with a positive result is printed, one row each.
  EXPECT_EQ(row - 13, mix->NInsSol);
  const std::string t = std::to_string(row);
  x.Text("B" + t, "TOTAL").Number("C" + t, Dbl(qtyTotal)).Number("D" + t, 100).Empty("E" + t).Number("F" + t, Dbl(costTotal));
  // The printed quantities must add up to exactly 1000 kg.
  EXPECT_EQ(qtyTotal, 1000 * 10000);
  x.Check(saved);
}

TEST_F(BindingReportsTest, SensitivityOfTheStarterFormula) {
  auto mix = Solve(ids_.Iniciador);
  mix->PrintSensibilidad();
  const fs::path saved = box_.SavedFile();
  EXPECT_TRUE(IsReportFileName(saved.filename().string(), "Sens-"));
  const int n = mix->InsCol.Count(), m = mix->NutCol->Count();
  XlrdExpectations x("Sensibilidades");
  x.Text("B3", "SENSIBILIDAD DE INSUMOS").Text("C5", names::Iniciador);
  // The sections follow one another by count: ingredients from row 13, the sentence at 14+n,
  // nutrients from 20+n, prices from 25+n+m, all in column D.
  for (int k = 0; k < n; ++k) {
    const TInsumo& ins = mix->InsCol.Items(k);
    x.Text(A1(13 + k, 2), ins.Nombre).Number(A1(13 + k, 4), ins.Solucion.ToDouble());
    x.Text(A1(25 + n + m + k, 2), ins.Nombre).Number(A1(25 + n + m + k, 4), ins.Precio.ToDouble());
  }
  x.Text(A1(17 + n, 2), "SENSIBILIDAD DE NUTRIENTES");
  for (int k = 0; k < m; ++k) x.Text(A1(20 + n + k, 2), mix->NutCol->Items(k).Nombre);
  x.Text(A1(22 + n + m, 2), "SENSIBILIDAD DE PRECIOS");
  // The sentence: the cost per ton with two decimals and Spanish separators.
  const std::int64_t perTon = mix->Sol.Raw() * 1000;
  // Raw is at 10^4, so dividing by 100 gives cents and +50 rounds a half up: Sol raw 3456 gives
  // perTon 3456000 and cents 34560, printed "345,60".
  const std::int64_t cents = (perTon + 50) / 100;  // positive cost: halves away from zero
  const std::int64_t whole = cents / 100;
  const std::string digits = std::to_string(whole);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A dot goes before each group of three digits counted from the right: 1234 becomes "1.234".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back('.');
    grouped.push_back(digits[i]);
  }
  char tail[8];
  std::snprintf(tail, sizeof tail, ",%02lld", static_cast<long long>(cents % 100));
  x.Text(A1(14 + n, 2), "El costo de la ración por TM es " + grouped + tail);
  x.Check(saved);
}

TEST_F(BindingReportsTest, ContributionOfTheStarterFormula) {
  auto mix = Solve(ids_.Iniciador);
  mix->PrintAporteNutricional();
  const fs::path saved = box_.SavedFile();
  EXPECT_TRUE(IsReportFileName(saved.filename().string(), "Aporte-"));
  XlrdExpectations x("Aporte");
  x.Text("B5", "Fórmula").Text("C5", names::Iniciador).Text("C8", names::Grupo);
  const int m = mix->NutCol->Count();
  for (int j = 0; j < m; ++j) x.Text(A1(12, 3 + j), mix->NutCol->Items(j).Nombre);
  // Each cell is the ingredient's value from the file times its share (as a
  // fixed-point amount), to four decimals; the TOTAL row is the solve's
  // content of the nutrient.
  int row = 14;
  for (const auto& ins : mix->InsCol) {
    // Only ingredients with a positive share appear, one row each from row 14.
    if (!(ins->SolReal > 0)) continue;
    x.Text(A1(row, 2), ins->Nombre);
    for (int j = 0; j < m; ++j) {
      const Currency value = dm_.GetValor(ins->Codigo, mix->NutCol->Items(j).Codigo);
      // The share passes through Currency so it is rounded to four decimals as the report rounds
      // it; the tolerance is half the last printed decimal.
      const double share = Currency::FromDouble(ins->SolReal).ToDouble();
      x.Number(A1(row, 3 + j), value.ToDouble() * share / 100.0, 0.00005 + 1e-9);
    }
    ++row;
  }
  x.Text(A1(row, 2), "TOTAL");
  // The TOTAL row is the solve's own content, not the sum of the column.
  for (int j = 0; j < m; ++j) x.Number(A1(row, 3 + j), mix->NutCol->Items(j).SolReal, 1e-9);
  x.Check(saved);
}

TEST_F(BindingReportsTest, MixReportOfTheHandMadeMix) {
  const std::int32_t IdM = ids_.Mezclas.back();
  // One ingredient switched off: it must not appear.
  db::Statement first = dm_.NewQuery("SELECT IdI FROM MIns WHERE IdM = ? ORDER BY IdI LIMIT 1");
  first.Bind(1, IdM);
  ASSERT_TRUE(first.Step());
  dm_.SeleccionarMI(IdM, first.ColumnInt(0));
  const TMezclaData r = OpenMix(IdM);
  PrintMezclaXLS(dm_, r);
  const fs::path saved = box_.SavedFile();
  EXPECT_EQ(saved.filename(), "Mezcla-260310-080509.xls");
  XlrdExpectations x("Lote");
  x.Text("B5", "Mezcla: ").Text("C5", names::MezclaManual).Text("C6", "10/03/2026 08:05:09");
  // The expected order, largest quantity first with ties by IdI, is the mix report's default sort
  // code.
  db::Statement st = dm_.NewQuery(
      "SELECT I.Nombre, M.Valor, M.Perc, V.Valor, M.Costo FROM MIns M JOIN Ins I ON I.Id = M.IdI "
      "LEFT JOIN Vals V ON V.IdI = M.IdI AND V.IdN = ? WHERE M.IdM = ? AND M.Usar = 1 AND M.Valor > 0 "
      "ORDER BY M.Valor DESC, M.IdI");
  st.BindAll(ids_.Precio, IdM);
  int row = 12;
  while (st.Step()) {
    const std::string rr = std::to_string(row++);
    x.Text("B" + rr, st.ColumnText(0)).Number("C" + rr, Dbl(st.ColumnInt64(1))).Number("D" + rr, Dbl(st.ColumnInt64(2)));
    x.Number("E" + rr, Dbl(st.ColumnInt64(3))).Number("F" + rr, Dbl(st.ColumnInt64(4)));
  }
  const std::string t = std::to_string(row);
  x.Text("B" + t, "TOTAL").Number("C" + t, r.Suma.ToDouble()).Number("D" + t, 100);
  // The TOTAL price is the average, total cost over total quantity.
  x.Number("E" + t, r.Costo.ToDouble() / r.Suma.ToDouble(), 1e-9).Number("F" + t, r.Costo.ToDouble());
  x.Sheet("Contenido");
  db::Statement det = dm_.NewQuery(
      "SELECT N.Nombre, N.Unidad, D.Valor FROM temp.DET D JOIN Nut N ON N.Id = D.IdN WHERE D.IdM = ? ORDER BY D.IdN");
  det.Bind(1, IdM);
  row = 6;
  while (det.Step()) {
    const std::string rr = std::to_string(row++);
    x.Text("B" + rr, det.ColumnText(0)).Text("C" + rr, det.ColumnText(1)).Number("D" + rr, Dbl(det.ColumnInt64(2)));
  }
  // At least two content rows, and nothing after the last.
  EXPECT_GT(row, 8);
  x.Empty("B" + std::to_string(row));
  x.Check(saved);
}

TEST_F(BindingReportsTest, ContributionOfTheHandMadeMix) {
  const std::int32_t IdM = ids_.Mezclas.back();
  const TMezclaData r = OpenMix(IdM);
  PrintAporteMezcla(dm_, r);
  const fs::path saved = box_.SavedFile();
  EXPECT_TRUE(IsReportFileName(saved.filename().string(), "Aporte-"));
  XlrdExpectations x("Aporte");
  x.Text("B5", "Mezcla: ").Text("C5", names::MezclaManual).Text("C6", "10/03/2026 08:05:09").Text("C8", names::Grupo);
  // Columns: the mix's DET rows; rows: the used ingredients by name.
  std::vector<std::pair<std::int32_t, double>> nutrients;
  db::Statement det = dm_.NewQuery("SELECT IdN, Valor FROM temp.DET WHERE IdM = ? ORDER BY IdN");
  det.Bind(1, IdM);
  while (det.Step()) nutrients.emplace_back(det.ColumnInt(0), Dbl(det.ColumnInt64(1)));
  db::Statement st = dm_.NewQuery(
      "SELECT M.IdI, I.Nombre, M.Perc FROM MIns M JOIN Ins I ON I.Id = M.IdI WHERE M.IdM = ? AND M.Usar = 1 "
      "ORDER BY I.Nombre COLLATE ES, M.IdI");
  st.Bind(1, IdM);
  int row = 14;
  while (st.Step()) {
    x.Text(A1(row, 2), st.ColumnText(1));
    for (std::size_t j = 0; j < nutrients.size(); ++j) {
      const double value = dm_.GetValor(st.ColumnInt(0), nutrients[j].first).ToDouble();
      x.Number(A1(row, 3 + static_cast<int>(j)), value * Dbl(st.ColumnInt64(2)) / 100.0, 0.00005 + 1e-9);
    }
    ++row;
  }
  x.Text(A1(row, 2), "TOTAL");
  for (std::size_t j = 0; j < nutrients.size(); ++j) x.Number(A1(row, 3 + static_cast<int>(j)), nutrients[j].second);
  x.Check(saved);
}

}  // namespace
}  // namespace vorl::reports

namespace vorl::reports {
namespace {

TEST_F(BindingReportsTest, MixDataSetsFollowTheSortCodeAndRefuseAnUnknownOne) {
  const std::int32_t IdM = ids_.Mezclas.back();
  const TDataRows byName = ReadMixItems(dm_, IdM, ids_.Precio);
  // Code 5 orders by quantity descending, so Valor must never rise down the list; code 2 by name
  // must return the same rows.
  const TDataRows byQuantity = ReadMixItems(dm_, IdM, ids_.Precio, kMixReportOrder);
  ASSERT_EQ(byName.size(), byQuantity.size());
  ASSERT_GT(byName.size(), 2u);
  for (std::size_t i = 1; i < byQuantity.size(); ++i)
    EXPECT_GE(byQuantity[i - 1].AsCurrency(qmmi::Valor), byQuantity[i].AsCurrency(qmmi::Valor));
  // 12 and -1 lie just outside the valid codes 0..11.
  EXPECT_THROW(ReadMixItems(dm_, IdM, ids_.Precio, 12), ReportDataError);
  EXPECT_THROW(ReadMixItems(dm_, IdM, ids_.Precio, -1), ReportDataError);
  EXPECT_THROW(ReadMezclaRow(dm_, 999999), std::runtime_error);
  // Before the window made DET, a mix has no content rows.
  EXPECT_TRUE(ReadMixContents(dm_, IdM).empty());
}

// A mix another tool wrote with a real or a text where an amount belongs:
// the reports' readers name the item, the table and the column of a value
// they need, and read a value of an item the report leaves out (not used)
// as empty.
TEST_F(BindingReportsTest, MixReadersNameAValueThatIsNotAnAmount) {
  const std::int32_t IdM = ids_.Mezclas.back();
  const std::int32_t maiz = ids_.Ins(names::Maiz), sal = ids_.Ins(names::Sal);
  // The salt row is switched off and given a text Perc; the read must not throw, since a value of
  // an unused item is read as empty.
  dm_.Db().Execute("UPDATE MIns SET Usar = 0, Perc = 'x' WHERE IdM = ? AND IdI = ?", IdM, sal);
  EXPECT_NO_THROW(ReadMixItems(dm_, IdM, ids_.Precio));
  const struct {
    const char* what;
    std::string sql;
    std::function<void()> read;
    std::vector<std::string> said;
  } cases[] = {
      {"a cost stored as a real",
       "UPDATE MIns SET Costo = 12.5 WHERE IdM = " + std::to_string(IdM) + " AND IdI = " + std::to_string(maiz),
       [&] { ReadMixItems(dm_, IdM, ids_.Precio); },
       {"El costo de «Maíz amarillo» no es un importe: la tabla MIns guarda en la columna Costo «12.5»"}},
      {"a content stored as a text",
       "UPDATE Vals SET Valor = 'x' WHERE IdI = " + std::to_string(maiz) +
           " AND IdN = " + std::to_string(ids_.Nut(names::Proteina)),
       [&] { MixNutrientValues(dm_, IdM, ids_.Nut(names::Proteina)); },
       {"El valor de «Proteína Cruda» en «Maíz amarillo» no es un importe: la tabla Vals guarda en la columna "
        "Valor «x»"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case's UPDATE runs in a transaction scoped to that one iteration.
    db::Transaction undo(dm_.Db());
    dm_.Db().Exec(c.sql);
    try {
      c.read();
      // A read that returns normally is a failure; an exception of any other type leaves the test
      // instead of being caught here.
      ADD_FAILURE() << "read";
    } catch (const db::StoredAmountError& e) {
      for (const std::string& part : c.said) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vorl::reports
