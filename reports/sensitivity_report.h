#pragma once
// Price sensitivity report ("Sensibilidades" workbook): for every ingredient
// and nutrient its limits, its amount and its shadow price, the cost of the
// ration per ton, and the price range of every ingredient.
#include <memory>

#include "mix_object.h"
#include "report_format.h"
#include "workbook.h"

namespace vorl::reports {

// Raw value of 99 999.9999: above it a shadow price reads "infinito", at or
// above it a price-range maximum is left out.
inline constexpr std::int64_t kUnboundedRaw = 999999999;

std::unique_ptr<Workbook> BuildSensibilidadXLS(TMixObject& Mix, const TReportFormat& Fmt);
// Builds, saves under "Sens-yymmdd-hhnnss.xls" and opens the report.
void PrintSensibilidad(TMixObject& Mix, const TReportFormat& Fmt);

}  // namespace vorl::reports
