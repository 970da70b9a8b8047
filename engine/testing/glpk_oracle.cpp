/*
 * Builds a GLPK minimisation problem from a generated formula and solves it with primal simplex.
 * The problem has one column per ingredient, and its rows follow the tableau order laid out in the
 * header. The results (amounts, duals, price ranges and degeneracy flags) are copied into an
 * OracleResult. BuildProblem first collects the row specs and the sparse (row, column, value)
 * triplets, then hands them to GLPK in one load, and Solve configures and runs the simplex.
 * SolveWithGlpk and GlpkLeastCost each build a fresh problem, which ProblemPtr deletes on every
 * return path. Duals, statuses and ranges are read only after Solve returned Optimal.
 */
#include "glpk_oracle.h"

#include <glpk.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace vorl::testkit {
namespace {

// A basic variable this close to its bound counts as sitting on it, and a
// reduced cost this close to 0 as zero.
constexpr double kDegenerate = 1e-7;
// Used for unlimited price limits and for the gap of a free row, which can never count as sitting
// on a bound.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Lets unique_ptr free the glp_prob with glp_delete_prob, so no caller has to release it by hand.
struct ProblemDeleter {
  void operator()(glp_prob* lp) const { glp_delete_prob(lp); }
};
using ProblemPtr = std::unique_ptr<glp_prob, ProblemDeleter>;

// The built problem together with the 1-based row numbers each limit received. Element j of
// ingredient_rows belongs to formula.ingredients[j], element n of nutrient_rows to
// formula.nutrients[n], and rows is the total row count.
struct Problem {
  ProblemPtr lp;
  std::vector<OracleLimitRows> ingredient_rows;
  std::vector<OracleLimitRows> nutrient_rows;
  int rows = 0;
};

// type is a GLPK bound type. rhs is passed as both bounds, and GLPK uses only the one the type
// calls for.
struct RowSpec {
  int type;
  double rhs;
};

// Rows in the solver's order: the 100 % row, the ingredient rows, then the
// nutrient rows; each item's equality, or its minimum then its maximum.
Problem BuildProblem(const GeneratedFormula& formula) {
  // contents must have one row per nutrient, each with one entry per ingredient. The check runs
  // before any GLPK object exists, so formula.Content(n, j) below stays in range.
  bool shaped = formula.contents.size() == formula.nutrients.size();
  for (const auto& row : formula.contents) shaped = shaped && row.size() == formula.ingredients.size();
  if (!shaped) throw std::invalid_argument("contents must be nutrients x ingredients");

  Problem p;
  p.lp.reset(glp_create_prob());
  glp_prob* lp = p.lp.get();
  glp_set_obj_dir(lp, GLP_MIN);

  const int columns = static_cast<int>(formula.ingredients.size());
  std::vector<RowSpec> specs;
  // GLPK's triplet arrays are 1-based. Slot 0 holds a dummy, so the k-th nonzero sits at index k
  // and the count passed to glp_load_matrix is size() - 1.
  std::vector<int> ia{0}, ja{0};
  std::vector<double> ar{0.0};
  // Returns the new row's 1-based number, the size after the push: the first call gives 1, the
  // next 2.
  auto add_row = [&](int type, Currency rhs) {
    specs.push_back({type, rhs.ToDouble()});
    return static_cast<int>(specs.size());
  };
  // An equality makes one GLP_FX row stored in both fields. Otherwise makes_min and makes_max
  // decide each side on its own, and a side whose flag is false keeps row 0.
  auto add_limits = [&](OracleLimitRows& rows, Currency min, Currency max, bool makes_min,
                        bool makes_max) {
    if (IsEquality(min, max)) {
      rows.min_row = rows.max_row = add_row(GLP_FX, min);
    } else {
      if (makes_min) rows.min_row = add_row(GLP_LO, min);
      if (makes_max) rows.max_row = add_row(GLP_UP, max);
    }
  };

  // Row 1: the amounts add up to 100 %.
  add_row(GLP_FX, Currency::FromRaw(100 * Currency::Scale));
  // Row 1 gets coefficient 1 in every column.
  for (int j = 1; j <= columns; ++j) ia.push_back(1), ja.push_back(j), ar.push_back(1.0);

  p.ingredient_rows.resize(formula.ingredients.size());
  for (int j = 0; j < columns; ++j) {
    const GeneratedIngredient& item = formula.ingredients[j];
    OracleLimitRows& rows = p.ingredient_rows[j];
    add_limits(rows, item.min, item.max, MakesMinimumRow(item), MakesMaximumRow(item));
    // An equality's single row appears in both fields. The max_row != min_row test keeps its
    // coefficient from being entered twice, since glp_load_matrix refuses duplicate (row, column)
    // pairs.
    if (rows.min_row) ia.push_back(rows.min_row), ja.push_back(j + 1), ar.push_back(1.0);
    if (rows.max_row && rows.max_row != rows.min_row)
      ia.push_back(rows.max_row), ja.push_back(j + 1), ar.push_back(1.0);
  }

  p.nutrient_rows.resize(formula.nutrients.size());
  for (std::size_t n = 0; n < formula.nutrients.size(); ++n) {
    const GeneratedNutrient& item = formula.nutrients[n];
    OracleLimitRows& rows = p.nutrient_rows[n];
    add_limits(rows, item.min, item.max, MakesMinimumRow(item), MakesMaximumRow(item));
    for (int j = 0; j < columns; ++j) {
      // Uses the rounded tableau coefficient, not the raw content, so GLPK solves the same numbers
      // as the solver; a content of 0.0049 rounds to 0 and adds nothing. Zero coefficients are
      // skipped because the sparse matrix needs no explicit zeros.
      const double coef = TableauCoefficient(formula.Content(n, j)).ToDouble();
      if (coef == 0.0) continue;
      if (rows.min_row) ia.push_back(rows.min_row), ja.push_back(j + 1), ar.push_back(coef);
      if (rows.max_row && rows.max_row != rows.min_row)
        ia.push_back(rows.max_row), ja.push_back(j + 1), ar.push_back(coef);
    }
  }

  p.rows = static_cast<int>(specs.size());
  glp_add_rows(lp, p.rows);
  for (int i = 1; i <= p.rows; ++i) {
    const RowSpec& s = specs[i - 1];
    // With GLP_LO only the first rhs counts, with GLP_UP only the second, and with GLP_FX both are
    // the same value.
    glp_set_row_bnds(lp, i, s.type, s.rhs, s.rhs);
  }
  // GLPK rejects adding zero columns; a formula without ingredients keeps none and is answered by
  // Solve without solving.
  if (columns > 0) glp_add_cols(lp, columns);
  for (int j = 1; j <= columns; ++j) {
    // Amounts are only bounded below by 0. Every upper limit, including the 100 % total, comes
    // from a row.
    glp_set_col_bnds(lp, j, GLP_LO, 0.0, 0.0);
    // The objective is Σ price × percent, which is 100 times the cost per unit of mix.
    glp_set_obj_coef(lp, j, formula.ingredients[j - 1].precio.ToDouble());
  }
  glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
  return p;
}

// Maps GLPK's outcome onto the three oracle statuses. With no columns, row 1 (Σ x = 100) cannot be
// met, so the answer is Infeasible without calling the solver.
OracleStatus Solve(glp_prob* lp) {
  // Silences GLPK's terminal output for the whole process, not only for this call.
  glp_term_out(GLP_OFF);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  // The data sit on a grid of 0.0001; tighter than GLPK's default 1e-7 so
  // that a formula missing a limit by a fraction of a step is not "met".
  parm.tol_bnd = 1e-9;
  // The same tightening applies to reduced costs, which decide optimality and therefore the basis
  // the duals are read from.
  parm.tol_dj = 1e-9;
  if (glp_get_num_cols(lp) == 0) return OracleStatus::Infeasible;
  // A nonzero return code means the simplex stopped without a usable status, so the status is not
  // read.
  if (glp_simplex(lp, &parm) != 0) return OracleStatus::Failed;
  switch (glp_get_status(lp)) {
    case GLP_OPT: return OracleStatus::Optimal;
    case GLP_NOFEAS: return OracleStatus::Infeasible;
    // Any status other than optimal or no primal feasible solution, for example unbounded, counts
    // as Failed.
    default: return OracleStatus::Failed;
  }
}

// Turns values at or beyond ±DBL_MAX into true infinities, so that a range reported as unlimited
// can be tested with std::isinf.
double Finite(double v) {
  if (v <= -DBL_MAX) return -kInfinity;
  if (v >= DBL_MAX) return kInfinity;
  return v;
}

// Row 0 means the limit made no row, and its dual reads 0.
double RowDual(glp_prob* lp, int row) { return row > 0 ? glp_get_row_dual(lp, row) : 0.0; }

// For an equality, min_dual and max_dual are the same fixed row's dual.
void ReadDuals(glp_prob* lp, OracleLimitRows& rows) {
  rows.min_dual = RowDual(lp, rows.min_row);
  rows.max_dual = RowDual(lp, rows.max_row);
}

// Distance of a basic variable from the bound it could reach.
double Slack(int type, double value, double lb, double ub) {
  // For example, GLP_DB with value 3 in [1, 4] gives min(2, 1) = 1. A basic fixed row returns 0,
  // so it marks the optimum degenerate.
  switch (type) {
    case GLP_LO: return value - lb;
    case GLP_UP: return ub - value;
    case GLP_DB: return std::min(value - lb, ub - value);
    case GLP_FX: return 0.0;
    default: return kInfinity;
  }
}

}  // namespace

const char* OracleStatusName(OracleStatus status) {
  switch (status) {
    case OracleStatus::Optimal: return "Optimal";
    case OracleStatus::Infeasible: return "Infeasible";
    case OracleStatus::Failed: return "Failed";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

// Amounts in ingredient order, the shape MaxLimitViolation and TableauContent take.
std::vector<double> OracleResult::Amounts() const {
  std::vector<double> amounts;
  for (const OracleIngredient& item : ingredients) amounts.push_back(item.amount);
  return amounts;
}

OracleResult SolveWithGlpk(const GeneratedFormula& formula) {
  Problem p = BuildProblem(formula);
  glp_prob* lp = p.lp.get();
  OracleResult result;
  result.rows = p.rows;
  result.status = Solve(lp);
  // Sizes and row numbers are filled in before the status check, so a non-optimal result still
  // shows the row layout while amounts, duals and ranges keep their defaults.
  result.ingredients.resize(formula.ingredients.size());
  result.nutrients.resize(formula.nutrients.size());
  for (std::size_t j = 0; j < formula.ingredients.size(); ++j)
    result.ingredients[j].rows = p.ingredient_rows[j];
  for (std::size_t n = 0; n < formula.nutrients.size(); ++n)
    result.nutrients[n].rows = p.nutrient_rows[n];
  if (result.status != OracleStatus::Optimal) return result;

  result.objective = glp_get_obj_val(lp);
  // For example, an objective of 150 gives a sol of 1.5.
  result.sol = result.objective / 100.0;
  result.total_dual = glp_get_row_dual(lp, 1);

  // Degeneracy: basic variables on their bounds, non-basic ones with a zero
  // reduced cost (fixed rows cannot move and do not count).
  bool nondegenerate = true, unique = true;
  // Auxiliary (row) variables come first. A basic row within 1e-7 of its bound makes the optimum
  // degenerate, and a non-basic row at a bound with |dual| <= 1e-7 allows other optimal amounts.
  for (int i = 1; i <= p.rows; ++i) {
    const int stat = glp_get_row_stat(lp, i);
    if (stat == GLP_BS) {
      const double gap = Slack(glp_get_row_type(lp, i), glp_get_row_prim(lp, i),
                               glp_get_row_lb(lp, i), glp_get_row_ub(lp, i));
      nondegenerate = nondegenerate && gap > kDegenerate;
    } else if (stat != GLP_NS) {
      unique = unique && std::fabs(glp_get_row_dual(lp, i)) > kDegenerate;
    }
  }

  // glp_analyze_coef needs a valid basis factorization; without one, a basic ingredient's range
  // stays NaN.
  const bool factorized = glp_bf_exists(lp) != 0;
  for (std::size_t j = 0; j < formula.ingredients.size(); ++j) {
    const int col = static_cast<int>(j) + 1;
    OracleIngredient& item = result.ingredients[j];
    item.amount = glp_get_col_prim(lp, col);
    item.basic = glp_get_col_stat(lp, col) == GLP_BS;
    item.reduced_cost = glp_get_col_dual(lp, col);
    ReadDuals(lp, item.rows);
    const double price = formula.ingredients[j].precio.ToDouble();
    if (item.basic) {
      // A basic amount at or below 1e-7 sits on its bound of 0.
      nondegenerate = nondegenerate && item.amount > kDegenerate;
      item.price_low = item.price_high = std::numeric_limits<double>::quiet_NaN();
      if (factorized) {
        double coef1, value1, coef2, value2;
        int var1, var2;
        // GLPK numbers variables with rows first, so column col is variable p.rows + col. Only the
        // range ends coef1 and coef2 are kept.
        glp_analyze_coef(lp, p.rows + col, &coef1, &var1, &value1, &coef2, &var2, &value2);
        item.price_low = Finite(coef1);
        item.price_high = Finite(coef2);
      }
    } else {
      unique = unique && std::fabs(item.reduced_cost) > kDegenerate;
      // A non-basic amount sits at 0 and enters once its price falls by its reduced cost: a price
      // of 3 with reduced cost 2.5 gives 0.5.
      item.price_low = price - item.reduced_cost;
      item.price_high = kInfinity;
    }
  }
  result.nondegenerate = nondegenerate;
  result.unique_amounts = unique;

  // Nutrient contents come from the solved amounts, not from GLPK's row values.
  const std::vector<double> amounts = result.Amounts();
  for (std::size_t n = 0; n < formula.nutrients.size(); ++n) {
    result.nutrients[n].content = TableauContent(formula, n, amounts);
    ReadDuals(lp, result.nutrients[n].rows);
  }
  return result;
}

double GlpkLeastCost(const GeneratedFormula& formula) {
  Problem p = BuildProblem(formula);
  // Skips all readout; both infeasible and failed solves give NaN.
  if (Solve(p.lp.get()) != OracleStatus::Optimal) return std::numeric_limits<double>::quiet_NaN();
  return glp_get_obj_val(p.lp.get()) / 100.0;
}

}  // namespace vorl::testkit
