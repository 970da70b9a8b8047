/*
 * Turns the solved mix into weighing rows for one batch and lays them out as the "Lote" sheet.
 * BatchLines computes and rounds each row and sums the totals, BuildBatchXLS writes the banner,
 * title, information block, headings, one row per ingredient and a total row, and PrintBatch saves
 * and opens the workbook. The totals are sums of the rounded rows, so they match what the sheet
 * shows.
 */
#include "batch_report.h"

#include "report_look.h"
#include "report_rounding.h"
#include "report_rows.h"
#include "save_and_show.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {

constexpr double kSmallFontSize = 10;

}  // namespace

std::vector<TBatchLine> BatchLines(const TMixObject& Mix, Currency Peso, Currency& TotalCantidad,
                                   Currency& TotalCosto) {
  // NInsSol counts the leading OrdCol entries that belong to the solution; a count above what
  // OrdCol holds would read past it.
  if (Mix.NInsSol < 0 || Mix.NInsSol > Mix.OrdCol.Count())
    throw ReportDataError("La solución no tiene el orden de sus insumos.");
  std::vector<TBatchLine> lines;
  TotalCantidad = Currency();
  TotalCosto = Currency();
  for (std::int32_t k = 0; k < Mix.NInsSol; ++k) {
    // Each OrdCol entry's Codigo is a position in InsCol, checked before it is used.
    std::int32_t pos = Mix.OrdCol.Items(k).Codigo;
    if (pos < 0 || pos >= Mix.InsCol.Count())
      throw ReportDataError("La solución nombra un insumo que no tiene.");
    const TInsumo& ins = Mix.InsCol.Items(pos);
    TBatchLine line;
    line.Nombre = ins.Nombre;
    line.Solucion = ins.Solucion;
    line.Precio = ins.Precio;
    // Multiplied in floating point and rounded before they are stored back.
    line.Cantidad = Currency::FromDouble(ins.Solucion.ToDouble() * Peso.ToDouble() / 100.0);
    // The cost is rounded to two decimals from the already rounded quantity: a quantity of 1 at a
    // price of 0.125 gives 0.125, kept as 0.12 when halves go to even.
    line.Costo = Currency::FromDouble(RoundHalfEven(line.Cantidad.ToDouble() * ins.Precio.ToDouble(), 2));
    TotalCantidad += line.Cantidad;
    TotalCosto += line.Costo;
    lines.push_back(std::move(line));
  }
  return lines;
}

void FormatInfoFormulaXLS(Worksheet& Sheet, TMixObject& Mix) {
  // Cells are addressed from the range's own top-left corner, so Cell(2, 1) of B5:B6 is B6.
  Range labels = Sheet.GetRange("B5", "B6");
  ApplyLabelLook(labels);
  labels.Cell(1, 1).SetValue(texts::Formula);
  labels.Cell(2, 1).SetValue(texts::FechaYHora);
  Range labels2 = Sheet.GetRange("B8", "B10");
  ApplyLabelLook(labels2);
  labels2.SetFontSize(kSmallFontSize);
  labels2.Cell(1, 1).SetValue(texts::BaseDeDatos);
  labels2.Cell(2, 1).SetValue(texts::Grupo);
  labels2.Cell(3, 1).SetValue(texts::Formulador);

  Range info = Sheet.GetRange("C5", "F6");
  ApplyInfoLook(info);
  info.Cell(1, 1).SetValue(Mix.GetFNombre());
  info.Cell(2, 1).SetValue(Mix.GetFFechaStr());
  Range info2 = Sheet.GetRange("C8", "F10");
  ApplyInfoLook(info2);
  info2.SetFontSize(kSmallFontSize);
  info2.Cell(1, 1).SetValue(DatabaseHeader.Titulo);
  info2.Cell(2, 1).SetValue(Mix.D.StrGrupo);
  info2.Cell(3, 1).SetValue(FormulatorName());
}

std::unique_ptr<Workbook> BuildBatchXLS(TMixObject& Mix, Currency Peso, const TReportFormat& Fmt) {
  Currency totalCantidad, totalCosto;
  const std::vector<TBatchLine> lines = BatchLines(Mix, Peso, totalCantidad, totalCosto);

  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName(texts::Lote);
  SetReportColumnWidths(sheet, {23, 11, 11, 11, 11});
  FormatBannerXLS(sheet.GetRange("B1", "F1"));
  FormatTituloXLS(sheet.GetRange("B3", "F3"), "PREPARAR LOTE DE " + FormatFixed(Peso, 4, Fmt, 10) + " " +
                                                  std::string(UnitKg) + "s.");
  FormatInfoFormulaXLS(sheet, Mix);

  Range heads = sheet.GetRange("B12", "F12");
  ApplyHeaderLook(heads);
  const std::string_view headTexts[] = {texts::Insumo, texts::Cantidad, "%", texts::Precio, texts::Costo};
  for (int c = 0; c < 5; ++c) heads.Cell(1, c + 1).SetValue(headTexts[c]);

  // Rows 5 to 10 hold the information block and row 12 the headings, so ingredients start at row
  // 13.
  int row = 13;
  for (const TBatchLine& line : lines) {
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(line.Nombre);
    // Columns C to F take quantity, share, price and cost in the order of the headings; only price
    // and cost get the money format.
    Range numbers = sheet.GetRange(row, 3, row, 6);
    ApplyNumberCellLook(numbers);
    numbers.Cell(1, 1).SetValue(line.Cantidad);
    numbers.Cell(1, 2).SetValue(line.Solucion);
    numbers.Cell(1, 3).SetValue(line.Precio);
    numbers.Cell(1, 3).SetNumberFormat(MoneyFormat);
    numbers.Cell(1, 4).SetValue(line.Costo);
    numbers.Cell(1, 4).SetNumberFormat(MoneyFormat);
    ++row;
  }

  Range total = sheet.GetRange(row, 2, row, 6);
  ApplyTotalLook(total);
  total.SetHorizontalAlignment(HAlign::Center);
  // The quantity format covers the whole total row first and F is switched to money afterwards; D
  // gets a fixed 100 under the % heading, not a sum of shares, and E stays empty.
  total.SetNumberFormat(QuantityFormat);
  total.Cell(1, 1).SetValue(texts::Total);
  total.Cell(1, 2).SetValue(totalCantidad);
  total.Cell(1, 3).SetValue(100);
  total.Cell(1, 5).SetValue(totalCosto);
  total.Cell(1, 5).SetNumberFormat(MoneyFormat);
  return book;
}

void PrintBatch(TMixObject& Mix, Currency Peso, const TReportFormat& Fmt) {
  std::unique_ptr<Workbook> book = BuildBatchXLS(Mix, Peso, Fmt);
  SaveAndShowXLS(*book, FormatReportDateTimeNow(BatchFileFormat));
}

}  // namespace vorl::reports
