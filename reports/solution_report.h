#pragma once
// Formula solution report ("Sol_Opt" and "Contenido" sheets): the ingredients
// of the last solve with their limits, status marks, weight and cost per ton,
// and the nutrient content of the solution.
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "contenido.h"
#include "mix_object.h"
#include "report_format.h"
#include "report_rows.h"
#include "workbook.h"

namespace vorl::reports {

// Field positions (from 1) of the formula window's ingredient query:
// IdF, IdI, NOMBRE, VALOR, MIN, MAX, RESUL, USAR.
namespace qri {
inline constexpr int Nombre = 3;
inline constexpr int Valor = 4;  // the ingredient's price; NULL counts as 0
inline constexpr int Min = 5;
inline constexpr int Max = 6;
inline constexpr int Resul = 7;
inline constexpr int Usar = 8;   // the restriction's status
}  // namespace qri

// The working formula's row.
struct TSolucionFormula {
  std::string Nombre;
  std::string FechaText;         // the date as its field shows it
  std::optional<std::tm> Fecha;  // names the file; the current time when empty
};

// Makes the nutrient content of the solution over the group's whole
// nutrient list (a TCNFromSol over the engine's ingredients and the group),
// not yet processed.
using TContenidoSolucion = std::function<std::unique_ptr<TAporte>()>;

// Fill and font marks of a status (RestrictionStatus).
struct TStatusMarks {
  std::uint32_t MinFill = 0, MaxFill = 0;  // 0: no fill
  bool SolucionRed = false;
};
TStatusMarks IngredientMarks(std::int64_t usar);
TStatusMarks NutrientMarks(std::int64_t est);

std::unique_ptr<Workbook> BuildSolucionXLS(TMixObject& Mix, const TSolucionFormula& Formula,
                                           const TDataRows& Ins, const TContenidoSolucion& Contenido,
                                           const TReportFormat& Fmt);
// Builds, saves under "Sol-yymmdd-hhnnss.xls" (the formula's date) and opens it.
void PrintSolucionXLS(TMixObject& Mix, const TSolucionFormula& Formula, const TDataRows& Ins,
                      const TContenidoSolucion& Contenido, const TReportFormat& Fmt);

}  // namespace vorl::reports
