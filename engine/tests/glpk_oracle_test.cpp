// The independent LP solver and the formula generator that the least-cost
// solver is checked against: they must be right before they can judge it.
#include "formula_generator.h"
#include "glpk_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace vorl::testkit {
namespace {

// Rounds value × Scale to the nearest raw step with llround, which sends halves away from zero.
Currency Amount(double value) { return Currency::FromRaw(std::llround(value * Currency::Scale)); }

// A small formula written out by hand: ingredients as (price, min, max),
// nutrients as (min, max) with one content per ingredient.
struct Ing { double price, min = 0, max = 100; };
// contents holds one value per ingredient in ingredient order. Formula copies it without checking,
// so a wrong length is caught only by BuildProblem's shape check.
struct Nut { double min, max; std::vector<double> contents; };

// Codes are 1-based, ingredients are named 'A', 'B', … and nutrients "n1", "n2", …. An Ing left at
// its defaults has min 0 and max 100, which makes no rows.
GeneratedFormula Formula(const std::vector<Ing>& ingredients, const std::vector<Nut>& nutrients) {
  GeneratedFormula f;
  for (std::size_t i = 0; i < ingredients.size(); ++i) {
    GeneratedIngredient item;
    item.codigo = static_cast<std::int32_t>(i + 1);
    item.nombre = std::string(1, static_cast<char>('A' + i));
    item.precio = Amount(ingredients[i].price);
    item.min = Amount(ingredients[i].min);
    item.max = Amount(ingredients[i].max);
    f.ingredients.push_back(item);
  }
  for (std::size_t n = 0; n < nutrients.size(); ++n) {
    GeneratedNutrient item;
    item.codigo = static_cast<std::int32_t>(n + 1);
    item.nombre = "n";
    item.nombre += std::to_string(n + 1);
    item.min = Amount(nutrients[n].min);
    item.max = Amount(nutrients[n].max);
    f.nutrients.push_back(item);
    std::vector<Currency> row;
    for (double c : nutrients[n].contents) row.push_back(Amount(c));
    f.contents.push_back(row);
  }
  return f;
}

TEST(GlpkOracle, GivesTheTrueLeastCostOnTheRegressionFormulas) {
  struct Case {
    const char* name;
    GeneratedFormula formula;
    std::vector<double> amounts;
    double sol;
  };
  // E4: A's content 2.5 gives a coefficient of 0.025, and 0.025 × 49 = 1.225 exactly, so A stays
  // at its minimum and the cost is (1.52 × 49 + 1.50 × 51) / 100 = 1.5098. E7: 0.3 a + 0.1 b <=
  // 28.39 with a + b = 100 gives a = 91.95, and the cost is (1.10 × 91.95 + 1.99 × 8.05) / 100 ≈
  // 1.1716; the 0.4 equality holds for every whole mix.
  const Case cases[] = {
      {"E1 ingredient fixed at 100", Formula({{0.34, 100, 100}, {1.16}}, {}), {100, 0}, 0.3400},
      {"E2 minimum met by one", Formula({{0.58}, {1.78}}, {{30, 0, {2.5, 30}}}), {0, 100}, 1.7800},
      {"E3 equality met by one", Formula({{1.20}, {0.90}}, {{20, 20, {20, 44}}}), {100, 0}, 1.2000},
      {"E4 minimum at an ingredient minimum", Formula({{1.52, 49}, {1.50}}, {{1.225, 0, {2.5, 0}}}),
       {49, 51}, 1.5098},
      {"E5 maximum met by one", Formula({{1.54}, {0.89}}, {{0, 10, {10, 20}}}), {100, 0}, 1.5400},
      {"E6 maximum with an ingredient maximum", Formula({{0.17}, {0.16, 0, 66}}, {{0, 3.01, {4, 2.5}}}),
       {34, 66}, 0.1634},
      {"E7 maximum and a redundant equality",
       Formula({{1.10}, {1.99}}, {{0, 28.39, {30, 10}}, {40, 40, {40, 40}}}), {91.95, 8.05}, 1.1716},
      {"E8 maximum of 0", Formula({{0.98, 0, 0}, {1.16}}, {{5, 0, {50, 5}}}), {0, 100}, 1.1600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OracleResult r = SolveWithGlpk(c.formula);
    ASSERT_EQ(r.status, OracleStatus::Optimal);
    // 0.00005 is half a step of the four-decimal figures.
    EXPECT_NEAR(r.sol, c.sol, 0.00005);
    ASSERT_EQ(r.ingredients.size(), c.amounts.size());
    for (std::size_t i = 0; i < c.amounts.size(); ++i) EXPECT_NEAR(r.ingredients[i].amount, c.amounts[i], 1e-6);
    EXPECT_LE(MaxLimitViolation(c.formula, r.Amounts()), 1e-7);
  }
}

TEST(GlpkOracle, BuildsTheSolversRowsInItsOrder) {
  // 100 % row; A: minimum then maximum; B: equality; C: none; D: maximum 0;
  // n1: minimum only; n2: equality; n3: maximum only (a nutrient maximum of 0 makes none).
  const GeneratedFormula f = Formula({{1, 5, 20}, {1, 10, 10}, {1}, {1, 0, 0}},
                                     {{2, 0, {1, 1, 1, 1}}, {3, 3, {1, 1, 1, 1}}, {0, 150, {1, 1, 1, 1}}});
  const OracleResult r = SolveWithGlpk(f);
  // 8 = 1 (100 %) + 2 for A + 1 for B + 1 for D + one each for n1, n2 and n3.
  EXPECT_EQ(r.rows, 8);
  // Each pair is {min_row, max_row}, where 0 means no row and an equality repeats its one row.
  const int ingredients[][2] = {{2, 3}, {4, 4}, {0, 0}, {0, 5}};
  const int nutrients[][2] = {{6, 0}, {7, 7}, {0, 8}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.ingredients[i].rows.min_row, ingredients[i][0]) << "ingredient " << i;
    EXPECT_EQ(r.ingredients[i].rows.max_row, ingredients[i][1]) << "ingredient " << i;
  }
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(r.nutrients[n].rows.min_row, nutrients[n][0]) << "nutrient " << n;
    EXPECT_EQ(r.nutrients[n].rows.max_row, nutrients[n][1]) << "nutrient " << n;
  }
}

TEST(GlpkOracle, UsesTheTableausRoundedCoefficients) {
  struct Case { double content, coefficient; };
  // Each coefficient is content / 100 to four decimals with halves to even: 0.0050 gives 0.00005,
  // a tie that goes to 0; 0.0150 and 0.0250 both land on the even 0.0002; 0.0051 is just above a
  // half and gives 0.0001.
  const Case cases[] = {{12.3456, 0.1235}, {0.0049, 0}, {0.0050, 0}, {0.0150, 0.0002},
                        {0.0250, 0.0002}, {0.0051, 0.0001}, {3500, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(TableauCoefficient(Amount(c.content)), Amount(c.coefficient));
  }
  // A content of 0.0049 adds nothing: a minimum of 0.0001 cannot be met.
  EXPECT_EQ(SolveWithGlpk(Formula({{1}, {2}}, {{0.0001, 0, {0.0049, 0.0049}}})).status,
            OracleStatus::Infeasible);
}

TEST(GlpkOracle, ReportsFormulasThatCannotBeMet) {
  struct Case { const char* name; GeneratedFormula formula; };
  // Coefficients 0.2 and 0.3 limit any mix's content to between 20 and 30. A with min 5 and max 0
  // is not an equality, so it gets x >= 5 and x <= 0, which clash.
  const Case cases[] = {
      {"minimum above every content", Formula({{1}, {2}}, {{31, 0, {20, 30}}})},
      {"maximum below every content", Formula({{1}, {2}}, {{0, 19, {20, 30}}})},
      {"minimum above maximum", Formula({{1}, {2}}, {{25, 22, {20, 30}}})},
      {"ingredient minima above 100", Formula({{1, 60}, {2, 41}}, {})},
      {"ingredient minimum with maximum 0", Formula({{1, 5, 0}, {2}}, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OracleResult r = SolveWithGlpk(c.formula);
    EXPECT_EQ(r.status, OracleStatus::Infeasible);
    // The timing entry point must agree and report NaN.
    EXPECT_TRUE(std::isnan(GlpkLeastCost(c.formula)));
  }
}

TEST(GlpkOracle, DualsAndPriceRangesMatchTheirDefinitions) {
  // Cheapest A is pushed out by a protein minimum that B supplies: both basic,
  // the minimum binds. Optimum: 0.2 a + 0.4 b >= 30, a + b = 100: a = b = 50.
  const GeneratedFormula f = Formula({{1.0}, {2.0}, {3.0}}, {{30, 0, {20, 40, 10}}});
  const OracleResult r = SolveWithGlpk(f);
  ASSERT_EQ(r.status, OracleStatus::Optimal);
  EXPECT_TRUE(r.nondegenerate);
  EXPECT_TRUE(r.unique_amounts);
  EXPECT_NEAR(r.ingredients[0].amount, 50, 1e-9);
  EXPECT_NEAR(r.sol, 1.5, 1e-9);
  // One more unit of protein costs (2 - 1) / 0.2 per hundred: dual 5.
  EXPECT_NEAR(r.nutrients[0].rows.min_dual, 5.0, 1e-9);
  // From the basic columns, y1 + 0.2 y2 = 1 and y1 + 0.4 y2 = 2, which gives y2 = 5 and y1 = 0.
  EXPECT_NEAR(r.total_dual, 0.0, 1e-9);
  // A stays in while its price is below B's; B while above A's and below
  // what C would offer per unit of protein (C: 3 - (0 + 5 * 0.1) = 2.5 reduced cost).
  EXPECT_NEAR(r.ingredients[0].price_high, 2.0, 1e-9);
  // Nothing stops A from getting cheaper, and Finite turns GLPK's unlimited end into -infinity.
  EXPECT_EQ(r.ingredients[0].price_low, -std::numeric_limits<double>::infinity());
  EXPECT_NEAR(r.ingredients[1].price_low, 1.0, 1e-9);
  // Every mix meeting the minimum needs B, and the A–B vertex uses the least B, so no rise in B's
  // price changes the basis.
  EXPECT_EQ(r.ingredients[1].price_high, std::numeric_limits<double>::infinity());
  EXPECT_FALSE(r.ingredients[2].basic);
  EXPECT_NEAR(r.ingredients[2].reduced_cost, 2.5, 1e-9);
  // 3 - 2.5 = 0.5: C enters once its price drops below this.
  EXPECT_NEAR(r.ingredients[2].price_low, 0.5, 1e-9);
}

// Strong duality ties the duals to the rows they are reported for: the
// optimum equals Σ dual × limit over every row, the 100 % row included.
double DualObjective(const GeneratedFormula& f, const OracleResult& r) {
  // Starts from 100 × the dual of the 100 % row and counts an equality once through its min. In
  // the duals example this is 0 + 5 × 30 = 150, the objective.
  double sum = 100.0 * r.total_dual;
  auto add = [&](const OracleLimitRows& rows, Currency min, Currency max) {
    if (rows.min_row) sum += rows.min_dual * min.ToDouble();
    if (rows.max_row && rows.max_row != rows.min_row) sum += rows.max_dual * max.ToDouble();
  };
  for (std::size_t i = 0; i < f.ingredients.size(); ++i)
    add(r.ingredients[i].rows, f.ingredients[i].min, f.ingredients[i].max);
  for (std::size_t n = 0; n < f.nutrients.size(); ++n)
    add(r.nutrients[n].rows, f.nutrients[n].min, f.nutrients[n].max);
  return sum;
}

// Shared seed and count, so the fixture's tests see the same formulas.
class GeneratedFormulas : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kSeed = 20240611;
  static constexpr std::size_t kCount = 600;
};

// The same seed gives the same list, GenerateFormula(seed, k) equals the k-th entry of the batch,
// and another seed gives a different list.
TEST_F(GeneratedFormulas, AreTheSameForTheSameSeed) {
  const auto a = GenerateFormulas(kSeed, 40);
  const auto b = GenerateFormulas(kSeed, 40);
  EXPECT_EQ(a, b);
  for (std::size_t k = 0; k < a.size(); k += 7) EXPECT_EQ(GenerateFormula(kSeed, k), a[k]);
  const auto c = GenerateFormulas(kSeed + 1, 40);
  EXPECT_NE(a, c);
  EXPECT_EQ(GenerateSizedFormula(kSeed, 3, 30, 15), GenerateSizedFormula(kSeed, 3, 30, 15));
}

// Over 600 formulas: the size bounds hold, contents are non-negative, each kind appears at least
// 30 times, both small and large sizes occur and zeros are common.
TEST_F(GeneratedFormulas, CoverEveryKindAndSize) {
  std::map<FormulaKind, int> seen;
  std::size_t zeros = 0, contents = 0;
  bool small = false, large = false;
  for (const GeneratedFormula& f : GenerateFormulas(kSeed, kCount)) {
    SCOPED_TRACE(Describe(f));
    ++seen[f.kind];
    const std::size_t n = f.ingredients.size(), m = f.nutrients.size();
    ASSERT_TRUE(n >= 5 && n <= 60 && m >= 3 && m <= 40);
    small = small || n < 10;
    large = large || n > 50;
    ASSERT_EQ(f.contents.size(), m);
    for (const auto& row : f.contents) {
      ASSERT_EQ(row.size(), n);
      for (Currency c : row) {
        ASSERT_GE(c.Raw(), 0);
        zeros += c.IsZero();
        ++contents;
      }
    }
    // The solver refuses maxima below 100 % in total; every formula must reach it.
    std::int64_t maxima = 0;
    for (const auto& item : f.ingredients) maxima += item.max.Raw();
    // Compared as raw sums, so ingredients' maxima must together reach kNoIngredientMaximum.
    EXPECT_GE(maxima, kNoIngredientMaximum.Raw());

    auto any_ingredient = [&](auto pred) { return std::any_of(f.ingredients.begin(), f.ingredients.end(), pred); };
    auto any_nutrient = [&](auto pred) { return std::any_of(f.nutrients.begin(), f.nutrients.end(), pred); };
    switch (f.kind) {
      case FormulaKind::FixedAt100:
        EXPECT_TRUE(any_ingredient([](const auto& i) { return i.min == kNoIngredientMaximum && i.max == i.min; }));
        break;
      case FormulaKind::MaxZero:
        EXPECT_TRUE(any_ingredient([](const auto& i) { return i.max.IsZero(); }));
        break;
      case FormulaKind::Equalities:
        EXPECT_TRUE(any_nutrient([](const auto& i) { return IsEquality(i.min, i.max); }));
        EXPECT_TRUE(any_ingredient([](const auto& i) { return IsEquality(i.min, i.max); }));
        break;
      case FormulaKind::WholeLimits:
        // Passes when the min and max of every item have no fraction at four decimals.
        for (const auto& i : f.nutrients) EXPECT_EQ(i.min.Raw() % 10000 + i.max.Raw() % 10000, 0);
        for (const auto& i : f.ingredients) EXPECT_EQ(i.min.Raw() % 10000 + i.max.Raw() % 10000, 0);
        break;
      case FormulaKind::ExactByOne: {
        // Some limit equals 100 % of one ingredient's coefficient.
        bool found = false;
        for (std::size_t k = 0; k < m; ++k)
          for (std::size_t i = 0; i < n; ++i) {
            // The content a mix of 100 % of this ingredient reaches: a coefficient of 0.3 gives a
            // level of 30.
            const std::int64_t level = TableauCoefficient(f.Content(k, i)).Raw() * 100;
            found = found || (level > 0 && (f.nutrients[k].min.Raw() == level || f.nutrients[k].max.Raw() == level));
          }
        EXPECT_TRUE(found);
        break;
      }
      default:
        break;
    }
    if (f.kind != FormulaKind::Infeasible && f.kind != FormulaKind::Ordinary) {
      // Every kind except these two carries a reference mix with one amount per ingredient.
      EXPECT_EQ(f.reference_mix.size(), n);
    }
  }
  for (FormulaKind kind : kAllFormulaKinds) EXPECT_GE(seen[kind], 30) << FormulaKindName(kind);
  EXPECT_TRUE(small && large);
  EXPECT_GT(zeros * 5, contents);  // more than a fifth of the contents are 0
}

// Generated feasibility must agree with GLPK: Infeasible formulas fail, some ordinary ones may
// fail, and every other formula has an optimum that meets its limits and satisfies strong duality.
TEST_F(GeneratedFormulas, AreFeasibleOrNotAsBuiltAndTheOracleAgrees) {
  int infeasible_ordinary = 0, ordinary = 0, nondegenerate = 0;
  for (const GeneratedFormula& f : GenerateFormulas(kSeed, kCount)) {
    SCOPED_TRACE(Describe(f));
    const OracleResult r = SolveWithGlpk(f);
    ASSERT_NE(r.status, OracleStatus::Failed);
    if (f.kind == FormulaKind::Infeasible) {
      EXPECT_EQ(r.status, OracleStatus::Infeasible);
      continue;
    }
    if (f.kind == FormulaKind::Ordinary) {
      ++ordinary;
      if (r.status == OracleStatus::Infeasible) {
        ++infeasible_ordinary;
        EXPECT_TRUE(f.reference_mix.empty());
        continue;
      }
    }
    if (!f.reference_mix.empty()) {
      std::vector<double> mix;
      for (Currency x : f.reference_mix) mix.push_back(x.ToDouble());
      EXPECT_LE(MaxLimitViolation(f, mix), 1e-9) << "the reference mix must meet every limit";
      ASSERT_EQ(r.status, OracleStatus::Optimal);
      // The reference mix meets every limit, so the least cost can be no higher than its cost.
      EXPECT_LE(r.sol, ReferenceCost(f) + 1e-9);
    }
    ASSERT_EQ(r.status, OracleStatus::Optimal);
    EXPECT_LE(MaxLimitViolation(f, r.Amounts()), 1e-6);
    // Strong duality within a relative 1e-6 ties each reported dual to its row.
    EXPECT_NEAR(DualObjective(f, r), r.objective, 1e-6 * std::max(1.0, r.objective));
    nondegenerate += r.nondegenerate;
    if (f.kind == FormulaKind::FixedAt100) {
      // The optimum has n + 1 active constraints (the 100 % row, the fixed row and n - 1 zero
      // amounts), one more than a non-degenerate vertex has.
      EXPECT_FALSE(r.nondegenerate);
    }
  }
  // Requires fewer than a fifth of the ordinary formulas to be infeasible.
  EXPECT_LT(infeasible_ordinary * 4, ordinary);  // most ordinary formulas can be met
  EXPECT_GT(nondegenerate, 20);  // enough unique optima to check duals and ranges on
}

// Re-solve with one price moved just inside and just outside its range: inside
// the amounts stay, outside they change (checked where the range is unique).
TEST_F(GeneratedFormulas, PriceRangesKeepTheSolutionInsideAndChangeItOutside) {
  int checked = 0;
  for (const GeneratedFormula& f : GenerateFormulas(kSeed, 80)) {
    const OracleResult r = SolveWithGlpk(f);
    if (r.status != OracleStatus::Optimal || !r.nondegenerate || !r.unique_amounts) continue;
    SCOPED_TRACE(Describe(f));
    for (std::size_t i = 0; i < f.ingredients.size(); ++i) {
      const OracleIngredient& item = r.ingredients[i];
      for (const double limit : {item.price_low, item.price_high}) {
        const double price = f.ingredients[i].precio.ToDouble();
        // Skips unlimited ends, ends at or below 0.001, and ends within 0.01 of the price, where a
        // small move could not be told apart from the price itself.
        if (!std::isfinite(limit) || limit <= 0.001 || std::fabs(limit - price) < 0.01) continue;
        // With a price of 1 and a limit of 2 the step is 0.001, so the moved prices are 1.999
        // inside and 2.001 outside.
        const double step = 0.001 * std::max(1.0, std::fabs(limit - price));
        const double direction = limit > price ? 1.0 : -1.0;
        for (const bool inside : {true, false}) {
          GeneratedFormula g = f;
          const double moved = limit + (inside ? -direction : direction) * step;
          // Skips a moved price that is not above 0.0001.
          if (moved <= 0.0001) continue;
          g.ingredients[i].precio = Amount(moved);
          const OracleResult s = SolveWithGlpk(g);
          ASSERT_EQ(s.status, OracleStatus::Optimal);
          double change = 0;
          for (std::size_t k = 0; k < f.ingredients.size(); ++k)
            change = std::max(change, std::fabs(s.ingredients[k].amount - r.ingredients[k].amount));
          if (inside) EXPECT_LE(change, 1e-6) << "ingredient " << i << " price " << moved;
          else EXPECT_GT(change, 1e-6) << "ingredient " << i << " price " << moved;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 100) << checked;
}

// For each size, 20 formulas from seed 7: the exact sizes hold, at least 12 have an optimum, and
// both entry points give the same least cost because both solve the same built problem.
TEST(SizedFormulas, HaveTheRequestedSizeAndMostlyASolution) {
  const int sizes[][2] = {{10, 5}, {30, 15}, {60, 40}, {120, 80}};
  for (const auto& size : sizes) {
    int optimal = 0;
    for (std::uint64_t k = 0; k < 20; ++k) {
      const GeneratedFormula f = GenerateSizedFormula(7, k, size[0], size[1]);
      ASSERT_EQ(f.ingredients.size(), static_cast<std::size_t>(size[0]));
      ASSERT_EQ(f.nutrients.size(), static_cast<std::size_t>(size[1]));
      const double cost = GlpkLeastCost(f);
      if (!std::isnan(cost)) {
        ++optimal;
        EXPECT_NEAR(cost, SolveWithGlpk(f).sol, 1e-12);
      }
    }
    EXPECT_GE(optimal, 12) << size[0] << "x" << size[1];
  }
}

}  // namespace
}  // namespace vorl::testkit
