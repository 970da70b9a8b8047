/*
 * Writes the mix workbook, which has two sheets. The "Lote" sheet lists the used ingredients with
 * a totals row taken from the window's figures. The "Contenido" sheet lists every DET row.
 * BuildMezclaXLS adds the sheets in that order. PrintMezclaXLS names the saved file from the mix's
 * date, or from the current time when it has none.
 */
#include "mix_report.h"

#include "helpers.h"
#include "report_look.h"
#include "save_and_show.h"

namespace vorl::reports {
namespace {

// Gives the whole range the header look, then writes the texts left to right from its first cell.
void WriteHeads(const Range& range, std::initializer_list<std::string_view> heads) {
  ApplyHeaderLook(range);
  int c = 1;
  for (std::string_view h : heads) range.Cell(1, c++).SetValue(h);
}

void WriteLoteSheet(Worksheet& sheet, const TMezclaRow& mezcla, const TDataRows& items, const TMezclaData& r,
                    const TReportFormat& fmt) {
  sheet.SetName(texts::Lote);
  SetReportColumnWidths(sheet, {23, 13, 13, 13, 13});
  FormatBannerXLS(sheet.GetRange("B1", "F1"));
  FormatTituloXLS(sheet.GetRange("B3", "F3"), "RESULTADO DE LA MEZCLA");
  // A mix without a date gets an empty date line.
  WriteInfoBlockXLS(sheet, 6, {"Mezcla: ", mezcla.Nombre,
                               mezcla.Fecha ? DateTimeFieldText(*mezcla.Fecha, fmt) : std::string(),
                               DatabaseHeader.Titulo, r.StrGrupo});
  WriteHeads(sheet.GetRange("B11", "F11"), {texts::Insumo, texts::Cantidad, "%", texts::Precio, texts::Costo});

  int row = 12;
  for (const TDataRow& item : items) {
    const Currency valor = item.AsCurrency(qmmi::Valor);
    // Rows that are unused, or whose quantity is zero or negative, are skipped, so row numbers
    // stay contiguous.
    if (!item.AsBoolean(qmmi::Usar) || valor.Raw() <= 0) continue;
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(item.AsText(qmmi::Nombre));
    Range numbers = sheet.GetRange(row, 3, row, 6);
    ApplyNumberCellLook(numbers);
    numbers.Cell(1, 1).SetValue(valor);
    numbers.Cell(1, 2).SetValue(item.AsCurrency(qmmi::Perc));
    // An ingredient without a price has no price and no cost: empty cells.
    if (!item.IsNull(qmmi::Precio)) numbers.Cell(1, 3).SetValue(item.AsCurrency(qmmi::Precio));
    // The money format is applied whether or not the cell received a value.
    numbers.Cell(1, 3).SetNumberFormat(MoneyFormat);
    if (!item.IsNull(qmmi::Costo)) numbers.Cell(1, 4).SetValue(item.AsCurrency(qmmi::Costo));
    numbers.Cell(1, 4).SetNumberFormat(MoneyFormat);
    ++row;
  }

  // The window's totals, not sums of the sheet; with no used quantity the
  // average price is shown as 0.
  Range total = sheet.GetRange(row, 2, row, 6);
  ApplyTotalLook(total);
  // The row gets the quantity format first; the price and cost cells are then switched to money.
  total.SetNumberFormat(QuantityFormat);
  total.Cell(1, 1).SetHorizontalAlignment(HAlign::Center);
  total.Cell(1, 1).SetValue(texts::Total);
  total.Cell(1, 2).SetValue(r.Suma);
  // The share column of the total is always 100.
  total.Cell(1, 3).SetValue(100);
  // Average price is cost divided by quantity, for example 250 / 100 gives 2.5.
  total.Cell(1, 4).SetValue(SafeDivide(r.Costo.ToDouble(), r.Suma.ToDouble()));
  total.Cell(1, 4).SetNumberFormat(MoneyFormat);
  total.Cell(1, 5).SetValue(r.Costo);
  total.Cell(1, 5).SetNumberFormat(MoneyFormat);
}

void WriteContenidoSheet(Worksheet& sheet, const TDataRows& detRows) {
  sheet.SetName("Contenido");
  SetReportColumnWidths(sheet, {23, 14, 14});
  Range banner = sheet.GetRange("B1", "D1");
  FormatBannerXLS(banner);
  banner.SetFontSize(10.5);
  FormatTituloXLS(sheet.GetRange("B3", "D3"), "CONTENIDO NUTRICIONAL");
  WriteHeads(sheet.GetRange("B5", "D5"), {texts::Nutriente, texts::Unidad, texts::Valor});
  // One row per DET row from row 6, with no filter and no total.
  int row = 6;
  for (const TDataRow& d : detRows) {
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(d.AsText(det::Nombre));
    Range numbers = sheet.GetRange(row, 3, row, 4);
    ApplyNumberCellLook(numbers);
    numbers.Cell(1, 1).SetValue(d.AsText(det::Unidad));
    numbers.Cell(1, 2).SetValue(d.AsCurrency(det::Valor));
    ++row;
  }
}

}  // namespace

std::unique_ptr<Workbook> BuildMezclaXLS(const TMezclaRow& Mezcla, const TDataRows& Items, const TDataRows& Det,
                                         const TMezclaData& R, const TReportFormat& Fmt) {
  auto book = std::make_unique<Workbook>();
  WriteLoteSheet(book->AddSheet(), Mezcla, Items, R, Fmt);
  WriteContenidoSheet(book->AddSheet(), Det);
  return book;
}

void PrintMezclaXLS(const TMezclaRow& Mezcla, const TDataRows& Items, const TDataRows& Det, TMezclaData R,
                    const TReportFormat& Fmt) {
  std::unique_ptr<Workbook> book = BuildMezclaXLS(Mezcla, Items, Det, R, Fmt);
  // A dated mix reuses its own date in the file name, so reprinting the same mix gives the same
  // name.
  const std::string name = Mezcla.Fecha ? FormatReportDateTime(MezclaFileFormat, *Mezcla.Fecha)
                                        : FormatReportDateTimeNow(MezclaFileFormat);
  SaveAndShowXLS(*book, name);
}

}  // namespace vorl::reports
