/*
 * Binds TMixAF to the report code: the constructor makes date texts follow the current report
 * format, the Print methods forward to the reports with that format, and PrintSolucionXLS turns
 * the formula row and its ingredient restrictions into generic field rows for the solution report.
 */
#include "mix_af.h"

#include "batch_report.h"
#include "cn_from_sol.h"
#include "contribution_report.h"
#include "report_format.h"
#include "sensitivity_report.h"
#include "solution_report.h"

namespace vorl {

TMixAF::TMixAF(const TMezclaData& Data, const TFormulaQueries& Queries) : TMixABS(Data, Queries) {
  SetDateText([](const std::tm& when, bool withTime) {
    const reports::TReportFormat& fmt = reports::CurrentReportFormat();
    // With time the stored field text is used; without it only the short date pattern.
    return withTime ? reports::DateTimeFieldText(when, fmt)
                    : reports::FormatDateTimePattern(when, fmt.ShortDateFormat, fmt);
  });
}

void TMixAF::PrintSensibilidad() { reports::PrintSensibilidad(*this, reports::CurrentReportFormat()); }

void TMixAF::PrintAporteNutricional() { reports::PrintAporteNutricional(*this); }

void TMixAF::PrintBatch(Currency Peso) { reports::PrintBatch(*this, Peso, reports::CurrentReportFormat()); }

void PrintSolucionXLS(TMixABS& Mix) { PrintSolucionXLS(Mix, Mix.Queries()); }

void PrintSolucionXLS(TMixABS& Mix, const TFormulaQueries& Queries) {
  reports::TSolucionFormula formula;
  if (auto row = Queries.Formula()) {
    formula.Nombre = row->Nombre;
    std::tm when{};
    // Fecha stays unset when the row has no date or its text does not parse; FechaText comes from
    // the engine either way.
    if (row->Fecha && reports::ParseStoredDateTime(*row->Fecha, when)) formula.Fecha = when;
  }
  formula.FechaText = Mix.GetFFechaStr();

  // The ingredient restrictions as the grid shows them: IdF, IdI, NOMBRE,
  // VALOR, MIN, MAX, RESUL, USAR.
  auto amount = [](const std::optional<Currency>& v) -> reports::TFieldValue {
    // A missing amount becomes an empty field, not zero.
    if (v) return *v;
    return std::monostate{};
  };
  reports::TDataRows rows;
  for (const TIngredientRestriction& r : Queries.Ingredients()) {
    std::vector<reports::TFieldValue> f;
    f.reserve(8);
    f.emplace_back(std::int64_t{r.IdF});
    f.emplace_back(std::int64_t{r.IdI});
    f.emplace_back(r.Nombre);
    f.push_back(amount(r.Valor));
    f.push_back(amount(r.Min));
    f.push_back(amount(r.Max));
    f.push_back(amount(r.Resul));
    f.emplace_back(std::int64_t{r.Usar});
    rows.emplace_back(std::move(f));
  }

  // The factory builds the TCNFromSol from the engine's module, ingredients and group only when
  // the report calls it, and refers to Mix by reference.
  reports::PrintSolucionXLS(
      Mix, formula, rows,
      [&Mix] { return std::make_unique<TCNFromSol>(Mix.Module(), Mix.InsCol, Mix.D.IdG); },
      reports::CurrentReportFormat());
}

}  // namespace vorl
