#pragma once
// Mix report ("Lote" and "Contenido" sheets): a manual mix with its used
// ingredients, quantities, shares, prices and costs, its totals and its
// nutrient content.
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "report_format.h"
#include "report_rows.h"
#include "shared_records.h"
#include "workbook.h"

namespace vorl::reports {

// Field positions (from 1) of the mix window's ingredient query:
// IdM, IdI, Valor, Red, Perc, Usar, Costo, Nombre, Precio.
namespace qmmi {
inline constexpr int IdI = 2;
inline constexpr int Valor = 3;
inline constexpr int Perc = 5;
inline constexpr int Usar = 6;
inline constexpr int Costo = 7;
inline constexpr int Nombre = 8;
inline constexpr int Precio = 9;
}  // namespace qmmi

// Field positions of the mix's rows of DET: IdM, IdN, Nombre, Unidad, Valor.
namespace det {
inline constexpr int IdN = 2;
inline constexpr int Nombre = 3;
inline constexpr int Unidad = 4;
inline constexpr int Valor = 5;
}  // namespace det

// The mix row (table Mezclas).
struct TMezclaRow {
  std::string Nombre;
  std::optional<std::tm> Fecha;  // stamped by the window just before the report
};

std::unique_ptr<Workbook> BuildMezclaXLS(const TMezclaRow& Mezcla, const TDataRows& Items, const TDataRows& Det,
                                         const TMezclaData& R, const TReportFormat& Fmt);
// Builds, saves under "Mezcla-yymmdd-hhnnss.xls" (the mix's date) and opens it.
void PrintMezclaXLS(const TMezclaRow& Mezcla, const TDataRows& Items, const TDataRows& Det, TMezclaData R,
                    const TReportFormat& Fmt);

}  // namespace vorl::reports
