// Formulas whose limits cannot all be met: the alternative mix, its text
// and the items marked in error.
#include <gtest/gtest.h>

#include "helpers.h"
#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;

namespace {

std::int64_t TotalSteps(const TMixObject& mix) {
  std::int64_t total = 0;
  for (const auto& p : mix.InsCol) total += p->Solucion.Raw();
  return total;
}

}  // namespace

TEST(Infeasible, EveryIngredientAboveTheMaximumFillsWithTheLowerScore) {
  // The dearer ingredient holds less of the nutrient; the fill takes it and
  // the cost phase does not slide back to the cheaper one.
  MemFormula f;
  f.AddIngredient("Alto", "0.50");
  f.AddIngredient("Bajo", "0.90");
  f.AddNutrient("Sal", "0", "1", {3, 2});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_FALSE(mix.SolAlt2);
  EXPECT_EQ(mix.InsCol[0].Solucion.ToString(), "0.0000");
  EXPECT_EQ(mix.InsCol[1].Solucion.ToString(), "100.0000");
  const TNutriente& sal = mix.NutCol->Items(0);
  EXPECT_EQ(sal.Est, 5);
  EXPECT_TRUE(sal.Error);
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nAlto en Sal 2.0000");
  ASSERT_TRUE(mix.NutSolError.has_value());
  EXPECT_EQ((*mix.NutSolError)[0], sal.Codigo);
  for (const auto& r : mix.RecCol) EXPECT_NE(r->tr, 1);
  EXPECT_EQ(mix.storedNut.at(0).est, 5);
}

TEST(Infeasible, TheFillTakesTheLowerScoreThenTheEarlierColumn) {
  struct Case {
    const char* what;
    double first, second;  // contents of a nutrient whose maximum is 1
    std::int32_t filled;    // column that makes up the total
  };
  const Case cases[] = {
      {"lower fill score", 3, 2, 2},
      {"equal scores: the earlier column", 2, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFormula f;
    f.AddIngredient("Primero", "0.90");
    f.AddIngredient("Segundo", "0.50");
    f.AddNutrient("Sal", "0", "1", {c.first, c.second});
    TMixMemory mix(f);
    BuildTableau(mix);
    mix.SolucionAlterna();
    EXPECT_EQ(mix.V[1], c.filled);
    EXPECT_EQ(mix.M(mix.Colsb, 1), 100.0);
  }
}

TEST(Infeasible, MinimumAboveEveryContentIsLoweredByItsShortfall) {
  MemFormula f;
  f.AddIngredient("A", "0.40");
  f.AddIngredient("B", "0.70");
  f.AddNutrient("Proteína", "25", "0", {10, 20});
  f.AddNutrient("Fibra", "0", "30", {5, 8});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_TRUE(mix.SolAlt2);
  EXPECT_EQ(mix.InsCol[1].Solucion.ToString(), "100.0000");
  EXPECT_EQ(mix.NutCol->Items(0).Est, 4);
  EXPECT_FALSE(mix.NutCol->Items(1).Error);
  ASSERT_EQ(mix.RecCol.Count(), 1);
  EXPECT_EQ(mix.RecCol[0].Falta.ToString(), "5.0000");
  EXPECT_EQ(mix.RecCol[0].NuevoValor.ToString(), "20.0000");
  EXPECT_EQ(mix.RecCol[0].tr2, 6);
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nBajo en Proteína 5.0000");
  // The amount follows the user's decimal separator.
  FormatSettings.DecimalSeparator = ',';
  mix.GetMatrizErrores();
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nBajo en Proteína 5,0000");
}

TEST(Infeasible, TheAlternativeMixIsAlwaysWhole) {
  struct Case {
    const char* what;
    MemFormula f;
  };
  std::vector<Case> cases;
  {
    // Every ingredient enters through its own minimum; the surplus columns
    // make up the rest.
    MemFormula f;
    f.AddIngredient("A", "1", "10");
    f.AddIngredient("B", "2", "20");
    f.AddNutrient("N", "0", "1", {2, 3});
    cases.push_back({"fill through the minimum rows", f});
  }
  {
    MemFormula f;
    f.AddIngredient("A", "1", "10", "30");
    f.AddIngredient("B", "2", "20", "80");
    f.AddIngredient("C", "3", "5", "40");
    f.AddNutrient("N", "0", "1", {2, 3, 4});
    f.AddNutrient("M", "50", "0", {2, 3, 4});
    cases.push_back({"minima and maxima on every ingredient", f});
  }
  {
    MemFormula f;
    f.AddIngredient("A", "1", "60", "60");
    f.AddIngredient("B", "2", "0", "70");
    f.AddNutrient("N", "4", "4", {2, 3});
    cases.push_back({"equalities that cannot both hold", f});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMixMemory mix(c.f);
    mix.MezclarMinimoCosto();
    EXPECT_FALSE(mix.SolOpt);
    EXPECT_EQ(TotalSteps(mix), 1000000);
    for (const auto& p : mix.InsCol) {
      EXPECT_GE(p->Solucion.Raw(), 0) << p->Nombre;
      if (p->SolReal <= 0) {
        EXPECT_EQ(p->Solucion.Raw(), 0) << p->Nombre;
      }
    }
    EXPECT_EQ(mix.ErrorStr.rfind("Solución Alterna:", 0), 0u);
  }
}

TEST(Infeasible, RowsBeyond255AreLoweredAtTheirOwnPlace) {
  // 130 ingredients with a minimum and a maximum each make 260 ingredient
  // rows; the unmet nutrient row lies beyond them.
  MemFormula f;
  std::vector<double> protein;
  for (int k = 0; k < 130; ++k) {
    f.AddIngredient(std::string(1, 'I').append(std::to_string(k)), k == 7 ? "0.5" : "1", "0.1", "50");
    protein.push_back(k == 7 ? 30 : 10);
  }
  f.AddNutrient("Proteína", "40", "0", protein);
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_TRUE(mix.SolAlt2);
  ASSERT_EQ(mix.RecCol.Count(), 1);
  EXPECT_EQ(mix.RecCol[0].Linea, 262);
  EXPECT_EQ(mix.RecCol[0].Item, 0);
  // The best the limits allow: ingredient 7 at its maximum, the rest at minimum.
  EXPECT_EQ(mix.InsCol[7].Solucion.ToString(), "50.0000");
  EXPECT_EQ(TotalSteps(mix), 1000000);
  const TNutriente& p = mix.NutCol->Items(0);
  EXPECT_EQ(p.Est, 4);
  EXPECT_EQ(p.Solucion.ToString(), "20.0000");
}

TEST(Infeasible, ItemsKeepTheirRowsAfterRowsAreRemoved) {
  // The 100 % total is out of reach (maximum of N), so the fill path runs
  // and removes the unmet minimum of M; the maximum of P that follows it must
  // still read its own row.
  MemFormula f;
  f.AddIngredient("A", "1", "0", "60");
  f.AddIngredient("B", "2");
  f.AddNutrient("N", "0", "1", {2, 3});
  f.AddNutrient("M", "90", "0", {1, 1});
  f.AddNutrient("P", "0", "250", {1, 3});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_FALSE(mix.SolAlt2);
  EXPECT_EQ(mix.Fils, 4);  // the row of M is gone
  EXPECT_EQ(mix.NutCol->Items(1).Filas.Min, 0);
  EXPECT_EQ(mix.NutCol->Items(2).Filas.Max, 4);
  EXPECT_EQ(TotalSteps(mix), 1000000);
  for (const auto& item : *mix.NutCol) {
    for (std::int32_t row : {item->Filas.Min, item->Filas.Max}) {
      if (row == 0) continue;
      ASSERT_LE(row, mix.Fils);
      const std::int32_t slack = mix.B[static_cast<std::size_t>(row)];
      if (slack > 0) {
        EXPECT_EQ(mix.C1[2][static_cast<std::size_t>(slack)], item->Codigo) << item->Nombre;
      }
    }
  }
  EXPECT_EQ(mix.NutCol->Items(1).Est, 4);
}
