/*
 * Lays out a nutrient contribution matrix as a one-sheet workbook, and provides the solved-formula
 * source that fills it. TCNFromFor's constructor counts the nutrient columns (Xs) and the
 * ingredient rows (Ys). CargarDatos fills the code, name, unit, amount and total arrays, indexed
 * from 1, and the matrix from the formula's content table. GetRepStr supplies the header texts.
 * PrintAporteNutricional creates the report, calls Procesa, then PrintAporteXLS, which builds the
 * workbook with BuildAporteXLS and saves it.
 */
#include "contribution_report.h"

#include "report_look.h"
#include "report_rounding.h"
#include "report_rows.h"
#include "save_and_show.h"
#include "shared_records.h"

namespace vorl::reports {

std::unique_ptr<Workbook> TAporteXLS::BuildAporteXLS() {
  // Refuses before any workbook exists, and the ReportDataError message gives the actual nutrient
  // count.
  if (Xs > MaxAporteNutrients)
    throw ReportDataError("El aporte nutricional tiene " + std::to_string(Xs) +
                          " nutrientes; una hoja admite como máximo " + std::to_string(MaxAporteNutrients) + ".");
  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName("Aporte");
  SetReportColumnWidths(sheet, {23});
  FormatBannerXLS(sheet.GetRange("B1", "F1"));
  FormatTituloXLS(sheet.GetRange("B3", "F3"), "APORTE NUTRICIONAL");
  WriteInfoBlockXLS(sheet, 6, {GetRepStr(0), GetRepStr(1), GetRepStr(2), DatabaseHeader.Titulo, GetRepStr(3)});

  // The ingredient header spans rows 12 and 13, and its text goes in the lower cell.
  Range insumo = sheet.GetRange("B12", "B13");
  ApplyHeaderLook(insumo);
  insumo.Cell(2, 1).SetValue(texts::Insumo);
  // Nutrient j goes in column 2+j, so j=1 is column C; its name is in row 12 and its unit in row
  // 13.
  for (std::int32_t j = 1; j <= Xs; ++j) {
    Range head = sheet.GetRange(12, 2 + j, 13, 2 + j);
    ApplyHeaderLook(head);
    // The row grows with the lines of the longest wrapped name.
    head.SetWrapText(true);
    head.SetColumnWidth(12);
    head.Cell(1, 1).SetValue(NN.at(static_cast<std::size_t>(j)));
    head.Cell(2, 1).SetValue(NU.at(static_cast<std::size_t>(j)));
  }

  // Ingredient i goes in row 13+i, so the first ingredient is in row 14.
  for (std::int32_t i = 1; i <= Ys; ++i) {
    const int row = 13 + i;
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(NI.at(static_cast<std::size_t>(i)));
    // With no nutrients, the row holds only the name; this also avoids a range whose last column
    // (2) comes before its first (3).
    if (Xs == 0) continue;
    Range numbers = sheet.GetRange(row, 3, row, 2 + Xs);
    ApplyNumberCellLook(numbers);
    // Mat is indexed nutrient first, ingredient second.
    for (std::int32_t j = 1; j <= Xs; ++j) numbers.Cell(1, j).SetValue(RoundContribution(Mat(j, i)));
  }

  // Only the absolute report gets a TOTAL row, placed directly under the last ingredient. Its
  // values come from Suma, not from sums of the sheet.
  if (!Perc) {
    const int row = 14 + Ys;
    Range total = sheet.GetRange(row, 2, row, 2 + Xs);
    ApplyTotalLook(total);
    total.SetVerticalAlignment(VAlign::Center);
    total.Cell(1, 1).SetValue(texts::Total);
    for (std::int32_t j = 1; j <= Xs; ++j) {
      total.Cell(1, 1 + j).SetNumberFormat(QuantityFormat);
      total.Cell(1, 1 + j).SetValue(Suma.at(static_cast<std::size_t>(j)));
    }
  }
  return book;
}

void TAporteXLS::PrintAporteXLS() {
  std::unique_ptr<Workbook> book = BuildAporteXLS();
  SaveAndShowXLS(*book, FormatReportDateTimeNow(AporteFileFormat));
}

TCNFromFor::TCNFromFor(const TContenido& Cont, TMixObject& Mix, const TInsCol& InsC, const TNutCol& NutC)
    : tab(Cont), mix(Mix), IC(InsC), NC(NutC) {
  // Columns are every nutrient of the collection; rows are only the ingredients whose Solucion is
  // greater than a default Currency.
  Xs = NC.Count();
  Ys = 0;
  // The ingredients of the mix as its amounts show it: one whose amount
  // rounds to 0 has no row, whatever level near 0 the solve left it at.
  for (const auto& ins : IC)
    if (ins->Solucion > Currency()) ++Ys;
}

// Uses the same ingredient test as the constructor, so c ends equal to Ys and the arrays line up
// with the rows counted there.
void TCNFromFor::CargarDatos() {
  std::int32_t a = 0;
  for (const auto& nut : NC) {
    ++a;
    CN[a] = nut->Codigo;
    NN[a] = nut->Nombre;
    NU[a] = nut->Unidad;
    Suma[a] = nut->SolReal;
  }
  std::int32_t c = 0;
  for (const auto& ins : IC) {
    if (!(ins->Solucion > Currency())) continue;
    ++c;
    CI[c] = ins->Codigo;
    NI[c] = ins->Nombre;
    VI[c] = Currency::FromDouble(ins->SolReal);
  }
  // Each cell is looked up by (ingredient code, nutrient code) in the content table.
  for (std::int32_t n = 1; n <= Xs; ++n)
    for (std::int32_t k = 1; k <= Ys; ++k) Mat(n, k) = tab.GetIN(CI[k], CN[n]).ToDouble();
}

// Items outside 0..3 give an empty string.
std::string TCNFromFor::GetRepStr(std::int32_t Item) {
  switch (Item) {
    case 0: return std::string(texts::Formula);
    case 1: return mix.GetFNombre();
    case 2: return mix.GetFFechaStr();
    case 3: return mix.D.StrGrupo;
    default: return {};
  }
}

void PrintAporteNutricional(TMixObject& Mix) {
  // Both the content matrix and the nutrient collection are dereferenced below, so a missing one
  // stops the report with ReportDataError.
  if (!Mix.CN || !Mix.NutCol) throw ReportDataError("La fórmula no tiene una solución para el informe.");
  TCNFromFor report(*Mix.CN, Mix, Mix.InsCol, *Mix.NutCol);
  report.Perc = false;
  report.Procesa();
  report.PrintAporteXLS();
}

}  // namespace vorl::reports
