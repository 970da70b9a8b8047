#pragma once
// Batch report ("Lote" workbook): the solved formula as a weighing sheet for
// one batch of a given weight, and the formula information block (rows 5 to
// 10) that the sensitivity report repeats.
#include <memory>
#include <string>
#include <vector>

#include "currency.h"
#include "mix_object.h"
#include "report_format.h"
#include "workbook.h"

namespace vorl::reports {

// One row of the batch sheet, rounded as the sheet shows it.
struct TBatchLine {
  std::string Nombre;
  Currency Cantidad;  // Solucion x Peso / 100, four decimals, halves to even
  Currency Solucion;
  Currency Precio;
  Currency Costo;     // Cantidad x Precio, two decimals, halves to even
};

// The rows in the order of OrdCol (largest share first), only the first
// NInsSol entries, with the totals of the rounded rows.
std::vector<TBatchLine> BatchLines(const TMixObject& Mix, Currency Peso, Currency& TotalCantidad,
                                   Currency& TotalCosto);

// Rows 5 to 10 of a formula sheet: labels in B, values in C to F; row 7 empty.
void FormatInfoFormulaXLS(Worksheet& Sheet, TMixObject& Mix);

// Builds the workbook; PrintBatch then saves and opens it.
std::unique_ptr<Workbook> BuildBatchXLS(TMixObject& Mix, Currency Peso, const TReportFormat& Fmt);
// Builds, saves under "Batch-yymmdd-hhnnss.xls" and opens the batch report.
void PrintBatch(TMixObject& Mix, Currency Peso, const TReportFormat& Fmt);

}  // namespace vorl::reports
