/*
 * Tests the mix report. BuildMezclaXLS takes the mix header, its ingredient rows, its nutrient
 * rows and the window totals. It writes a "Lote" sheet of ingredients ending in a TOTAL row and a
 * "Contenido" sheet of nutrients, and PrintMezclaXLS saves the workbook and opens it. The cases
 * check cell values and formats, an empty mix, and that a row which cannot be read stops the save.
 */
#include "mix_report.h"

#include <gtest/gtest.h>

#include "palette.h"
#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;

TEST(MixReportTest, IngredientSheetSkipsUnusedRowsAndShowsTheWindowTotals) {
  MixCase c;
  auto book = BuildMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat::Spanish());
  ASSERT_EQ(book->SheetCount(), 2);
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(s.Name(), "Lote");
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "RESULTADO DE LA MEZCLA");
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Mezcla: ");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Mezcla casera");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "10/03/2025 08:05:09");
  EXPECT_EQ(ValueAt(s, "C8").AsText(), "Cerdos");
  EXPECT_DOUBLE_EQ(s.GetRange("E1", "E1").ColumnWidth(), 13);
  EXPECT_EQ(ValueAt(s, "D11").AsText(), "%");

  EXPECT_EQ(ValueAt(s, "B12").AsText(), "Maíz");
  EXPECT_DOUBLE_EQ(ValueAt(s, "C12").AsNumber(), 150);
  // The percent is the row's share of the total quantity: 150 / 200 × 100 = 75. The cost is
  // quantity times price: 150 × 1.75 = 262.5.
  EXPECT_DOUBLE_EQ(ValueAt(s, "D12").AsNumber(), 75);
  EXPECT_DOUBLE_EQ(ValueAt(s, "E12").AsNumber(), 1.75);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F12").AsNumber(), 262.5);
  EXPECT_EQ(FormatAt(s, "E12").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s, "D12").numberFormat, "0.0000");
  EXPECT_EQ(ValueAt(s, "B13").AsText(), "Premezcla");  // no gaps
  // Premezcla has no price or cost, so those cells stay empty but keep the number fill.
  EXPECT_TRUE(ValueAt(s, "E13").IsEmpty());
  EXPECT_TRUE(ValueAt(s, "F13").IsEmpty());
  EXPECT_EQ(FormatAt(s, "F13").fillIndex, PaletteNumberCell);

  EXPECT_EQ(ValueAt(s, "B14").AsText(), "TOTAL");
  EXPECT_EQ(FormatAt(s, "B14").horizontal, HAlign::Center);
  EXPECT_EQ(FormatAt(s, "C14").horizontal, HAlign::General);
  EXPECT_DOUBLE_EQ(ValueAt(s, "C14").AsNumber(), 200);
  EXPECT_DOUBLE_EQ(ValueAt(s, "D14").AsNumber(), 100);
  // The total price is the average, the cost total over the quantity total: 350 / 200 = 1.75.
  EXPECT_DOUBLE_EQ(ValueAt(s, "E14").AsNumber(), 1.75);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F14").AsNumber(), 350);
  EXPECT_EQ(FormatAt(s, "C14").numberFormat, "0.0000");
  EXPECT_EQ(FormatAt(s, "E14").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s, "F14").font.heightTwips, 240);
  EXPECT_TRUE(ValueAt(s, "B15").IsEmpty());
}

TEST(MixReportTest, ContentSheetListsEveryDetRow) {
  MixCase c;
  auto book = BuildMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat());
  Worksheet& s = book->Sheet(1);
  EXPECT_EQ(s.Name(), "Contenido");
  EXPECT_EQ(FormatAt(s, "B1").font.heightTwips, 210);  // banner at 10.5
  EXPECT_EQ(FormatAt(s, "D1").font.heightTwips, 210);
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "CONTENIDO NUTRICIONAL");
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Nutriente");
  EXPECT_EQ(ValueAt(s, "D5").AsText(), "Valor");
  // Nutrient rows start at row 6 with name, unit and value; the sheet ends after the case's two
  // rows.
  EXPECT_EQ(ValueAt(s, "B6").AsText(), "Proteína");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "%");
  EXPECT_DOUBLE_EQ(ValueAt(s, "D6").AsNumber(), 12.3456);
  EXPECT_EQ(FormatAt(s, "C6").fillIndex, PaletteNumberCell);
  EXPECT_EQ(ValueAt(s, "B7").AsText(), "Energía");
  EXPECT_TRUE(ValueAt(s, "B8").IsEmpty());
  EXPECT_DOUBLE_EQ(s.GetRange("D1", "D1").ColumnWidth(), 14);
}

TEST(MixReportTest, EmptyMixIsStillReportedWithAnAveragePriceOfZero) {
  testing::ReportSandbox box;
  MixCase c;
  c.items.clear();
  c.det.clear();
  c.r.Suma = Currency();
  c.r.Costo = Currency();
  PrintMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat());
  // The file name matches the date and time the first sheet shows for the mix in C6.
  EXPECT_EQ(box.SavedFile().filename(), "Mezcla-250310-080509.xls");
  ASSERT_EQ(box.Opener().paths.size(), 1u);

  auto book = BuildMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat());
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(ValueAt(s, "B12").AsText(), "TOTAL");
  // With a total quantity of zero, the average price is written as the number 0 rather than left
  // empty.
  EXPECT_TRUE(ValueAt(s, "E12").IsNumber());
  EXPECT_DOUBLE_EQ(ValueAt(s, "E12").AsNumber(), 0);
  EXPECT_TRUE(ValueAt(book->Sheet(1), "B6").IsEmpty());
  // The content sheet keeps its headers even with no rows below them.
  EXPECT_EQ(ValueAt(book->Sheet(1), "C5").AsText(), "Unidad");
}

TEST(MixReportTest, ARowThatCannotBeReadSavesNothing) {
  testing::ReportSandbox box;
  MixCase c;
  // A row with a single field fails with ReportDataError, and nothing is saved or opened.
  c.items.push_back(TDataRow({std::int64_t{7}}));  // a short row
  EXPECT_THROW(PrintMezclaXLS(c.mezcla, c.items, c.det, c.r, TReportFormat()), ReportDataError);
  EXPECT_TRUE(std::filesystem::is_empty(box.Folder()));
  EXPECT_TRUE(box.Opener().paths.empty());
}

}  // namespace
}  // namespace vorl::reports
