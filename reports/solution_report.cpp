/*
 * Builds the two-sheet solution workbook. Sol_Opt lists the ingredients with Usar 3 or above,
 * their limits, amounts, kilograms and cost per ton, then a TOTAL row and the optimum sentence.
 * Contenido lists every nutrient computed by a TAporte obtained from the Contenido callback.
 * Nutrients that the solve restricted get the limits and status fills from the nutrient
 * collection. IngredientMarks turns status codes into fills for both sheets, and PrintSolucionXLS
 * names the file after the formula's date when it has one.
 */
#include "solution_report.h"

#include "report_look.h"
#include "save_and_show.h"
#include "shared_records.h"

namespace vorl::reports {
namespace {

// An empty head leaves its cell untouched but still moves to the next column, so later heads stay
// aligned with their columns.
void WriteHeads(const Range& range, std::initializer_list<std::string_view> heads) {
  int c = 1;
  for (std::string_view h : heads) {
    if (!h.empty()) range.Cell(1, c).SetValue(h);
    ++c;
  }
}

// A fill of 0 means no mark, so ColorBlack can never be applied through this helper.
void Mark(const Range& cell, std::uint32_t fill) {
  if (fill != 0) cell.SetFillColor(fill);
}

// Sheet 1: ingredient rows of the working copy, status marks and costs per ton.
void WriteSolucionSheet(Worksheet& sheet, TMixObject& mix, const TSolucionFormula& formula,
                        const TDataRows& ins, const TReportFormat& fmt) {
  sheet.SetName("Sol_Opt");
  // Six widths cover columns B to G, matching the banner, title and header ranges.
  SetReportColumnWidths(sheet, {23, 11, 11, 11, 14, 11});
  FormatBannerXLS(sheet.GetRange("B1", "G1"));
  FormatTituloXLS(sheet.GetRange("B3", "G3"),
                  "SOLUCIÓN " + std::string(TipoSolucionStr[mix.SolOpt ? 1 : 0]) + " AL MÍNIMO COSTO");
  WriteInfoBlockXLS(sheet, 7, {std::string(texts::Formula), formula.Nombre, formula.FechaText,
                               DatabaseHeader.Titulo, mix.D.StrGrupo});

  // The header spans two rows: row 11 carries the group heads and row 12 the units.
  Range heads = sheet.GetRange("B11", "G12");
  ApplyHeaderLook(heads);
  WriteHeads(heads.Rows(1), {"", "Mínimo", texts::Solucion, "Máximo", "", texts::Costo});
  const std::string perTon = std::string(UnitKg) + "/" + std::string(UnitTon);
  const std::string costPerTon = "S//" + std::string(UnitTon);
  WriteHeads(heads.Rows(2), {"Insumos", "%", "%", "%", perTon, costPerTon});

  // Kilograms per ton for one percent of the mix.
  const Currency factor = Currency::FromInt(static_cast<std::int64_t>(KgPerTon) / 100);
  Currency total;
  int row = 13;
  for (const TDataRow& r : ins) {
    const std::int64_t usar = r.AsInteger(qri::Usar);
    // Rows with Usar below 3 are skipped entirely, and row advances only for written rows, so the
    // sheet has no gaps.
    if (usar < 3) continue;
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(r.AsText(qri::Nombre));
    Range numbers = sheet.GetRange(row, 3, row, 7);
    ApplyNumberCellLook(numbers);

    // The fills and red font are set before the values, and the looks applied above are not
    // reapplied afterwards, so the marks stay.
    const TStatusMarks marks = IngredientMarks(usar);
    Mark(numbers.Cell(1, 1), marks.MinFill);
    Mark(numbers.Cell(1, 3), marks.MaxFill);
    if (marks.SolucionRed) numbers.Cell(1, 2).SetFontColor(ColorRed);

    const Currency resul = r.AsCurrency(qri::Resul);
    numbers.Cell(1, 1).SetValue(r.AsCurrency(qri::Min));
    numbers.Cell(1, 2).SetValue(resul);
    numbers.Cell(1, 2).SetFontBold(true);
    numbers.Cell(1, 3).SetValue(r.AsCurrency(qri::Max));
    // Kilograms per ton are the percentage times factor; the cost cell is those kilograms times
    // the Valor field.
    const Currency kgPerTon = resul * factor;
    numbers.Cell(1, 4).SetValue(kgPerTon);
    numbers.Cell(1, 4).SetNumberFormat(MoneyFormat4);
    numbers.Cell(1, 5).SetValue(kgPerTon * r.AsCurrency(qri::Valor));
    numbers.Cell(1, 5).SetNumberFormat(MoneyFormat4);
    // The total is the sum of the cost cells as the sheet holds them.
    total += Currency::FromDouble(numbers.Cell(1, 5).Value().AsNumber());
    ++row;
  }

  // The TOTAL row sits right after the last written ingredient, or on row 13 when none qualified.
  Range totals = sheet.GetRange(row, 2, row, 7);
  ApplyTotalLook(totals);
  totals.SetVerticalAlignment(VAlign::Center);
  totals.Cell(1, 1).SetValue(texts::Total);
  // 100 percent and KgPerTon are written as constants, not summed from the rows above.
  totals.Cell(1, 3).SetValue(100);
  totals.Cell(1, 3).SetNumberFormat(QuantityFormat);
  totals.Cell(1, 5).SetValue(static_cast<double>(KgPerTon));
  totals.Cell(1, 5).SetNumberFormat(MoneyFormat4);
  totals.Cell(1, 6).SetValue(total);
  totals.Cell(1, 6).SetNumberFormat(MoneyFormat);

  // The price nutrient's unit, among the nutrients of the solve.
  const std::string unit = mix.CN ? mix.CN->GetNutUnidad(mix.D.Precio) : std::string();
  Range sentence = sheet.GetRange(row + 2, 2, row + 2, 2);
  sentence.SetFontName(ReportFontName);
  // The amount is printed with four decimals; the sentence sits two rows below TOTAL.
  sentence.SetValue("La solución óptima al mínimo costo es de " + FormatFixed(mix.Sol, 4, fmt) + " " + unit);
}

// Sheet 2: every nutrient of the group with its content, and the limits of
// those the solve restricted.
void WriteContenidoSheet(Worksheet& sheet, TMixObject& mix, const TContenidoSolucion& contenido) {
  sheet.SetName("Contenido");
  SetReportColumnWidths(sheet, {23, 14, 14, 14, 14});
  FormatBannerXLS(sheet.GetRange("B1", "F1"));
  FormatTituloXLS(sheet.GetRange("B3", "F3"), "CONTENIDO NUTRICIONAL");
  Range heads = sheet.GetRange("B5", "F5");
  ApplyHeaderLook(heads);
  WriteHeads(heads, {texts::Nutriente, texts::Unidad, "Rest. Mín.", texts::Cantidad, "Rest. Máx"});

  // An empty callback or a null result both throw. ProcesaContNutricional must run before Xs, NN,
  // NU, CN and Suma are read.
  std::unique_ptr<TAporte> cn = contenido ? contenido() : nullptr;
  if (!cn) throw ReportDataError("No se pudo calcular el contenido nutricional de la solución.");
  cn->ProcesaContNutricional();

  const TNutCol* nutCol = mix.NutCol.get();
  // Entries are read from index 1 to Xs with at(), so a shorter array throws std::out_of_range.
  // Data rows start at 6, under the header on row 5.
  for (std::int32_t i = 1; i <= cn->Xs; ++i) {
    const int row = 5 + i;
    Range name = sheet.GetRange(row, 2, row, 2);
    ApplyNameCellLook(name);
    name.SetValue(cn->NN.at(static_cast<std::size_t>(i)));
    Range numbers = sheet.GetRange(row, 3, row, 6);
    ApplyNumberCellLook(numbers);
    numbers.Cell(1, 1).SetValue(cn->NU.at(static_cast<std::size_t>(i)));

    // CheckItem returning -1, or a missing collection, means the nutrient was not in the solve, so
    // only its Suma goes in the amount column.
    const std::int32_t k = nutCol ? nutCol->CheckItem(cn->CN.at(static_cast<std::size_t>(i))) : -1;
    if (k != -1) {
      const TNutriente& nut = nutCol->Items(k);
      const TStatusMarks marks = NutrientMarks(nut.Est);
      Mark(numbers.Cell(1, 2), marks.MinFill);
      Mark(numbers.Cell(1, 4), marks.MaxFill);
      numbers.Cell(1, 2).SetValue(nut.Restric.Min);
      if (nut.Error) numbers.Cell(1, 3).SetFontColor(ColorRed);
      numbers.Cell(1, 3).SetValue(nut.Solucion);
      // The maximum is written only when the solve used one; the minimum is always written.
      if (nut.Usado.Max) numbers.Cell(1, 4).SetValue(nut.Restric.Max);
    } else {
      numbers.Cell(1, 3).SetValue(cn->Suma.at(static_cast<std::size_t>(i)));
    }
  }
}

}  // namespace

// Codes 4 to 6 give red fills and a red amount, and 7 to 9 yellow fills without it. The first of
// each three marks the minimum, the second the maximum and the third both. Any other code gives
// zero fills, meaning no mark.
TStatusMarks IngredientMarks(std::int64_t usar) {
  switch (usar) {
    case 4: return {ColorRed, 0, true};
    case 5: return {0, ColorRed, true};
    case 6: return {ColorRed, ColorRed, true};
    case 7: return {ColorYellow, 0, false};
    case 8: return {0, ColorYellow, false};
    case 9: return {ColorYellow, ColorYellow, false};
    default: return {};
  }
}

TStatusMarks NutrientMarks(std::int64_t est) {
  TStatusMarks marks = IngredientMarks(est);
  marks.SolucionRed = false;  // the nutrient sheet colours the amount by the error flag
  return marks;
}

std::unique_ptr<Workbook> BuildSolucionXLS(TMixObject& Mix, const TSolucionFormula& Formula,
                                           const TDataRows& Ins, const TContenidoSolucion& Contenido,
                                           const TReportFormat& Fmt) {
  auto book = std::make_unique<Workbook>();
  // Sol_Opt is added first, then Contenido. An exception from the second propagates and the
  // unique_ptr discards the whole book.
  WriteSolucionSheet(book->AddSheet(), Mix, Formula, Ins, Fmt);
  WriteContenidoSheet(book->AddSheet(), Mix, Contenido);
  return book;
}

void PrintSolucionXLS(TMixObject& Mix, const TSolucionFormula& Formula, const TDataRows& Ins,
                      const TContenidoSolucion& Contenido, const TReportFormat& Fmt) {
  std::unique_ptr<Workbook> book = BuildSolucionXLS(Mix, Formula, Ins, Contenido, Fmt);
  // With a stored date, the name follows the formula's date rather than the moment of printing.
  const std::string name = Formula.Fecha ? FormatReportDateTime(SolFileFormat, *Formula.Fecha)
                                         : FormatReportDateTimeNow(SolFileFormat);
  SaveAndShowXLS(*book, name);
}

}  // namespace vorl::reports
