// Counting, sizing and the rows of the tableau as built, before any pivot.
#include <gtest/gtest.h>

#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;

TEST(Tableau, CountsAndRowsOfAFormula) {
  MemFormula f;
  f.AddIngredient("A", "1", "5", "20");
  f.AddIngredient("B", "2");
  f.AddIngredient("C", "3");
  f.AddNutrient("Proteína", "18", "0", {12.3456, 0.0049, 30});
  f.AddNutrient("Energía", "2.5", "2.5", {1, 2, 3});
  TMixMemory mix(f);
  BuildTableau(mix);
  EXPECT_EQ(mix.Kv, 3);
  EXPECT_EQ(mix.Kx, 3);
  EXPECT_EQ(mix.Ka, 4);
  EXPECT_EQ(mix.Fils, 5);
  EXPECT_EQ(mix.nrIns, 2);
  EXPECT_EQ(mix.Cols, 10);
  EXPECT_EQ(mix.Colsb, 11);
  const int rhs = mix.Colsb;
  // Row 1: 100 % of ingredients, basic artificial column 7.
  EXPECT_EQ(mix.M(1, 1), 1.0);
  EXPECT_EQ(mix.M(3, 1), 1.0);
  EXPECT_EQ(mix.M(7, 1), 1.0);
  EXPECT_EQ(mix.M(rhs, 1), 100.0);
  EXPECT_EQ(mix.V[1], 7);
  EXPECT_EQ(mix.B[1], 0);
  // Row 2: minimum of A: surplus -1 in column 4 (before the slack), artificial.
  EXPECT_EQ(mix.M(1, 2), 1.0);
  EXPECT_EQ(mix.M(4, 2), -1.0);
  EXPECT_EQ(mix.M(8, 2), 1.0);
  EXPECT_EQ(mix.M(rhs, 2), 5.0);
  EXPECT_EQ(mix.V[2], 8);
  EXPECT_EQ(mix.B[2], 4);
  // Row 3: maximum of A: slack +1 in column 5, basic.
  EXPECT_EQ(mix.M(5, 3), 1.0);
  EXPECT_EQ(mix.M(rhs, 3), 20.0);
  EXPECT_EQ(mix.V[3], 5);
  EXPECT_EQ(mix.B[3], 5);
  // Row 4: nutrient minimum, contents / 100 rounded to 0.0001.
  EXPECT_EQ(mix.M(1, 4), 0.1235);
  EXPECT_EQ(mix.M(2, 4), 0.0);
  EXPECT_EQ(mix.M(3, 4), 0.3);
  EXPECT_EQ(mix.M(6, 4), -1.0);
  EXPECT_EQ(mix.M(9, 4), 1.0);
  EXPECT_EQ(mix.M(rhs, 4), 18.0);
  // Row 5: equality, artificial only.
  EXPECT_EQ(mix.V[5], 10);
  EXPECT_EQ(mix.B[5], 0);
  EXPECT_EQ(mix.M(rhs, 5), 2.5);
  // Origins of the artificial columns and the items' rows.
  EXPECT_EQ(mix.C1[1][8], 2);
  EXPECT_EQ(mix.C1[2][8], f.ingredients[0].codigo);
  EXPECT_EQ(mix.C1[3][8], 2);
  EXPECT_EQ(mix.C1[4][8], 6);
  EXPECT_EQ(mix.C1[1][10], 3);
  EXPECT_EQ(mix.C1[4][10], 8);
  EXPECT_EQ(mix.C1[5][10], 1);
  EXPECT_EQ(mix.C[7], 1.0);
  EXPECT_EQ(mix.C[10], 1.0);
  EXPECT_EQ(mix.C[1], 0.0);
  const TInsumo& a = mix.InsCol[0];
  EXPECT_EQ(a.Filas.Min, 2);
  EXPECT_EQ(a.Filas.Max, 3);
  EXPECT_TRUE(a.Usado.Min && a.Usado.Max);
  EXPECT_FALSE(mix.InsCol[1].Usado.Min || mix.InsCol[1].Usado.Max);
  const TNutriente& e = mix.NutCol->Items(1);
  EXPECT_TRUE(e.EsEq);
  EXPECT_EQ(e.Filas.Min, 5);
  EXPECT_EQ(e.Filas.Max, 5);
}

TEST(Tableau, WhichLimitsMakeRows) {
  struct Case {
    const char* what;
    const char *imin, *imax, *nmin, *nmax;
    int fils, kx, ka;
  };
  const Case cases[] = {
      {"ingredient 0..100 makes no row", "0", "100", "0", "0", 1, 0, 1},
      {"ingredient maximum 150 makes no row", "0", "150", "0", "0", 1, 0, 1},
      {"ingredient maximum 0 is a real limit", "0", "0", "0", "0", 2, 1, 1},
      {"ingredient equality: one row, no slack", "40", "40", "0", "0", 2, 0, 2},
      {"nutrient maximum 0 makes no row", "0", "100", "3", "0", 2, 1, 2},
      {"nutrient maximum of 100 or more makes a row", "0", "100", "0", "250", 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFormula f;
    f.AddIngredient("A", "1", c.imin, c.imax);
    f.AddIngredient("B", "1");
    f.AddNutrient("N", c.nmin, c.nmax, {1, 2});
    TMixMemory mix(f);
    BuildTableau(mix);
    EXPECT_EQ(mix.Fils, c.fils);
    EXPECT_EQ(mix.Kx, c.kx);
    EXPECT_EQ(mix.Ka, c.ka);
  }
}

TEST(Tableau, BadFormulasAreRejectedAndNothingIsStored) {
  struct Case {
    const char* what;
    std::vector<const char*> maxima;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"no ingredient", {}, "Error: Se intentó mezclar una fórmula sin insumos"},
      {"maxima short of 100 by one step", {"60", "39.9999"},
       "Error: La suma de máximos es menor al 100% en la lista de insumos."},
      {"maxima of 60 and 40", {"60", "40"}, ""},
      // A maximum of 100 or more counts as 100: the sum of the largest
      // amounts does not overflow, and only a sum really short of 100 is refused.
      {"maxima whose sum would pass the amount type",
       {"900000000000000", "900000000000000", "900000000000000"}, ""},
      {"two of the largest maxima", {"922337203685477.5807", "922337203685477.5807"}, ""},
      {"the largest maximum beside a maximum of 0", {"922337203685477", "0"}, ""},
      {"a maximum above 100 alone", {"150", "0", "0"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFormula f;
    for (const char* m : c.maxima) f.AddIngredient("I", "1", "0", m);
    TMixMemory mix(f);
    if (*c.message) {
      try {
        mix.MezclarMinimoCosto();
        ADD_FAILURE() << "no error";
      } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_EQ(mix.stores, 0);
      EXPECT_EQ(mix.dated, 0);
    } else {
      mix.MezclarMinimoCosto();
      EXPECT_TRUE(mix.SolOpt);
      EXPECT_EQ(mix.stores, 1);
      EXPECT_EQ(mix.dated, 1);
    }
  }
  // A negative limit cannot be built into rows consistently: refused.
  MemFormula f;
  f.AddIngredient("A", "1");
  f.AddNutrient("Grasa", "-1", "0", {1});
  TMixMemory mix(f);
  EXPECT_THROW(mix.MezclarMinimoCosto(), ERangeError);
  EXPECT_EQ(mix.stores, 0);
}
