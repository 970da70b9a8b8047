#pragma once
// What the formula window's report commands need of the application: the
// user's number and date conventions for the reports, the opener that hands
// a saved workbook to the desktop, and the solution report in the order the
// ingredient grid shows.
#include <cstdint>

#include "report_format.h"

namespace vorl {

class TMixABS;

// The reports' conventions from the user's locale and number settings.
reports::TReportFormat UserReportFormat();
// Hands the reports the user's conventions and, unless the program set one,
// an opener that goes through the application's UI services.
void PrepareReports();
// The solution report of a solved engine, its ingredients listed in sort
// order `InsOrder` of the ingredient grid.
void PrintSolutionInGridOrder(TMixABS& Mix, std::int32_t InsOrder);

}  // namespace vorl
