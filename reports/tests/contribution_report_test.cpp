/*
 * Tests the nutrient contribution report on the "Aporte" sheet, built by TCNFromFor from a solved
 * formula and by TAporteAbs from the mix window's data. After Procesa, BuildAporteXLS writes a
 * header block, one column per nutrient with its unit below it, one row per ingredient present in
 * the mix, and a TOTAL row; the print functions save the workbook and open it. The cases check
 * rounding and dropped ingredients, empty and widest nutrient lists, the refusal of an unsolved
 * formula, and the values a mix derives from its shares.
 */
#include "contribution_report.h"

#include <gtest/gtest.h>


#include "mix_contribution_report.h"
#include "palette.h"
#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;

TEST(ContributionReportTest, FormulaRowsContributionsAndTotal) {
  FormulaCase c;
  DatabaseHeader.Titulo = "granja.kfx";
  // Sal sat in the basis at a level that rounds to 0: it is out of the mix.
  c.mix.InsCol.Items(2).SolReal = 0.00003;
  TCNFromFor report(c.cn, c.mix, c.mix.InsCol, *c.mix.NutCol);
  EXPECT_EQ(report.Xs, 2);
  EXPECT_EQ(report.Ys, 2);
  report.Perc = false;
  report.Procesa();
  auto book = report.BuildAporteXLS();
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(s.Name(), "Aporte");
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "APORTE NUTRICIONAL");
  EXPECT_NE(std::find(s.Merges().begin(), s.Merges().end(), CellRect{3, 2, 3, 6}), s.Merges().end());
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Fórmula");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Inicio pollos");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "09/03/2025 14:30:05");
  EXPECT_EQ(ValueAt(s, "C7").AsText(), "granja.kfx");
  EXPECT_EQ(ValueAt(s, "C8").AsText(), "Pollos");

  // The corner cell above "Insumo" is empty but takes the nearest palette entry to mid blue.
  // Nutrient names run along row 12 from column C, with their units on row 13.
  EXPECT_TRUE(ValueAt(s, "B12").IsEmpty());
  EXPECT_EQ(FormatAt(s, "B12").fillIndex, NearestPaletteIndex(ColorMidBlue));
  EXPECT_EQ(ValueAt(s, "B13").AsText(), "Insumo");
  EXPECT_EQ(ValueAt(s, "C12").AsText(), "Calcio");
  EXPECT_EQ(ValueAt(s, "D12").AsText(), "Energía metabolizable");
  EXPECT_EQ(ValueAt(s, "D13").AsText(), "Kcal/kg");
  // Long nutrient names wrap within the fixed column width of 12 instead of widening their column.
  EXPECT_TRUE(FormatAt(s, "D12").wrap);
  EXPECT_DOUBLE_EQ(s.GetRange("D1", "D1").ColumnWidth(), 12);
  // No height set by hand: the row grows with its wrapped names.
  EXPECT_TRUE(s.RowHeights().find(12) == s.RowHeights().end());

  // Sal (0 in the solution) has no row; halves move away from zero.
  EXPECT_EQ(ValueAt(s, "B14").AsText(), "Maíz");
  EXPECT_EQ(ValueAt(s, "B15").AsText(), "Aceite");
  EXPECT_NEAR(ValueAt(s, "C14").AsNumber(), 0.0013, 1e-12);
  EXPECT_NEAR(ValueAt(s, "C15").AsNumber(), -0.0013, 1e-12);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D14").AsNumber(), 1500);
  EXPECT_TRUE(ValueAt(s, "D15").IsNumber());  // no value: 0.0000
  EXPECT_DOUBLE_EQ(ValueAt(s, "D15").AsNumber(), 0);
  EXPECT_EQ(FormatAt(s, "D15").numberFormat, "0.0000");
  EXPECT_EQ(FormatAt(s, "B15").fillIndex, PaletteNameCell);

  EXPECT_EQ(ValueAt(s, "B16").AsText(), "TOTAL");
  // The total is not the sum of the rounded cells shown: 0.0013 and -0.0013 would give 0, yet C16
  // holds 0.00004.
  EXPECT_DOUBLE_EQ(ValueAt(s, "C16").AsNumber(), 0.00004);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D16").AsNumber(), 1500);
  EXPECT_EQ(FormatAt(s, "D16").vertical, VAlign::Center);
  EXPECT_EQ(FormatAt(s, "C16").numberFormat, "0.0000");
  EXPECT_TRUE(ValueAt(s, "B17").IsEmpty());
}

// Builds the nutrient names "N0", "N1" and so on, so the last of 254 names is "N253".
std::string NutName(int n) {
  std::string name = "N";
  name += std::to_string(n);
  return name;
}

TEST(ContributionReportTest, NoNutrientsAndTooManyNutrients) {
  FakeMix mix;
  MatrixContenido cn{{1}, {}, {}};
  mix.CN = &cn;
  mix.AddIns(1, "Maíz", "100", "1");
  TCNFromFor report(cn, mix, mix.InsCol, *mix.NutCol);
  report.Procesa();
  auto book = report.BuildAporteXLS();
  Worksheet& s = book->Sheet(0);
  // These contents have no nutrient columns, so the ingredient sits on row 14 and TOTAL on row 15
  // with nothing beside it.
  EXPECT_EQ(ValueAt(s, "B14").AsText(), "Maíz");
  EXPECT_EQ(ValueAt(s, "B15").AsText(), "TOTAL");
  EXPECT_TRUE(ValueAt(s, "C15").IsEmpty());
  EXPECT_TRUE(s.RowHeights().find(12) == s.RowHeights().end());

  // 254 nutrients fill the sheet to column IV; one more is refused before
  // anything is saved.
  testing::ReportSandbox box;
  // Nutrient columns start at C, which is column 3, and the format's last column IV is 256. So 256
  // - 3 + 1 = 254 nutrients fit, and the 255th does not.
  for (int n = 0; n < 255; ++n) mix.AddNut(100 + n, NutName(n), "%", "1");
  MatrixContenido wide{{1}, {}, {}};
  TCNFromFor tooWide(wide, mix, mix.InsCol, *mix.NutCol);
  tooWide.Procesa();
  // The refusal comes from PrintAporteXLS as a ReportDataError.
  EXPECT_THROW(tooWide.PrintAporteXLS(), ReportDataError);
  EXPECT_TRUE(std::filesystem::is_empty(box.Folder()));
  // After the list is cleared and refilled with 254 names, the build succeeds and the last name,
  // N253, lands in IV12.
  mix.NutCol->Clear();
  for (int n = 0; n < 254; ++n) mix.AddNut(100 + n, NutName(n), "%", "1");
  TCNFromFor widest(wide, mix, mix.InsCol, *mix.NutCol);
  widest.Procesa();
  auto full = widest.BuildAporteXLS();
  EXPECT_EQ(ValueAt(full->Sheet(0), "IV12").AsText(), "N253");
}

TEST(ContributionReportTest, PrintAporteNutricionalSavesAnAporteFile) {
  testing::ReportSandbox box;
  FormulaCase c;
  PrintAporteNutricional(c.mix);
  EXPECT_TRUE(IsReportFileName(box.SavedFile().filename().string(), "Aporte-"));
  EXPECT_EQ(box.Opener().paths.size(), 1u);
  FakeMix unsolved;
  // A FakeMix that was never solved is refused with ReportDataError.
  EXPECT_THROW(PrintAporteNutricional(unsolved), ReportDataError);
}

TEST(ContributionReportTest, MixRowsComeFromTheWindowData) {
  TMixWindowData mm = MixWindow();
  TAporteAbs report(mm, true);
  EXPECT_EQ(report.Ys, 2);
  EXPECT_EQ(report.Xs, 2);
  report.Perc = false;
  report.Procesa();
  auto book = report.BuildAporteXLS();
  Worksheet& s = book->Sheet(0);
  // A mix labels its name row "Mezcla: ", where a formula writes "Fórmula".
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Mezcla: ");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Mezcla casera");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "10/03/2025 08:00:00");
  EXPECT_EQ(ValueAt(s, "C8").AsText(), "Cerdos");
  EXPECT_EQ(ValueAt(s, "C12").AsText(), "Calcio");
  EXPECT_EQ(ValueAt(s, "D12").AsText(), "Fósforo");
  EXPECT_EQ(ValueAt(s, "B14").AsText(), "Maíz");
  EXPECT_EQ(ValueAt(s, "B15").AsText(), "Premezcla");
  EXPECT_DOUBLE_EQ(ValueAt(s, "C14").AsNumber(), 0.6);   // 1 x 60 / 100
  EXPECT_DOUBLE_EQ(ValueAt(s, "C15").AsNumber(), 0);     // no value
  EXPECT_DOUBLE_EQ(ValueAt(s, "D14").AsNumber(), 0.15);  // 0.25 x 60 / 100
  EXPECT_DOUBLE_EQ(ValueAt(s, "D15").AsNumber(), 0.05);
  EXPECT_EQ(ValueAt(s, "B16").AsText(), "TOTAL");
  // Each total is the column sum: 0.6 + 0 = 0.6, and 0.15 + 0.05 = 0.2.
  EXPECT_DOUBLE_EQ(ValueAt(s, "C16").AsNumber(), 0.6);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D16").AsNumber(), 0.2);
}

TEST(ContributionReportTest, MixWithoutContentsHasOnlyTheTotalLabel) {
  testing::ReportSandbox box;
  TMixWindowData mm = MixWindow();
  mm.det.clear();
  // Printing a mix without contents still saves and opens one file.
  PrintAporteMezcla(mm);
  EXPECT_EQ(box.Opener().paths.size(), 1u);
  TAporteAbs report(mm, false);
  report.Procesa();
  auto book = report.BuildAporteXLS();
  EXPECT_EQ(ValueAt(book->Sheet(0), "B16").AsText(), "TOTAL");
  // With no contents there are no nutrient columns, so the TOTAL row has its label only.
  EXPECT_TRUE(ValueAt(book->Sheet(0), "C16").IsEmpty());
}

}  // namespace
}  // namespace vorl::reports
