#pragma once
// TMixAF: the engine bound to a formula's working copy (TMixABS) with the
// report operations of the formula window, and the solution report over it.
#include "currency.h"
#include "mix_abs.h"

namespace vorl {

class TMixAF : public TMixABS {
public:
  // The formula's date texts follow the reports' date format.
  TMixAF(const TMezclaData& Data, const TFormulaQueries& Queries);

  // Price sensitivity, nutrient contribution and batch reports of the last
  // solve; each saves its workbook and opens it.
  void PrintSensibilidad();
  void PrintAporteNutricional();
  void PrintBatch(Currency Peso);
};

// The solution report of a solved engine: the working formula's row and its
// ingredient restrictions in the grid's current order, the content of the
// solution over the group's nutrient list.
void PrintSolucionXLS(TMixABS& Mix);
// The same with the ingredient rows in the order of the given queries (the
// order the formula window's grid shows).
void PrintSolucionXLS(TMixABS& Mix, const TFormulaQueries& Queries);

}  // namespace vorl
