#pragma once
// An independent answer for the least-cost solver: the same formula solved by
// GLPK's primal simplex on exactly the tableau the solver builds.
//
// The linear program: amounts x (percent of the mix) >= 0, minimise
// Σ price × x, subject to the rows of the solver's tableau in its own order:
//   row 1           Σ x = 100
//   ingredient rows (in ingredient order) x = min (equality), x >= min,
//                   x <= max (a maximum of 0 included; 100 or more none)
//   nutrient rows   (in nutrient order)  Σ coef × x = min, >= min, <= max
// where coef = content / 100 rounded to 0.0001, halves to even
// (TableauCoefficient). Row numbers are 1-based and match the solver's rows
// before any row is removed.
//
// Relation to the solver's own figures:
//  - `sol` is the solver's `Sol` before rounding: the optimum / 100.
//  - A row's GLPK dual is d(objective)/d(limit), the objective being
//    Σ price × percent; it is >= 0 on a binding minimum row, <= 0 on a
//    binding maximum row. The solver's row shadow price (the reduced cost of
//    the row's surplus or slack column) is |dual|; an ingredient's `PrecSomb`
//    is that value, a nutrient's is that value / 100. On equality rows and
//    the 100 % row the solver reports 0 by definition (no slack column);
//    GLPK's dual is given anyway.
//  - Price range of a basic ingredient: [price_low, price_high] is GLPK's
//    glp_analyze_coef range, ±infinity when unlimited. The solver caps the
//    increase at 99 999.9999 and gives the price itself as lower limit when
//    the decrease is unlimited. For an ingredient outside the basis the range
//    is [price - reduced cost, +infinity); the solver reports
//    max(0, price - reduced cost) and 0 (or 0 and 0 when the reduced cost is 0).
//  - Duals and ranges are unique only when `nondegenerate` holds; amounts are
//    unique only when `unique_amounts` holds.
#include <vector>

#include "generated_formula.h"

namespace vorl::testkit {

enum class OracleStatus {
  Optimal,     // the limits can be met; the optimum is below
  Infeasible,  // no mix meets the limits
  Failed,      // GLPK stopped without an answer (should not happen)
};
const char* OracleStatusName(OracleStatus status);

// The rows one ingredient or nutrient limit made; 0 = no such row. An
// equality makes one row, given as both `min_row` and `max_row`.
struct OracleLimitRows {
  int min_row = 0;
  int max_row = 0;
  double min_dual = 0.0;
  double max_dual = 0.0;
};

struct OracleIngredient {
  double amount = 0.0;        // percent of the mix
  bool basic = false;
  double reduced_cost = 0.0;  // GLPK's column dual
  double price_low = 0.0;     // price range within which the basis stays optimal
  double price_high = 0.0;
  OracleLimitRows rows;
};

struct OracleNutrient {
  double content = 0.0;  // Σ coef × amount: the left-hand side of its rows
  OracleLimitRows rows;
};

struct OracleResult {
  OracleStatus status = OracleStatus::Failed;
  double objective = 0.0;  // Σ price × percent
  double sol = 0.0;        // objective / 100: cost per unit of mix
  int rows = 0;            // rows of the tableau, the 100 % row included
  double total_dual = 0.0; // dual of the 100 % row
  // No basic variable (amount or row slack) sits at its bound, so the duals
  // and price ranges are unique.
  bool nondegenerate = false;
  // No non-basic variable has a zero reduced cost, so the amounts are unique.
  bool unique_amounts = false;
  std::vector<OracleIngredient> ingredients;
  std::vector<OracleNutrient> nutrients;

  std::vector<double> Amounts() const;
};

// Solves the formula with GLPK (primal simplex, presolve off, messages off,
// bound and reduced-cost tolerances 1e-9) and reads out the figures above.
// Throws std::invalid_argument when `contents` is not nutrients x ingredients.
OracleResult SolveWithGlpk(const GeneratedFormula& formula);

// Builds and solves the formula's GLPK problem and nothing more, for timing
// against the solver: the optimum / 100, or NaN when the limits cannot be met.
double GlpkLeastCost(const GeneratedFormula& formula);

}  // namespace vorl::testkit
