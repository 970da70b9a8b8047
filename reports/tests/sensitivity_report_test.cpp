/*
 * Checks BuildSensibilidadXLS against a fake mix filled by FillSensitivity. It covers where the
 * ingredient, nutrient and price blocks land, which limit, shadow-price and price-range cells hold
 * a number or stay empty, and which cells get red marks. It also checks that PrintSensibilidad
 * saves one file and opens it once. Each test builds its own mix, so no state passes from one test
 * to the next.
 */
#include "sensitivity_report.h"

#include <gtest/gtest.h>


#include "palette.h"
#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;

// The palette index that the report's red lands on; fill and font indexes are compared against it.
const int kRed = NearestPaletteIndex(ColorRed);

// Three ingredient rows (13 to 15) and two nutrient rows (23 and 24) push the following titles
// down to rows 20 and 27. The empty cells at B16 and B33 mark where the lists end.
TEST(SensitivityReportTest, BlocksSitWhereTheListLengthsPutThem) {
  FakeMix mix;
  FillSensitivity(mix);
  auto book = BuildSensibilidadXLS(mix, TReportFormat::Spanish());
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(s.Name(), "Sensibilidades");
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "SENSIBILIDAD DE INSUMOS");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Inicio pollos");
  EXPECT_EQ(ValueAt(s, "F12").AsText(), "Ahorro /Gasto  x TM");
  EXPECT_EQ(ValueAt(s, "C12").AsText(), "Restricción mínima");
  EXPECT_TRUE(FormatAt(s, "C12").wrap);
  EXPECT_EQ(ValueAt(s, "B13").AsText(), "Maíz");
  EXPECT_EQ(ValueAt(s, "B15").AsText(), "Sal");
  EXPECT_TRUE(ValueAt(s, "B16").IsEmpty());
  EXPECT_EQ(ValueAt(s, "B17").AsText(), "El costo de la ración por TM es 1.500,00");
  // The cost sentence in B17 carries no fill, and the Spanish format gives the thousands dot and
  // the decimal comma.
  EXPECT_EQ(FormatAt(s, "B17").fillIndex, 0);
  EXPECT_EQ(ValueAt(s, "B20").AsText(), "SENSIBILIDAD DE NUTRIENTES");
  EXPECT_EQ(ValueAt(s, "B22").AsText(), "Nutriente");
  EXPECT_EQ(ValueAt(s, "B23").AsText(), "Proteína");
  EXPECT_EQ(ValueAt(s, "B24").AsText(), "Energía");
  EXPECT_EQ(ValueAt(s, "B27").AsText(), "SENSIBILIDAD DE PRECIOS");
  const auto& merges = s.Merges();
  // CellRect lists first row, first column, last row, last column, so this is the merge B27:E27
  // under the price title.
  EXPECT_NE(std::find(merges.begin(), merges.end(), CellRect{27, 2, 27, 5}), merges.end());
  EXPECT_EQ(ValueAt(s, "C29").AsText(), "Sensibilidad mínima");
  EXPECT_EQ(ValueAt(s, "D29").AsText(), "Precio actual");
  EXPECT_EQ(ValueAt(s, "E29").AsText(), "Sensibilidad máxima");
  EXPECT_TRUE(ValueAt(s, "F29").IsEmpty());
  EXPECT_EQ(ValueAt(s, "B30").AsText(), "Maíz");
  EXPECT_EQ(ValueAt(s, "B32").AsText(), "Sal");
  EXPECT_TRUE(ValueAt(s, "B33").IsEmpty());
}

TEST(SensitivityReportTest, LimitCellsShadowPricesAndPriceRanges) {
  FakeMix mix;
  FillSensitivity(mix);
  // Item 2 is the third ingredient, which is shown in rows 15 and 32.
  mix.InsCol.Items(2).Restric.Max = Amount("100");
  // A range below zero is never shown: C32 reads 0.
  mix.InsCol.Items(2).SensPrecio.Min = Amount("-3.6971");
  auto book = BuildSensibilidadXLS(mix, TReportFormat());
  Worksheet& s2 = book->Sheet(0);
  // number says whether the cell must hold a number. When it is false, the cell must hold text
  // equal to text.
  struct Case { const char* cell; bool number; double value; const char* text; };
  const Case cases[] = {
      {"C13", true, 0, ""},             // minimum 0 is written
      {"E13", true, 70, ""},
      {"F13", false, 0, ""},            // negative shadow price: no number
      {"F14", false, 0, "infinito"},
      {"F15", true, 99999.9999, ""},
      {"E15", true, 100, ""},           // ingredient maximum delivered as 100
      {"E23", false, 0, ""},            // nutrient maximum 0: left empty
      {"C23", true, 22, ""},
      {"D24", true, 3000, ""},
      {"C30", true, 0.25, ""},          // price minimum always
      {"D30", true, 0.3, ""},
      {"E30", false, 0, ""},            // range maximum 0: empty
      {"E31", false, 0, ""},            // 99 999.9999: empty
      {"C32", true, 0, ""},             // a minimum below zero reads 0
      {"E32", true, 0.75, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cell);
    CellValue v = ValueAt(s2, k.cell);
    EXPECT_EQ(v.IsNumber(), k.number);
    if (k.number) EXPECT_NEAR(v.AsNumber(), k.value, 1e-9);
    else EXPECT_EQ(v.AsText(), k.text);
  }
  // A negative shadow price leaves an empty text, not a blank cell.
  EXPECT_TRUE(ValueAt(s2, "F13").IsText());
  // F13 keeps the number cell look: its number format and fill stay on the empty text.
  EXPECT_EQ(FormatAt(s2, "F13").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s2, "F13").fillIndex, PaletteNumberCell);
}

TEST(SensitivityReportTest, RedMarksOnlyForItemsInError) {
  FakeMix mix;
  FillSensitivity(mix);
  auto book = BuildSensibilidadXLS(mix, TReportFormat());
  Worksheet& s = book->Sheet(0);
  // Proteína: in error, below its minimum, maximum 0 and a positive amount.
  EXPECT_EQ(FormatAt(s, "C23").fillIndex, kRed);
  EXPECT_EQ(FormatAt(s, "D23").font.colorIndex, kRed);
  EXPECT_EQ(FormatAt(s, "E23").fillIndex, kRed);  // empty, still marked
  EXPECT_EQ(FormatAt(s, "F23").fillIndex, PaletteNumberCell);
  // Nothing else is red, whatever its limits and amounts.
  for (int row : {13, 14, 15, 24}) {
    for (int col = 3; col <= 6; ++col) {
      CellFormat f = s.GetRange(row, col, row, col).Format();
      SCOPED_TRACE(CellName(row, col));
      EXPECT_NE(f.fillIndex, kRed);
      EXPECT_NE(f.font.colorIndex, kRed);
    }
  }
  // A limit equal to the unrounded amount is not marked.
  mix.NutCol->Items(0).SolReal = 22.0;
  book = BuildSensibilidadXLS(mix, TReportFormat());
  EXPECT_EQ(FormatAt(book->Sheet(0), "C23").fillIndex, PaletteNumberCell);
  EXPECT_EQ(FormatAt(book->Sheet(0), "D23").font.colorIndex, kRed);
}

TEST(SensitivityReportTest, PrintSavesASensFile) {
  testing::ReportSandbox box;
  FakeMix mix;
  FillSensitivity(mix);
  PrintSensibilidad(mix, TReportFormat::Spanish());
  // ReportSandbox catches the save and the open. The saved name must carry the Sens- prefix, and
  // exactly one recorded path shows the file was opened once.
  EXPECT_TRUE(IsReportFileName(box.SavedFile().filename().string(), "Sens-"));
  EXPECT_EQ(box.Opener().paths.size(), 1u);
}

}  // namespace
}  // namespace vorl::reports
