/*
 * Tests the batch report. BatchLines scales the solved ingredient shares to a batch weight and
 * returns the quantity and cost totals through its two out parameters. BuildBatchXLS lays the
 * lines out on a single "Lote" sheet, and PrintBatch saves that sheet and opens it. The cases
 * check the row order and half-to-even cost rounding, the cell layout with and without
 * ingredients, that a bad order entry or an overflowing cost throws before any file appears, and
 * the saved file's name.
 */
#include "batch_report.h"

#include <gtest/gtest.h>


#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;

TEST(BatchReportTest, RowsFollowTheSolutionOrderAndRoundCostsHalfToEven) {
  FakeMix mix;
  FillTies(mix);
  Currency qty, cost;
  // qty and cost are out parameters that receive the batch totals. With a batch of 1, the three
  // costs 0.12 + 0.38 + 0.5 add up to the asserted total of 1.
  std::vector<TBatchLine> lines = BatchLines(mix, Amount("1"), qty, cost);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Nombre, "Harina de soya");  // largest share first
  EXPECT_EQ(lines[0].Cantidad, Amount("0.5"));
  EXPECT_EQ(lines[0].Costo, Amount("0.12"));      // 0.125, tie to even
  EXPECT_EQ(lines[1].Nombre, "Maíz");
  EXPECT_EQ(lines[1].Costo, Amount("0.38"));      // 0.375, tie to even
  EXPECT_EQ(lines[2].Costo, Amount("0.5"));
  EXPECT_EQ(qty, Amount("1"));
  EXPECT_EQ(cost, Amount("1"));

  FakeMix big;
  big.AddIns(1, "A", "12.3456", "0");
  big.AddIns(2, "B", "87.6544", "0");
  big.OrderSolution();
  // B has the larger share, so it comes first and lines[1] is A: 12.3456 × 1000 / 100 = 123.456.
  lines = BatchLines(big, Amount("1000"), qty, cost);
  EXPECT_EQ(lines[1].Cantidad, Amount("123.456"));
  EXPECT_EQ(qty, Amount("1000"));

  // A zero batch still yields one line per ingredient, each with a zero quantity, and the quantity
  // total is zero.
  lines = BatchLines(big, Amount("0"), qty, cost);
  for (const TBatchLine& l : lines) EXPECT_EQ(l.Cantidad, Currency());
  EXPECT_EQ(qty, Currency());
}

TEST(BatchReportTest, SheetLayoutTitleInfoBlockRowsAndTotal) {
  FakeMix mix;
  mix.D.StrGrupo = "Pollos";
  DatabaseHeader.Titulo = "granja.kfx";
  FillTies(mix);
  auto book = BuildBatchXLS(mix, Amount("1"), TReportFormat::Spanish());
  ASSERT_EQ(book->SheetCount(), 1);
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(s.Name(), "Lote");
  // The batch weight is right-aligned in ten characters with four decimals. The Spanish format
  // writes "1,0000" after four spaces, while the default format in the next test writes "
  // 1000.0000" with a point.
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "PREPARAR LOTE DE     1,0000 Kgs.");
  EXPECT_DOUBLE_EQ(s.GetRange("B1", "B1").ColumnWidth(), 23);
  EXPECT_DOUBLE_EQ(s.GetRange("F1", "F1").ColumnWidth(), 11);

  // Formula block: row 7 empty, rows 8 to 10 in the smaller font.
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Fórmula");
  EXPECT_EQ(ValueAt(s, "B6").AsText(), "Fecha y hora");
  EXPECT_TRUE(ValueAt(s, "B7").IsEmpty());
  EXPECT_EQ(ValueAt(s, "B8").AsText(), "Base de datos");
  EXPECT_EQ(ValueAt(s, "B10").AsText(), "Formulador");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Inicio pollos");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "09/03/2025 14:30:05");
  EXPECT_EQ(ValueAt(s, "C8").AsText(), "granja.kfx");
  EXPECT_EQ(ValueAt(s, "C9").AsText(), "Pollos");
  // Font heights are in twips, twentieths of a point: 200 is 10 pt for rows 8 to 10, and 220 is 11
  // pt for the rows above.
  EXPECT_EQ(FormatAt(s, "C8").font.heightTwips, 200);
  EXPECT_EQ(FormatAt(s, "C5").font.heightTwips, 220);
  EXPECT_EQ(FormatAt(s, "F10").font.heightTwips, 200);

  const char* heads[] = {"Insumo", "Cantidad", "%", "Precio", "Costo"};
  const char* headCells[] = {"B12", "C12", "D12", "E12", "F12"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ValueAt(s, headCells[i]).AsText(), heads[i]);

  EXPECT_EQ(ValueAt(s, "B13").AsText(), "Harina de soya");
  EXPECT_DOUBLE_EQ(ValueAt(s, "C13").AsNumber(), 0.5);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D13").AsNumber(), 50);
  EXPECT_DOUBLE_EQ(ValueAt(s, "E13").AsNumber(), 0.25);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F13").AsNumber(), 0.12);
  EXPECT_EQ(FormatAt(s, "C13").numberFormat, "0.0000");
  EXPECT_EQ(FormatAt(s, "E13").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s, "F14").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s, "B13").fillIndex, PaletteNameCell);
  EXPECT_EQ(FormatAt(s, "D15").fillIndex, PaletteNumberCell);

  // Three ingredient rows (13 to 15) put the total on row 16. It sums quantity, percent and cost
  // but leaves the price column blank.
  EXPECT_EQ(ValueAt(s, "B16").AsText(), "TOTAL");
  EXPECT_DOUBLE_EQ(ValueAt(s, "C16").AsNumber(), 1);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D16").AsNumber(), 100);
  EXPECT_TRUE(ValueAt(s, "E16").IsEmpty());
  EXPECT_DOUBLE_EQ(ValueAt(s, "F16").AsNumber(), 1);
  EXPECT_EQ(FormatAt(s, "B16").horizontal, HAlign::Center);
  EXPECT_TRUE(FormatAt(s, "E16").font.bold);
  EXPECT_EQ(FormatAt(s, "D16").numberFormat, "0.0000");
  EXPECT_EQ(FormatAt(s, "F16").numberFormat, "#,##0.00");
  EXPECT_TRUE(ValueAt(s, "B17").IsEmpty());
}

// With no ingredient rows the total follows the header on row 12 directly; its percent is still
// 100 while its cost is 0.
TEST(BatchReportTest, WithoutIngredientsTheTotalRowIsRow13AndTheTitleUsesTheLocale) {
  FakeMix mix;
  auto book = BuildBatchXLS(mix, Amount("1000"), TReportFormat());
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "PREPARAR LOTE DE  1000.0000 Kgs.");
  EXPECT_EQ(ValueAt(s, "B13").AsText(), "TOTAL");
  EXPECT_DOUBLE_EQ(ValueAt(s, "D13").AsNumber(), 100);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F13").AsNumber(), 0);
}

TEST(BatchReportTest, BadOrderOrOverflowFailsBeforeAnythingIsSaved) {
  testing::ReportSandbox box;
  FakeMix mix;
  mix.AddIns(1, "A", "100", "1");
  mix.OrderSolution();
  mix.OrdCol.Items(0).Codigo = 5;  // no such ingredient
  EXPECT_THROW(PrintBatch(mix, Amount("10"), TReportFormat()), std::runtime_error);
  // Codigo is set back to 0 so that the second throw comes only from the price times a 100000
  // batch overflowing.
  mix.OrdCol.Items(0).Codigo = 0;
  mix.InsCol.Items(0).Precio = Currency::FromRaw(INT64_MAX / 2);
  EXPECT_THROW(PrintBatch(mix, Amount("100000"), TReportFormat()), std::runtime_error);
  // Both failures happen before saving: the opener got no path and the sandbox folder holds no
  // file.
  EXPECT_TRUE(box.Opener().paths.empty());
  EXPECT_TRUE(std::filesystem::is_empty(box.Folder()));
}

TEST(BatchReportTest, PrintSavesOneFileNamedByTheClockAndOpensIt) {
  testing::ReportSandbox box;
  FakeMix mix;
  FillTies(mix);
  PrintBatch(mix, Amount("1"), TReportFormat::Spanish());
  std::filesystem::path saved = box.SavedFile();
  // The name starts with "Batch-", and the opener receives exactly the saved path, once.
  EXPECT_TRUE(IsReportFileName(saved.filename().string(), "Batch-"));
  ASSERT_EQ(box.Opener().paths.size(), 1u);
  EXPECT_EQ(box.Opener().paths[0], saved.string());
}

}  // namespace
}  // namespace vorl::reports
