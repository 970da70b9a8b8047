#pragma once
// The mix window's data sets as the mix reports read them, through the
// window's own statements: the mix row (que), its ingredients (qMMI), its
// rows of DET (det) and the value query of the contribution report
// (qCalcAN). The window hands in its current sort code; the default is the
// order it opens with.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mix_contribution_report.h"
#include "mix_report.h"
#include "report_format.h"
#include "shared_records.h"

namespace vorl {
class TdmKFX;
}

namespace vorl::reports {

// ORDER BY lines of the ingredient list by sort code (2 x column, + 1 for
// descending): Usar, Nombre, Valor, Perc, Precio, Costo.
inline constexpr std::array<std::string_view, 12> MixItemSortClauses = {
    "MIns.Usar ASC",  "MIns.Usar DESC",  "Ins.Nombre COLLATE ES ASC", "Ins.Nombre COLLATE ES DESC",
    "MIns.Valor ASC", "MIns.Valor DESC", "MIns.Perc ASC",             "MIns.Perc DESC",
    "Precio ASC",     "Precio DESC",     "MIns.Costo ASC",            "MIns.Costo DESC"};
inline constexpr std::int32_t kMixOpenOrder = 2;    // by name
inline constexpr std::int32_t kMixReportOrder = 5;  // largest quantity first

// The statement of qMMI in five lines, the last one its ORDER BY clause
// (ties keep the order of IdI); parameters Px, IdM. ReportDataError for a
// sort code outside 0..11.
std::string MixItemsSql(std::int32_t SortCode = kMixOpenOrder);

// The mix row; std::runtime_error when the mix does not exist.
TMezclaRow ReadMezclaRow(TdmKFX& dm, std::int32_t IdM);
// qMMI: IdM, IdI, Valor, Red, Perc, Usar, Costo, Nombre, Precio (NULL when the
// ingredient has no value of the price nutrient Px).
TDataRows ReadMixItems(TdmKFX& dm, std::int32_t IdM, std::int32_t Px, std::int32_t SortCode = kMixOpenOrder);
// The mix's rows of DET: IdM, IdN, Nombre, Unidad, Valor (none when the
// table does not exist yet).
TDataRows ReadMixContents(TdmKFX& dm, std::int32_t IdM);
// qCalcAN: (IdI, VALOR) of nutrient IdN in the used ingredients of mix IdM.
TDataRows MixNutrientValues(TdmKFX& dm, std::int32_t IdM, std::int32_t IdN);

// Everything the contribution report reads of a mix window showing R.IdM.
TMixWindowData ReadMixWindowData(TdmKFX& dm, const TMezclaData& R, const TReportFormat& Fmt,
                                 std::int32_t SortCode = kMixOpenOrder);

// The mix window's two reports, over the data sets read as above. The
// contribution report refuses a mix whose figures it cannot show
// (ComprobarAporteMezcla); the mix report's refusal comes with its stamp
// (SellarMezcla).
void PrintMezclaXLS(TdmKFX& dm, const TMezclaData& R, std::int32_t SortCode = kMixReportOrder);
void PrintAporteMezcla(TdmKFX& dm, const TMezclaData& R, std::int32_t SortCode = kMixOpenOrder);

}  // namespace vorl::reports
