/*
 * Checks BuildSolucionXLS and PrintSolucionXLS. It covers the solution sheet's ingredient rows,
 * status marks, rounded costs and total, the wording of an alternative solution, and the nutrient
 * content sheet. It also checks the saved file's name and that bad input is refused. SolutionCase
 * and FakeMix supply the mix and rows, Contenido() is passed as the content source, and
 * ReportSandbox catches saved files and opens.
 */
#include "solution_report.h"

#include <gtest/gtest.h>

#include "palette.h"
#include "report_cases.h"
#include "report_fixture.h"
#include "report_look.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {
using namespace vorl::reports::testing;

// The palette indexes that the red and yellow marks land on.
const int kRed = NearestPaletteIndex(ColorRed);
const int kYellow = NearestPaletteIndex(ColorYellow);

TEST(SolutionReportTest, IngredientRowsMarksCostsAndTotal) {
  SolutionCase c;
  // The info holds the formula name, a date text and an optional parsed time; no time is given
  // here.
  auto book = BuildSolucionXLS(c.mix, {"Inicio", "09/03/2025 14:30:05", std::nullopt}, c.rows, Contenido(),
                               TReportFormat::Spanish());
  ASSERT_EQ(book->SheetCount(), 2);
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(s.Name(), "Sol_Opt");
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "SOLUCIÓN ÓPTIMA AL MÍNIMO COSTO");
  EXPECT_EQ(ValueAt(s, "B5").AsText(), "Fórmula");
  EXPECT_EQ(ValueAt(s, "C5").AsText(), "Inicio");
  EXPECT_EQ(ValueAt(s, "C8").AsText(), "Pollos");
  EXPECT_EQ(ValueAt(s, "C11").AsText(), "Mínimo");
  EXPECT_TRUE(ValueAt(s, "B11").IsEmpty());
  EXPECT_EQ(FormatAt(s, "B11").fillIndex, NearestPaletteIndex(ColorMidBlue));
  EXPECT_EQ(ValueAt(s, "B12").AsText(), "Insumos");
  EXPECT_EQ(ValueAt(s, "F12").AsText(), "Kg/TM");
  EXPECT_EQ(ValueAt(s, "G12").AsText(), "S//TM");
  EXPECT_DOUBLE_EQ(s.GetRange("F1", "F1").ColumnWidth(), 14);

  // Statuses 0, 1 and 2 are skipped; the order of the query is kept.
  const char* names[] = {"Maíz", "Soya", "Aceite", "Premezcla"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s.GetRange(13 + i, 2, 13 + i, 2).Value().AsText(), names[i]);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F13").AsNumber(), 255);
  EXPECT_DOUBLE_EQ(ValueAt(s, "G13").AsNumber(), 510);
  EXPECT_EQ(FormatAt(s, "G13").numberFormat, "#,##0.0000");
  EXPECT_TRUE(FormatAt(s, "D13").font.bold);
  EXPECT_DOUBLE_EQ(ValueAt(s, "G14").AsNumber(), 0);       // 0.00005: tie to even
  EXPECT_DOUBLE_EQ(ValueAt(s, "G15").AsNumber(), 0.0002);  // 0.00015: tie to even
  EXPECT_DOUBLE_EQ(ValueAt(s, "G16").AsNumber(), 0);       // no price counts as 0

  EXPECT_EQ(ValueAt(s, "B17").AsText(), "TOTAL");
  EXPECT_TRUE(ValueAt(s, "C17").IsEmpty());
  EXPECT_DOUBLE_EQ(ValueAt(s, "D17").AsNumber(), 100);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F17").AsNumber(), 1000);
  // The total sums the rounded costs, 510 + 0 + 0.0002 + 0 = 510.0002, so rounding happens before
  // the sum.
  EXPECT_DOUBLE_EQ(ValueAt(s, "G17").AsNumber(), 510.0002);
  EXPECT_EQ(FormatAt(s, "G17").numberFormat, "#,##0.00");
  EXPECT_EQ(FormatAt(s, "F17").numberFormat, "#,##0.0000");
  EXPECT_EQ(FormatAt(s, "B17").vertical, VAlign::Center);
  EXPECT_EQ(FormatAt(s, "B17").horizontal, HAlign::General);
  EXPECT_EQ(ValueAt(s, "B19").AsText(), "La solución óptima al mínimo costo es de 0,2875 $");
}

TEST(SolutionReportTest, StatusMarksFollowTheTable) {
  // usar is the row's status. minFill and maxFill are the expected fills of the minimum cell (C)
  // and the maximum cell (E), and red says whether D's font is red.
  struct Case { std::int64_t usar; int minFill, maxFill; bool red; };
  const int none = PaletteNumberCell;
  // Statuses 4 to 6 mark red and 7 to 9 mark yellow, on the minimum, the maximum or both. Only the
  // red statuses colour D13's font, and D13 never gets a fill.
  const Case cases[] = {
      {3, none, none, false}, {4, kRed, none, true},       {5, none, kRed, true},
      {6, kRed, kRed, true},  {7, kYellow, none, false},   {8, none, kYellow, false},
      {9, kYellow, kYellow, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.usar);
    FakeMix mix;
    // A fresh mix and a single row for each case, so each status is checked on its own.
    auto book = BuildSolucionXLS(mix, {}, {Ins("X", Amount("1"), "1", "2", "1.5", k.usar)}, Contenido(),
                                 TReportFormat());
    Worksheet& s = book->Sheet(0);
    EXPECT_EQ(FormatAt(s, "C13").fillIndex, k.minFill);
    EXPECT_EQ(FormatAt(s, "E13").fillIndex, k.maxFill);
    EXPECT_EQ(FormatAt(s, "D13").font.colorIndex == kRed, k.red);
    EXPECT_EQ(FormatAt(s, "D13").fillIndex, none);
  }
}

TEST(SolutionReportTest, AlternativeSolutionWithoutRowsOrPriceUnit) {
  FakeMix mix;
  // SolOpt false switches the title to the alternative wording. The only row has status 2, which
  // is skipped, so TOTAL moves up to row 13.
  mix.SolOpt = false;
  mix.Sol = Amount("1.5");
  auto book = BuildSolucionXLS(mix, {}, {Ins("Sal", Amount("1"), "0", "1", "0", 2)}, Contenido(),
                               TReportFormat());
  Worksheet& s = book->Sheet(0);
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "SOLUCIÓN ALTERNA AL MÍNIMO COSTO");
  EXPECT_EQ(ValueAt(s, "B13").AsText(), "TOTAL");
  EXPECT_DOUBLE_EQ(ValueAt(s, "D13").AsNumber(), 100);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F13").AsNumber(), 1000);
  EXPECT_DOUBLE_EQ(ValueAt(s, "G13").AsNumber(), 0);
  // The mix has no price unit, so the sentence ends with the space that would precede it.
  EXPECT_EQ(ValueAt(s, "B15").AsText(), "La solución óptima al mínimo costo es de 1.5000 ");
}

TEST(SolutionReportTest, ContentSheetShowsLimitsOfRestrictedNutrientsOnly) {
  SolutionCase c;
  auto book = BuildSolucionXLS(c.mix, {}, c.rows, Contenido(), TReportFormat());
  Worksheet& s = book->Sheet(1);
  EXPECT_EQ(s.Name(), "Contenido");
  EXPECT_EQ(ValueAt(s, "B3").AsText(), "CONTENIDO NUTRICIONAL");
  EXPECT_EQ(ValueAt(s, "D5").AsText(), "Rest. Mín.");
  EXPECT_EQ(ValueAt(s, "F5").AsText(), "Rest. Máx");
  EXPECT_TRUE(ValueAt(s, "B9").IsEmpty());  // no info block
  // Calcio: not restricted, only its content.
  EXPECT_EQ(ValueAt(s, "B6").AsText(), "Calcio");
  EXPECT_EQ(ValueAt(s, "C6").AsText(), "%");
  EXPECT_TRUE(ValueAt(s, "D6").IsEmpty());
  EXPECT_DOUBLE_EQ(ValueAt(s, "E6").AsNumber(), 1.0025);
  EXPECT_TRUE(ValueAt(s, "F6").IsEmpty());
  // Energía: at its maximum (status 8), maximum in use.
  EXPECT_DOUBLE_EQ(ValueAt(s, "D7").AsNumber(), 2900);
  EXPECT_DOUBLE_EQ(ValueAt(s, "E7").AsNumber(), 3000);
  EXPECT_DOUBLE_EQ(ValueAt(s, "F7").AsNumber(), 3100);
  // Status 8 marks the maximum as in use, so F7 is yellow while D7 keeps the plain number fill.
  EXPECT_EQ(FormatAt(s, "F7").fillIndex, kYellow);
  EXPECT_EQ(FormatAt(s, "D7").fillIndex, PaletteNumberCell);
  // Proteína: below its minimum, in error, maximum not in use.
  EXPECT_DOUBLE_EQ(ValueAt(s, "D8").AsNumber(), 22);
  EXPECT_TRUE(ValueAt(s, "F8").IsEmpty());
  EXPECT_EQ(FormatAt(s, "D8").fillIndex, kRed);
  EXPECT_EQ(FormatAt(s, "E8").font.colorIndex, kRed);
  EXPECT_NE(FormatAt(s, "E7").font.colorIndex, kRed);
}

TEST(SolutionReportTest, FileIsNamedByTheFormulaDateAndBadFieldsSaveNothing) {
  testing::ReportSandbox box;
  SolutionCase c;
  std::tm when{};
  // 2025-03-09 14:30:05 gives Sol-250309-143005.xls: a two-digit year, then month and day, then
  // hour, minute and second.
  ASSERT_TRUE(ParseStoredDateTime("2025-03-09 14:30:05", when));
  PrintSolucionXLS(c.mix, {"Inicio", "x", when}, c.rows, Contenido(), TReportFormat());
  EXPECT_EQ(box.SavedFile().filename(), "Sol-250309-143005.xls");
  ASSERT_EQ(box.Opener().paths.size(), 1u);

  testing::ReportSandbox box2;
  // An amount that is not a number, and a null content source, are both refused before any file is
  // written or opened.
  TDataRows bad = {Ins("Maíz", std::string("caro"), "0", "100", "50", 3)};
  EXPECT_THROW(PrintSolucionXLS(c.mix, {"Inicio", "x", when}, bad, Contenido(), TReportFormat()), ReportDataError);
  EXPECT_THROW(PrintSolucionXLS(c.mix, {"Inicio", "x", when}, c.rows, nullptr, TReportFormat()), ReportDataError);
  EXPECT_TRUE(std::filesystem::is_empty(box2.Folder()));
  EXPECT_TRUE(box2.Opener().paths.empty());
}

}  // namespace
}  // namespace vorl::reports
