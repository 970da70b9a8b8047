#pragma once
// One least-cost formula in the form the solver's load operations deliver
// it: ingredients with a price and percentage limits, nutrients with limits
// in their own unit, and the content of every nutrient in every ingredient.
// Tests and benchmarks build formulas of this shape by hand or with the
// generator, and check the solver against an independent LP solver.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl::testkit {

// What a generated formula was built to exercise.
enum class FormulaKind {
  Ordinary,     // limits of every kind drawn around a reference mix
  WholeLimits,  // whole-number limits, many of them met exactly by the reference mix
  Equalities,   // nutrient and ingredient equalities met exactly by the reference mix
  FixedAt100,   // one ingredient with minimum = maximum = 100
  ExactByOne,   // a nutrient limit that only one ingredient at 100 % meets exactly
  MaxZero,      // ingredients with a maximum of 0, among them the cheapest
  Infeasible,   // limits that no mix can meet
};
inline constexpr FormulaKind kAllFormulaKinds[] = {
    FormulaKind::Ordinary,   FormulaKind::WholeLimits, FormulaKind::Equalities,
    FormulaKind::FixedAt100, FormulaKind::ExactByOne,  FormulaKind::MaxZero,
    FormulaKind::Infeasible,
};
const char* FormulaKindName(FormulaKind kind);

// A missing ingredient maximum, as the load side delivers it (makes no row).
inline constexpr Currency kNoIngredientMaximum = Currency::FromRaw(100 * Currency::Scale);

struct GeneratedIngredient {
  std::int32_t codigo = 0;
  std::string nombre;
  Currency precio;                     // per unit of ingredient
  Currency min;                        // percent of the mix; 0 = no minimum
  Currency max = kNoIngredientMaximum; // percent; 100 or more = none; 0 is a real limit
  bool operator==(const GeneratedIngredient&) const = default;
};

struct GeneratedNutrient {
  std::int32_t codigo = 0;
  std::string nombre;
  std::string unidad;
  Currency min;  // in the nutrient's unit; 0 = no minimum
  Currency max;  // 0 = no maximum
  bool operator==(const GeneratedNutrient&) const = default;
};

struct GeneratedFormula {
  FormulaKind kind = FormulaKind::Ordinary;
  std::uint64_t seed = 0;   // seed of the generator that made it
  std::uint64_t index = 0;  // position in that generator's sequence
  std::vector<GeneratedIngredient> ingredients;
  std::vector<GeneratedNutrient> nutrients;
  // contents[n][i]: content of nutrients[n] in ingredients[i], four decimals.
  std::vector<std::vector<Currency>> contents;
  // A mix (percent per ingredient, adding up to 100) that meets every limit
  // exactly on the tableau's coefficients; empty when none is known.
  std::vector<Currency> reference_mix;

  Currency Content(std::size_t nutrient, std::size_t ingredient) const {
    return contents[nutrient][ingredient];
  }
  bool operator==(const GeneratedFormula&) const = default;
};

// The rows a limit makes in the solver's tableau. Minimum = maximum ≠ 0 is an
// equality (one row); an ingredient maximum of 100 or more makes no row, one
// of 0 does; a nutrient maximum of 0 makes none.
bool IsEquality(Currency min, Currency max);
bool MakesMinimumRow(const GeneratedIngredient& item);
bool MakesMaximumRow(const GeneratedIngredient& item);
bool MakesMinimumRow(const GeneratedNutrient& item);
bool MakesMaximumRow(const GeneratedNutrient& item);

// The tableau's coefficient of a content: content / 100 rounded to 0.0001,
// halves to even (12.3456 gives 0.1235, 0.0049 and 0.0050 give 0).
Currency TableauCoefficient(Currency content);

// Content of a nutrient in a mix of amounts in percent, on the tableau's
// coefficients: the left-hand side of that nutrient's rows.
double TableauContent(const GeneratedFormula& formula, std::size_t nutrient,
                      const std::vector<double>& amounts);

// The largest amount by which a mix (percent per ingredient) breaks a limit
// of the formula on the tableau's coefficients, the 100 % total and the
// non-negativity of the amounts included; 0 when it meets them all.
double MaxLimitViolation(const GeneratedFormula& formula, const std::vector<double>& amounts);

// Cost per unit of mix of the reference mix (Σ price × percent / 100).
double ReferenceCost(const GeneratedFormula& formula);

// A readable listing of the formula, for failure messages.
std::string Describe(const GeneratedFormula& formula);

}  // namespace vorl::testkit
