// Least-cost solves that must give the true optimum, degenerate ones too.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;

namespace {

struct RegressionCase {
  const char* name;
  std::function<MemFormula()> formula;
  std::vector<const char*> amounts;  // per ingredient
  const char* sol;
};

// Builds ingredients A and B with one nutrient N whose contents are ca and cb; ingredient limits
// default to 0..100. In E4, A at 2.5 must give 1.225, so A needs at least 49 %; B makes up the
// other 51 %, and the cost is 1.52·0.49 + 1.50·0.51 = 1.5098.
MemFormula TwoIngredients(const char* pa, double ca, const char* pb, double cb, const char* nmin,
                          const char* nmax, const char* amin = "0", const char* amax = "100",
                          const char* bmin = "0", const char* bmax = "100") {
  MemFormula f;
  f.AddIngredient("A", pa, amin, amax);
  f.AddIngredient("B", pb, bmin, bmax);
  f.AddNutrient("N", nmin, nmax, {ca, cb});
  return f;
}

// Expected amounts and costs are four-decimal strings. In E7 the equality holds for any mix, and
// n1 gives 30a + 10(100 − a) ≤ 2839, so a ≤ 91.95 and the cost is 1.1716.
const RegressionCase kCases[] = {
    {"E1 ingredient fixed at 100",
     [] {
       // Case E1 never calls TwoIngredients: A is pinned at exactly 100 and there is no nutrient,
       // so B must be 0.
       MemFormula f;
       f.AddIngredient("A", "0.34", "100", "100");
       f.AddIngredient("B", "1.16");
       return f;
     },
     {"100.0000", "0.0000"}, "0.3400"},
    {"E2 minimum met by one ingredient alone",
     [] { return TwoIngredients("0.58", 2.5, "1.78", 30, "30", "0"); },
     {"0.0000", "100.0000"}, "1.7800"},
    {"E3 equality met by one ingredient alone",
     [] { return TwoIngredients("1.20", 20, "0.90", 44, "20", "20"); },
     {"100.0000", "0.0000"}, "1.2000"},
    {"E4 ingredient minimum and nutrient minimum meet",
     [] { return TwoIngredients("1.52", 2.5, "1.50", 0, "1.225", "0", "49"); },
     {"49.0000", "51.0000"}, "1.5098"},
    {"E5 maximum met exactly by the dearer ingredient",
     [] { return TwoIngredients("1.54", 10, "0.89", 20, "0", "10"); },
     {"100.0000", "0.0000"}, "1.5400"},
    {"E6 ingredient maximum and nutrient maximum",
     [] { return TwoIngredients("0.17", 4, "0.16", 2.5, "0", "3.01", "0", "100", "0", "66"); },
     {"34.0000", "66.0000"}, "0.1634"},
    {"E7 maximum with an equality",
     [] {
       MemFormula f;
       f.AddIngredient("A", "1.10");
       f.AddIngredient("B", "1.99");
       f.AddNutrient("n1", "0", "28.39", {30, 10});
       f.AddNutrient("n2", "40", "40", {40, 40});
       return f;
     },
     {"91.9500", "8.0500"}, "1.1716"},
    {"E8 ingredient maximum of 0",
     [] { return TwoIngredients("0.98", 50, "1.16", 5, "5", "0", "0", "0"); },
     {"0.0000", "100.0000"}, "1.1600"},
};

}  // namespace

// Every case must be optimal and error-free. Each nutrient status must be a code between 2 and 9
// other than 4, 5 and 6; the read-out tests pair codes 4 and 5 with broken limits.
TEST(LeastCost, RegressionFormulasGiveTheTrueOptimum) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The formula is rebuilt for each case, so no engine state carries over between cases.
    TMixMemory mix(c.formula());
    mix.MezclarMinimoCosto();
    EXPECT_TRUE(mix.SolOpt);
    EXPECT_EQ(mix.Sol.ToString(), c.sol);
    // Stops the case before the loop below indexes InsCol past its count.
    ASSERT_EQ(mix.InsCol.Count(), static_cast<int>(c.amounts.size()));
    for (std::size_t i = 0; i < c.amounts.size(); ++i)
      EXPECT_EQ(mix.InsCol[i].Solucion.ToString(), c.amounts[i]) << "ingredient " << i;
    EXPECT_EQ(mix.ErrorStr, "");
    EXPECT_FALSE(mix.NutSolError.has_value());
    for (const auto& n : *mix.NutCol) {
      EXPECT_FALSE(n->Error) << n->Nombre;
      EXPECT_GE(n->Est, 2);
      EXPECT_LE(n->Est, 9);
      EXPECT_NE(n->Est, 4);
      EXPECT_NE(n->Est, 5);
      EXPECT_NE(n->Est, 6);
    }
  }
}

TEST(LeastCost, ExtremeValuesNeverBreakTheSolve) {
  // Contents that are not numbers or do not fit an amount read as 0; huge,
  // negative and tiny values and negative prices still give a whole mix.
  const double weird[] = {std::nan(""), INFINITY, -INFINITY, 1e300, -5e6, 1e-12, 123456789.1234};
  for (double w : weird) {
    SCOPED_TRACE(w);
    MemFormula f;
    f.AddIngredient("A", "-3.5");
    f.AddIngredient("B", "900000000", "0", "70");
    f.AddIngredient("C", "0.0001", "10");
    f.AddNutrient("N", "2", "0", {w, 1, 3});
    f.AddNutrient("M", "0", "50000", {5, w, 0});
    f.AddNutrient("E", "1.5", "1.5", {w, w, 1});
    TMixMemory mix(f);
    mix.MezclarMinimoCosto();
    // Raw amounts are in steps of 0.0001 %, so a whole mix sums to 1 000 000, which is 100.0000 %.
    std::int64_t total = 0;
    for (const auto& p : mix.InsCol) {
      EXPECT_GE(p->Solucion.Raw(), 0);
      total += p->Solucion.Raw();
    }
    EXPECT_EQ(total, 1000000);
    // Even with these inputs, the run must reach the store step exactly once.
    EXPECT_EQ(mix.stores, 1);
  }
}
