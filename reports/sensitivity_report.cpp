/*
 * Builds the one-sheet sensitivity workbook: an ingredient limits block, the ration cost sentence,
 * a nutrient limits block and an ingredient price-range block. Each block's rows are computed from
 * the ingredient count n and the nutrient count m, so the blocks stack with blank rows between
 * them. WriteLimitRow serves both limit blocks, marking out-of-limit cells in red when the item's
 * Error flag is set. PrintSensibilidad builds the book and saves it under a name stamped with the
 * current time.
 */
#include "sensitivity_report.h"

#include <algorithm>
#include <string>

#include "batch_report.h"
#include "report_look.h"
#include "report_rows.h"
#include "save_and_show.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {

// Heads fill from column B left to right, so their count should match the columns B to lastColumn:
// five for lastColumn 6.
void WriteHeads(Worksheet& sheet, int row, int lastColumn, std::initializer_list<std::string> heads) {
  Range range = sheet.GetRange(row, 2, row, lastColumn);
  ApplyHeaderLook(range);
  range.SetWrapText(true);
  int c = 1;
  for (const std::string& h : heads) range.Cell(1, c++).SetValue(h);
}

// One row of the ingredient or nutrient block. The limits are compared with
// the unrounded amount in floating point, on the limit's raw value.
void WriteLimitRow(Worksheet& sheet, int row, TMixObject& mix, const TNutriente& item) {
  Range name = sheet.GetRange(row, 2, row, 2);
  ApplyNameCellLook(name);
  name.SetValue(item.Nombre);
  Range numbers = sheet.GetRange(row, 3, row, 6);
  ApplyNumberCellLook(numbers);
  // For example, a minimum with raw value 150000 and SolReal 14.9 (149000 here) with Error set
  // gives a red minimum cell.
  const double solReal = item.SolReal * 10000.0;

  Range c = numbers.Cell(1, 1);
  // The fill depends on Error and the comparison, but the minimum value is always written, passed
  // through mix.GetValueBase.
  if (item.Error && static_cast<double>(item.Restric.Min.Raw()) > solReal) c.SetFillColor(ColorRed);
  c.SetValue(mix.GetValueBase(item.Restric.Min.ToDouble()));

  Range d = numbers.Cell(1, 2);
  if (item.Error) d.SetFontColor(ColorRed);
  d.SetValue(item.Solucion);

  Range e = numbers.Cell(1, 3);
  // A maximum whose raw value is 0 or less leaves the cell empty; the red check on it runs
  // regardless.
  if (item.Restric.Max.Raw() > 0) e.SetValue(mix.GetValueBase(item.Restric.Max.ToDouble()));
  if (item.Error && static_cast<double>(item.Restric.Max.Raw()) < solReal) e.SetFillColor(ColorRed);

  Range f = numbers.Cell(1, 4);
  // A negative shadow price gives an empty cell, one above kUnboundedRaw gives the Infinito text,
  // and any other is written as the amount. MoneyFormat is set in all three cases.
  if (item.PrecSomb.Raw() < 0) f.SetEmptyText();
  else if (item.PrecSomb.Raw() > kUnboundedRaw) f.SetValue(texts::Infinito);
  else f.SetValue(item.PrecSomb);
  f.SetNumberFormat(MoneyFormat);
}

void WritePriceRow(Worksheet& sheet, int row, const TInsumo& item) {
  Range name = sheet.GetRange(row, 2, row, 2);
  ApplyNameCellLook(name);
  name.SetValue(item.Nombre);
  Range numbers = sheet.GetRange(row, 3, row, 5);
  ApplyNumberCellLook(numbers);
  // A price range never reaches below 0.
  numbers.Cell(1, 1).SetValue(std::max(item.SensPrecio.Min, Currency()));
  numbers.Cell(1, 2).SetValue(item.Precio);
  // The maximum is written only when it is positive and below kUnboundedRaw; a raw value of
  // exactly 999999999 leaves the cell blank.
  const std::int64_t max = item.SensPrecio.Max.Raw();
  if (max > 0 && max < kUnboundedRaw) numbers.Cell(1, 3).SetValue(item.SensPrecio.Max);
}

}  // namespace

std::unique_ptr<Workbook> BuildSensibilidadXLS(TMixObject& Mix, const TReportFormat& Fmt) {
  // Checked before any sheet is built, so no partial workbook is returned.
  if (!Mix.NutCol) throw ReportDataError("La fórmula no tiene nutrientes cargados.");
  const int n = Mix.InsCol.Count();
  const int m = Mix.NutCol->Count();
  // The ration's cost per ton, as a fixed-point amount.
  const Currency costPerTon = Mix.Sol * Currency::FromInt(static_cast<std::int64_t>(KgPerTon));

  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName(texts::Sensibilidades);
  SetReportColumnWidths(sheet, {25, 14, 14, 14, 14});
  FormatBannerXLS(sheet.GetRange("B1", "F1"));
  FormatTituloXLS(sheet.GetRange("B3", "F3"), texts::SensibilidadInsumos);
  FormatInfoFormulaXLS(sheet, Mix);

  const std::string ahorro = std::string(texts::AhorroGasto) + std::string(UnitTon);
  WriteHeads(sheet, 12, 6,
             {std::string(texts::Insumo), std::string(texts::RestriccionMinima), std::string(texts::Solucion),
              std::string(texts::RestriccionMaxima), ahorro});
  // With n = 4 and m = 3, ingredient rows are 13 to 16, the sentence is on 18, nutrient title 21,
  // heads 23, rows 24 to 26, price title 29, heads 31, rows 32 to 35.
  for (int k = 0; k < n; ++k) WriteLimitRow(sheet, 13 + k, Mix, Mix.InsCol[static_cast<std::size_t>(k)]);

  Range sentence = sheet.GetRange(14 + n, 2, 14 + n, 2);
  sentence.SetFontName(ReportFontName);
  // The cost is shown with two decimals using the caller's number format settings.
  sentence.SetValue("El costo de la ración por " + std::string(UnitTon) + " es " + FormatNumber(costPerTon, 2, Fmt));

  FormatTituloXLS(sheet.GetRange(17 + n, 2, 17 + n, 6), texts::SensibilidadNutrientes);
  WriteHeads(sheet, 19 + n, 6,
             {std::string(texts::Nutriente), std::string(texts::RestriccionMinima), std::string(texts::Solucion),
              std::string(texts::RestriccionMaxima), ahorro});
  for (int k = 0; k < m; ++k)
    WriteLimitRow(sheet, 20 + n + k, Mix, (*Mix.NutCol)[static_cast<std::size_t>(k)]);

  // The price block has one column fewer, so its title and heads stop at column E.
  FormatTituloXLS(sheet.GetRange(22 + n + m, 2, 22 + n + m, 5), texts::SensibilidadPrecios);
  WriteHeads(sheet, 24 + n + m, 5,
             {std::string(texts::Insumo), std::string(texts::SensibilidadMinima), std::string(texts::PrecioActual),
              std::string(texts::SensibilidadMaxima)});
  for (int k = 0; k < n; ++k) WritePriceRow(sheet, 25 + n + m + k, Mix.InsCol[static_cast<std::size_t>(k)]);
  return book;
}

void PrintSensibilidad(TMixObject& Mix, const TReportFormat& Fmt) {
  std::unique_ptr<Workbook> book = BuildSensibilidadXLS(Mix, Fmt);
  // The file name uses the current time, not any date stored with the formula.
  SaveAndShowXLS(*book, FormatReportDateTimeNow(SensFileFormat));
}

}  // namespace vorl::reports
