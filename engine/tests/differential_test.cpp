// The solver against an independent LP solver (GLPK) on generated feed
// formulas: feasibility, least cost, whole 100 % mixes within their limits,
// shadow prices and price ranges; and of the solver's own answers, an
// optimal final basis, no basic level below 0 and every limit an
// alternative mix breaks named in error.
//
// Where this solver's figures are defined differently from GLPK's, the test
// checks this solver's definitions:
//  - A row's shadow price is the reduced cost of its surplus or slack column:
//    |GLPK row dual|. Equality rows and the 100 % row have no such column and
//    read 0, whatever GLPK's dual.
//  - Price range of an ingredient in the mix: the upper limit is capped at
//    price + 99 999.9999 (GLPK: +infinity); when no column limits a decrease
//    the lower limit is the price itself (GLPK: -infinity).
//  - Ingredient left out with reduced cost d > 0: lower limit max(0, price - d),
//    upper limit 0 (GLPK: price - d and +infinity).
//  - Entries of the final tableau within the pivot tolerance (1e-9) limit no
//    range: GLPK's huge finite bounds (beyond a million) from such entries
//    count as unlimited.
//  - Ranges and duals are compared only where they are unique (GLPK's optimum
//    is non-degenerate and its amounts unique, so both solvers end on the
//    same basis).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "formula_generator.h"
#include "glpk_oracle.h"
#include "generated_to_memory.h"
#include "helpers.h"
#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;
using namespace vorl::testkit;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kFormulas = 1000;
#else
constexpr std::size_t kFormulas = 3000;
#endif
constexpr std::uint64_t kSeed = 20260312;

bool Near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }
// Single-precision figures keep about seven digits.
double FloatTol(double v) { return 2e-6 * std::max(1.0, std::fabs(v)); }

// Solves one generated formula and checks what must hold of every answer.
void CheckAgainstGlpk(const GeneratedFormula& g) {
  const OracleResult want = SolveWithGlpk(g);
  TMixMemory mix(ToMemory(g));
  mix.MezclarMinimoCosto();
  std::int64_t total = 0;
  std::vector<double> real;
  for (const auto& p : mix.InsCol) {
    EXPECT_GE(p->Solucion.Raw(), 0) << p->Nombre;
    total += p->Solucion.Raw();
    real.push_back(p->SolReal);
  }
  EXPECT_EQ(total, 100 * Currency::Scale);
  if (want.status == OracleStatus::Optimal) {
    EXPECT_TRUE(mix.SolOpt);
    EXPECT_NEAR(mix.Sol.ToDouble(), want.sol, 0.00005 + 1e-9);
  } else if (mix.SolOpt) {
    EXPECT_LE(MaxLimitViolation(g, real), 1e-7) << "optimal, but breaks a limit";
  }
}

// Every limit that an alternative mix breaks is named in its text and
// marked in error: ingredients by a whole step of their rounded amount,
// nutrients by more than the rounding of the tableau's coefficients
// explains (0.005 of the unit, one step of rounding and a margin).
void ExpectBrokenLimitsNamed(const GeneratedFormula& g, const TMixObject& mix) {
  auto expectNamed = [&](const TNutriente& item, const std::optional<std::vector<std::int32_t>>& codes,
                         const char* how) {
    EXPECT_TRUE(item.Error) << item.Nombre << " " << how;
    EXPECT_TRUE(VarArrayContains(codes, item.Codigo)) << item.Nombre << " " << how;
    EXPECT_NE(mix.ErrorStr.find(" en " + item.Nombre + " "), std::string::npos) << item.Nombre;
  };
  const double step = 0.0001;
  for (std::size_t i = 0; i < g.ingredients.size(); ++i) {
    const auto& in = g.ingredients[i];
    const TInsumo& item = mix.InsCol[i];
    const double amount = item.Solucion.ToDouble();
    if (amount <= in.min.ToDouble() - step + 1e-12) expectNamed(item, mix.InsSolError, "below its minimum");
    if (amount >= in.max.ToDouble() + step - 1e-12) expectNamed(item, mix.InsSolError, "above its maximum");
  }
  const double tolerance = 0.0051 + step + 1e-6;
  for (std::size_t n = 0; n < g.nutrients.size(); ++n) {
    const auto& nut = g.nutrients[n];
    double content = 0;
    for (std::size_t i = 0; i < g.ingredients.size(); ++i)
      content += g.Content(n, i).ToDouble() * mix.InsCol[i].SolReal / 100.0;
    const TNutriente& item = mix.NutCol->Items(static_cast<int>(n));
    const bool eq = IsEquality(nut.min, nut.max);
    if ((eq || MakesMinimumRow(nut)) && content < nut.min.ToDouble() - tolerance)
      expectNamed(item, mix.NutSolError, "below its minimum");
    if ((eq || MakesMaximumRow(nut)) && content > nut.max.ToDouble() + tolerance)
      expectNamed(item, mix.NutSolError, "above its maximum");
  }
}

struct Tally {
  int optimal = 0, infeasible = 0, compared = 0;
};

}  // namespace

// A long run on another sequence: VORL_DIFF_SEED=7 VORL_DIFF_FORMULAS=100000.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != 0 ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(Differential, AgreesWithGlpkOnGeneratedFormulas) {
  std::map<std::string, Tally> tally;
  int failures = 0;
  const std::uint64_t seed = FromEnvironment("VORL_DIFF_SEED", kSeed);
  const std::uint64_t count = FromEnvironment("VORL_DIFF_FORMULAS", kFormulas);
  for (std::size_t k = 0; k < count && failures < 5; ++k) {
    const GeneratedFormula g = GenerateFormula(seed, k);
    SCOPED_TRACE("formula " + std::to_string(k) + " (" + FormulaKindName(g.kind) + ")");
    const OracleResult want = SolveWithGlpk(g);
    ASSERT_NE(want.status, OracleStatus::Failed) << Describe(g);
    TMixMemory mix(ToMemory(g));
    mix.MezclarMinimoCosto();
    auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    Tally& t = tally[FormulaKindName(g.kind)];

    // Feasibility. GLPK may call a formula whose equalities only just meet
    // infeasible; the solver's mix is then checked on its own.
    std::vector<double> real;
    for (const auto& p : mix.InsCol) real.push_back(p->SolReal);
    bool feasible = want.status == OracleStatus::Optimal;
    if (!feasible && mix.SolOpt && MaxLimitViolation(g, real) <= 1e-7) continue;
    EXPECT_EQ(mix.SolOpt, feasible) << Describe(g);
    (feasible ? t.optimal : t.infeasible)++;

    // Every mix, the alternative one too, is a whole mix of non-negative amounts.
    std::int64_t total = 0;
    std::vector<double> amounts;
    for (const auto& p : mix.InsCol) {
      EXPECT_GE(p->Solucion.Raw(), 0) << p->Nombre;
      if (p->SolReal <= 0) {
        EXPECT_EQ(p->Solucion.Raw(), 0) << p->Nombre << " got a step at zero";
      }
      total += p->Solucion.Raw();
      amounts.push_back(p->Solucion.ToDouble());
    }
    EXPECT_EQ(total, 100 * Currency::Scale);
    EXPECT_EQ(mix.stores, 1);

    // Every item still points at its own rows, also after rows were removed.
    auto ownRows = [&](const TNutriente& item) {
      for (std::int32_t row : {item.Filas.Min, item.Filas.Max}) {
        if (row == 0) continue;
        ASSERT_LE(row, mix.Fils) << item.Nombre;
        const std::int32_t slack = mix.B[static_cast<std::size_t>(row)];
        if (slack > 0) {
          EXPECT_EQ(mix.C1[2][static_cast<std::size_t>(slack)], item.Codigo) << item.Nombre;
        }
      }
    };
    for (const auto& p : mix.InsCol) ownRows(*p);
    for (const auto& p : *mix.NutCol) ownRows(*p);

    // No basic variable lies below 0 beyond round-off, in an alternative
    // mix too (a fill that overshoots a limit must be repaired).
    for (std::int32_t row = 1; row <= mix.Fils; ++row)
      EXPECT_GE(mix.M(mix.Colsb, row), -1e-7) << "row " << row << " basic column " << mix.V[row];

    if (!feasible) {
      EXPECT_EQ(mix.ErrorStr.rfind("Solución Alterna:", 0), 0u);
      ASSERT_TRUE(mix.NutSolError.has_value());
      ExpectBrokenLimitsNamed(g, mix);
    } else if (mix.SolOpt) {
      // The basis read out is optimal: no column prices out below zero.
      for (std::int32_t j = 1; j <= mix.Cols; ++j)
        EXPECT_GE(mix.Z[static_cast<std::size_t>(j)], -TMixObject::kEpsilon) << "column " << j;
      // Least cost, on the same rounded coefficients.
      EXPECT_NEAR(mix.Sol.ToDouble(), want.sol, 0.00005 + 1e-9) << Describe(g);
      EXPECT_EQ(mix.ErrorStr, "");
      // The rounded amounts meet every limit within one step per amount.
      for (std::size_t i = 0; i < g.ingredients.size(); ++i) {
        const auto& in = g.ingredients[i];
        EXPECT_GE(amounts[i], in.min.ToDouble() - 0.0001 - 1e-12) << in.nombre;
        if (MakesMaximumRow(in)) {
          EXPECT_LE(amounts[i], in.max.ToDouble() + 0.0001 + 1e-12) << in.nombre;
        }
      }
      for (std::size_t n = 0; n < g.nutrients.size(); ++n) {
        const auto& nut = g.nutrients[n];
        double slack = 1e-9;
        for (std::size_t i = 0; i < g.ingredients.size(); ++i)
          slack += 0.0001 * std::fabs(TableauCoefficient(g.Content(n, i)).ToDouble());
        const double content = TableauContent(g, n, amounts);
        if (MakesMinimumRow(nut) || IsEquality(nut.min, nut.max)) {
          EXPECT_GE(content, nut.min.ToDouble() - slack) << nut.nombre;
        }
        if (MakesMaximumRow(nut) || IsEquality(nut.min, nut.max)) {
          EXPECT_LE(content, nut.max.ToDouble() + slack) << nut.nombre;
        }
        EXPECT_FALSE(mix.NutCol->Items(static_cast<int>(n)).Error) << nut.nombre;
      }

      // Shadow prices and price ranges where both solvers end on one basis.
      if (want.nondegenerate && want.unique_amounts && mix.Fils == want.rows) {
        ++t.compared;
        auto checkRow = [&](int row, double dual, const std::string& what) {
          if (row <= 0) return;
          const double engine = mix.SNI[static_cast<std::size_t>(row)];
          const double expected = mix.B[static_cast<std::size_t>(row)] > 0 ? std::fabs(dual) : 0.0;
          EXPECT_TRUE(Near(engine, expected, FloatTol(expected) + 1e-7))
              << what << " row " << row << ": " << engine << " vs " << expected;
        };
        for (std::size_t i = 0; i < g.ingredients.size(); ++i) {
          const auto& r = want.ingredients[i].rows;
          checkRow(r.min_row, r.min_dual, g.ingredients[i].nombre + " min");
          if (r.max_row != r.min_row) checkRow(r.max_row, r.max_dual, g.ingredients[i].nombre + " max");
        }
        for (std::size_t n = 0; n < g.nutrients.size(); ++n) {
          const auto& r = want.nutrients[n].rows;
          checkRow(r.min_row, r.min_dual, g.nutrients[n].nombre + " min");
          if (r.max_row != r.min_row) checkRow(r.max_row, r.max_dual, g.nutrients[n].nombre + " max");
        }
        for (std::size_t i = 0; i < g.ingredients.size(); ++i) {
          const auto& o = want.ingredients[i];
          const double price = g.ingredients[i].precio.ToDouble();
          const double low = mix.SP[1][i + 1], high = mix.SP[2][i + 1];
          double wantLow, wantHigh;
          if (o.basic) {
            // A decrease limited only by a round-off entry (GLPK: a bound
            // beyond a million) is unlimited here.
            wantLow = std::isinf(o.price_low) || o.price_low < -1e6 ? price : o.price_low;
            wantHigh = std::min(o.price_high, price + 99999.9999);
          } else {
            wantLow = o.reduced_cost > 0 ? std::max(0.0, price - o.reduced_cost) : 0.0;
            wantHigh = 0.0;
          }
          EXPECT_TRUE(Near(low, wantLow, FloatTol(wantLow) + 1e-6))
              << g.ingredients[i].nombre << " lower " << low << " vs " << wantLow;
          EXPECT_TRUE(Near(high, wantHigh, FloatTol(wantHigh) + 1e-6))
              << g.ingredients[i].nombre << " upper " << high << " vs " << wantHigh;
        }
      }
    }
    if (result->total_part_count() != before) ++failures;
  }
  for (const auto& [kind, t] : tally)
    std::printf("  %-12s optimal %4d  infeasible %4d  duals compared %4d\n", kind.c_str(), t.optimal,
                t.infeasible, t.compared);
}

TEST(Differential, FormulasThatOnceWentWrong) {
  // Found by long runs of the generator: a pivot on an entry just above the
  // tolerance, round-off below zero taken in a degenerate pivot, a fill that
  // stopped at a maximum of 0, and equalities GLPK calls infeasible.
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {
      {1, 839}, {2, 9608}, {7, 1265}, {4, 10933}, {5, 6968},
  };
  for (const auto& [seed, index] : cases) {
    SCOPED_TRACE("seed " + std::to_string(seed) + " formula " + std::to_string(index));
    CheckAgainstGlpk(GenerateFormula(seed, index));
  }
}
