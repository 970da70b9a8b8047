// Pivot rules of the iterations on tableaus written out by hand: which
// column enters, which row leaves, no cycling on degenerate tableaus, and a
// solve that does not end fails instead of reading out a basis short of the
// optimum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;

namespace {

// Each row: its coefficients, then its right-hand side; costs per column;
// the basic column of each row.
struct HandTableau {
  std::vector<std::vector<double>> rows;
  std::vector<double> costs;
  std::vector<std::int32_t> basic;
};

// An engine whose run of the iterations may take at most `limit` pivots.
class LimitedMix : public TMixMemory {
public:
  LimitedMix(MemFormula f, std::int64_t limit) : TMixMemory(std::move(f)), limit_(limit) {}

protected:
  std::int64_t PassLimit() const override { return limit_; }

private:
  std::int64_t limit_;
};

// Every column is a plain column (none artificial); the costs are the
// phase's costs.
void Load(TMixObject& mix, const HandTableau& t) {
  mix.Kv = static_cast<std::int32_t>(t.costs.size());
  mix.Kx = mix.Ka = 0;
  mix.Fils = static_cast<std::int32_t>(t.rows.size());
  mix.CrearMatrices();
  for (std::int32_t i = 1; i <= mix.Fils; ++i) {
    const auto& row = t.rows[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 1; j <= mix.Colsb; ++j) mix.M(j, i) = row[static_cast<std::size_t>(j - 1)];
    mix.V[static_cast<std::size_t>(i)] = t.basic[static_cast<std::size_t>(i - 1)];
  }
  for (std::int32_t j = 1; j <= mix.Cols; ++j)
    mix.C[static_cast<std::size_t>(j)] = t.costs[static_cast<std::size_t>(j - 1)];
}

double Level(const TMixObject& mix, std::int32_t col) {
  for (std::int32_t i = 1; i <= mix.Fils; ++i)
    if (mix.V[static_cast<std::size_t>(i)] == col) return mix.M(mix.Colsb, i);
  return 0.0;
}

// Beale's example: minimise -3/4 x1 + 20 x2 - 1/2 x3 + 6 x4 with slacks
// x5..x7; the two rows at 0 tie in every ratio test. Dantzig's entering
// rule cycles on it, whatever row leaves among the tied ones.
const HandTableau kBeale = {
    {{0.25, -8, -1, 9, 1, 0, 0, 0},
     {0.5, -12, -0.5, 3, 0, 1, 0, 0},
     {0, 0, 1, 0, 0, 0, 1, 1}},
    {-0.75, 20, -0.5, 6, 0, 0, 0},
    {5, 6, 7}};

// Three rows at 0 and one bound: with the lowest entering column but the
// upper tied row leaving, the basis goes round in a cycle of degenerate
// pivots; the leaving row of the lowest basic column ends it.
const HandTableau kUpperRowCycles = {
    {{1, 0, -3, 4, -2, 1, 0, 0, 0, 0},
     {-2, 0, 0, -1, -1, 0, 1, 0, 0, 0},
     {-2, -4, 4, 2, 3, 0, 0, 1, 0, 0},
     {1, 1, 1, 1, 1, 0, 0, 0, 1, 1}},
    {3, 1, 1, -2, -2, 0, 0, 0, 0},
    {6, 7, 8, 9}};

}  // namespace

TEST(Simplex, DegenerateTableausEndAtTheOptimumWithoutCycling) {
  struct Case {
    const char* what;
    const HandTableau& tableau;
    double objective;
    std::vector<std::pair<std::int32_t, double>> levels;  // column, level
  };
  const Case cases[] = {
      {"Beale's example", kBeale, -1.25, {{1, 1.0}, {3, 1.0}, {5, 0.75}}},
      {"a cycle of the upper tied row", kUpperRowCycles, -0.8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMixMemory mix(MemFormula{});
    Load(mix, c.tableau);
    mix.ProcLeastCost();
    EXPECT_LE(mix.Pivots(), 8);
    EXPECT_NEAR(mix.Z[static_cast<std::size_t>(mix.Colsb)], c.objective, 1e-12);
    // The basis it ends on is optimal: no column prices out below zero.
    for (std::int32_t j = 1; j <= mix.Cols; ++j)
      EXPECT_GE(mix.Z[static_cast<std::size_t>(j)], -TMixObject::kEpsilon) << "column " << j;
    for (const auto& [col, level] : c.levels) EXPECT_NEAR(Level(mix, col), level, 1e-12) << col;
  }
}

TEST(Simplex, TiesGoToTheLowestColumnAndTheUpperRow) {
  // Columns 1 and 2 price out at -2 each; rows 1 and 2 both allow column 1
  // a step of 2, and the upper row's basic column is the higher one.
  const HandTableau t = {{{2, 1, 0, 1, 4}, {1, 1, 1, 0, 2}}, {-2, -2, 0, 0}, {4, 3}};
  TMixMemory mix(MemFormula{});
  Load(mix, t);
  EXPECT_EQ(mix.SimplexC(), 1);
  EXPECT_EQ(mix.SimplexF(1), 1);
}

TEST(Simplex, ASolveThatReachesThePassLimitFails) {
  // The limit is reached with a pivot still to make: an error, not the
  // basis of the moment.
  {
    LimitedMix mix(MemFormula{}, 2);
    Load(mix, kBeale);
    try {
      mix.ProcLeastCost();
      ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
      EXPECT_STREQ(e.what(), kNoConvergence);
    }
  }
  // The whole run stores nothing then.
  MemFormula f;
  f.AddIngredient("A", "2");
  f.AddIngredient("B", "1");
  f.AddNutrient("Proteína", "14", "0", {18, 10});
  LimitedMix failing(f, 0);
  EXPECT_THROW(failing.MezclarMinimoCosto(), ERangeError);
  EXPECT_EQ(failing.stores, 0);
  // A limit of all the pivots the solve makes is enough for each run.
  TMixMemory free(f);
  free.MezclarMinimoCosto();
  ASSERT_TRUE(free.SolOpt);
  LimitedMix exact(f, free.Pivots());
  EXPECT_NO_THROW(exact.MezclarMinimoCosto());
  EXPECT_EQ(exact.Sol, free.Sol);
}
