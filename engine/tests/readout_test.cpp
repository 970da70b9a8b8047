// Read-out of a solve: status codes, clamping, shadow prices, price ranges
// and the rounding to a whole 100 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;

TEST(ReadOut, IngredientStatusCodes) {
  MemFormula f;
  f.AddIngredient("Maíz", "1", "0", "20");     // cheapest, held at its maximum
  f.AddIngredient("Soya", "5", "30", "90");    // dearest, held at its minimum
  f.AddIngredient("Trigo", "2");               // fills the rest
  f.AddIngredient("Sal", "3", "0.5", "0.5");   // fixed
  f.AddIngredient("Harina", "9");              // left out
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  ASSERT_TRUE(mix.SolOpt);
  EXPECT_EQ(mix.InsCol[0].Solucion.ToString(), "20.0000");
  EXPECT_EQ(mix.InsCol[0].Est, 8);
  EXPECT_GT(mix.InsCol[0].PrecSomb, Currency());
  EXPECT_EQ(mix.InsCol[1].Solucion.ToString(), "30.0000");
  EXPECT_EQ(mix.InsCol[1].Est, 7);
  EXPECT_EQ(mix.InsCol[1].PrecSomb.ToString(), "3.0000");  // 5 - 2 per percent
  EXPECT_EQ(mix.InsCol[2].Solucion.ToString(), "49.5000");
  EXPECT_EQ(mix.InsCol[2].Est, 3);
  EXPECT_EQ(mix.InsCol[3].Est, 9);
  EXPECT_EQ(mix.InsCol[4].Est, 2);
  EXPECT_EQ(mix.Sol.ToString(), "2.7050");
  // OrdCol: largest first.
  ASSERT_EQ(mix.NInsSol, 4);
  EXPECT_EQ(mix.OrdCol[0].Codigo, 2);
  EXPECT_EQ(mix.OrdCol[1].Codigo, 1);
  EXPECT_EQ(mix.OrdCol[2].Codigo, 0);
  EXPECT_EQ(mix.OrdCol[3].Codigo, 3);
  // What the store operations received.
  ASSERT_EQ(mix.storedIns.size(), 5u);
  EXPECT_EQ(mix.storedIns[0].est, 8);
  EXPECT_EQ(mix.storedIns[2].solucion.ToString(), "49.5000");
  EXPECT_EQ(mix.cost.ToString(), "2.7050");
}

TEST(ReadOut, NutrientStatusCodesAndShadowPrices) {
  MemFormula f;
  f.AddIngredient("A", "1");
  f.AddIngredient("B", "3");
  f.AddNutrient("Max", "18", "20", {25, 10});     // the maximum binds
  f.AddNutrient("Libre", "1", "100", {10, 10});   // between its limits
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  ASSERT_TRUE(mix.SolOpt);
  const TNutriente& m = mix.NutCol->Items(0);
  EXPECT_EQ(m.Est, 8);
  EXPECT_EQ(m.Solucion.ToString(), "20.0000");
  EXPECT_GT(m.PrecSomb, Currency());
  EXPECT_GT(mix.SNI[static_cast<std::size_t>(m.Filas.Max)], 0.0f);
  EXPECT_EQ(mix.SNI[static_cast<std::size_t>(m.Filas.Min)], 0.0f);
  const TNutriente& l = mix.NutCol->Items(1);
  EXPECT_EQ(l.Est, 3);
  EXPECT_EQ(l.PrecSomb, Currency());
  // 66.6667 % of A: shadow price of the maximum = d(cost)/d(limit) = 2 / 15.
  EXPECT_EQ(m.PrecSomb.ToString(), "0.1333");
}

TEST(ReadOut, OptimalContentJustBelowItsMinimumReadsTheMinimum) {
  // The tableau sees 17.9951 as 18.00 (coefficient 0.1800); the full content
  // lies within the coefficients' rounding and is shown at the minimum.
  MemFormula f;
  f.AddIngredient("A", "1");
  f.AddNutrient("Proteína", "18", "0", {17.9951});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  ASSERT_TRUE(mix.SolOpt);
  EXPECT_EQ(mix.NutCol->Items(0).Solucion.ToString(), "18.0000");
  EXPECT_EQ(mix.NutCol->Items(0).Est, 7);
}

TEST(ReadOut, ContentBeyondTheRoundingWithdrawsTheOptimum) {
  // A final tableau whose mix breaks a limit by more than the coefficients'
  // rounding explains (50/50 shifted to 40/60): the safety net marks the
  // nutrient instead of showing it at its limit.
  class Shifted : public TMixMemory {
  public:
    using TMixMemory::TMixMemory;
    void GetSolucion() override {
      for (std::int32_t row = 1; row <= Fils; ++row) {
        if (V[static_cast<std::size_t>(row)] == 1) M(Colsb, row) -= 10;
        if (V[static_cast<std::size_t>(row)] == 2) M(Colsb, row) += 10;
      }
      TMixObject::GetSolucion();
    }
  };
  MemFormula f;
  f.AddIngredient("A", "2");
  f.AddIngredient("B", "1");
  f.AddNutrient("Proteína", "14", "0", {18, 10});
  Shifted mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_EQ(mix.InsCol[0].Solucion.ToString(), "40.0000");
  const TNutriente& n = mix.NutCol->Items(0);
  EXPECT_TRUE(n.Error);
  EXPECT_EQ(n.Est, 4);
  EXPECT_EQ(n.Solucion.ToString(), "13.2000");
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nBajo en Proteína 0.8000");
}

TEST(ReadOut, AnAmountRoundedToZeroStillMeetsTheLimitItMeets) {
  // 0.00004 % of a premix with 50 000 units gives the 0.02 units asked
  // for; its amount reads 0.0000, and the mix is still optimal.
  MemFormula f;
  f.AddIngredient("Maíz", "1");
  f.AddIngredient("Premezcla", "2");
  f.AddNutrient("Vitamina", "0.02", "0", {0, 50000});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_TRUE(mix.SolOpt);
  EXPECT_EQ(mix.ErrorStr, "");
  EXPECT_EQ(mix.InsCol[0].Solucion.ToString(), "100.0000");
  EXPECT_EQ(mix.InsCol[1].Solucion.ToString(), "0.0000");
  const TNutriente& v = mix.NutCol->Items(0);
  EXPECT_FALSE(v.Error);
  EXPECT_EQ(v.Est, 7);
  EXPECT_EQ(v.Solucion.ToString(), "0.0200");
}

TEST(ReadOut, AnIngredientBasicAtALevelThatRoundsToZeroIsOutOfTheMix) {
  // A degenerate formula: the second premix stays in the basis at a level
  // near 0 (an artefact of the arithmetic), where the basic price range
  // would reach far below 0. Its amount reads 0.0000, so its range is that
  // of an ingredient left out: never below 0 and no upper limit. The
  // ingredients really in the mix keep their own ranges.
  MemFormula f;
  f.AddIngredient("Sorgo", "3");
  f.AddIngredient("Premezcla B", "1");
  f.AddIngredient("Premezcla A", "9");
  f.AddIngredient("Trigo", "2");
  f.AddNutrient("Vitamina", "0.02", "0", {15, 11, 50000, 20});
  f.AddNutrient("Mineral", "6", "15", {12, 50000, 10, 15});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  const TInsumo& premix = mix.InsCol[1];
  ASSERT_GT(premix.SolReal, 0.0);
  ASSERT_EQ(premix.Solucion, Currency());
  ASSERT_LT(mix.SP[1][2], 0.0f);  // the basic range, below 0
  EXPECT_EQ(premix.SensPrecio.Min, Currency());
  EXPECT_EQ(premix.SensPrecio.Max, Currency());
  for (std::int32_t k = 0; k < mix.InsCol.Count(); ++k) {
    const TInsumo& item = mix.InsCol[static_cast<std::size_t>(k)];
    if (item.Solucion.IsZero()) continue;
    SCOPED_TRACE(item.Nombre);
    const auto col = static_cast<std::size_t>(k + 1);
    EXPECT_EQ(item.SensPrecio.Min, std::max(Currency::FromDouble(mix.SP[1][col]), Currency()));
    EXPECT_EQ(item.SensPrecio.Max, std::max(Currency::FromDouble(mix.SP[2][col]), Currency()));
  }
}

TEST(ReadOut, AnAlternativeMixReadsLimitsMetOnTheTableauAsMet) {
  // Fibra cannot be met. Proteína and Energía are met on the tableau's
  // coefficients (0.1800 and 0.2500) while their full contents miss by one
  // step: rounding, not shortfalls, as in an optimal solve.
  MemFormula f;
  f.AddIngredient("Maíz", "1");
  f.AddNutrient("Proteína", "18", "0", {17.9999});
  f.AddNutrient("Energía", "25", "25", {25.0001});
  f.AddNutrient("Fibra", "50", "0", {10});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nBajo en Fibra 40.0000");
  struct Want {
    const char* solucion;
    std::int32_t est;
    bool error;
  };
  const Want want[] = {{"18.0000", 7, false}, {"25.0000", 9, false}, {"10.0000", 4, true}};
  for (int n = 0; n < 3; ++n) {
    const TNutriente& item = mix.NutCol->Items(n);
    SCOPED_TRACE(item.Nombre);
    EXPECT_EQ(item.Solucion.ToString(), want[n].solucion);
    EXPECT_EQ(item.Est, want[n].est);
    EXPECT_EQ(item.Error, want[n].error);
  }
  ASSERT_TRUE(mix.NutSolError.has_value());
  EXPECT_EQ((*mix.NutSolError)[0], mix.NutCol->Items(2).Codigo);
  EXPECT_EQ((*mix.NutSolError)[1], 0);
}

TEST(ReadOut, PriceRanges) {
  struct Case {
    const char* what;
    const char *pa, *pb;
    // SP of A (in the mix) and of B (left out)
    double aLow, aHigh, bLow, bHigh;
  };
  const Case cases[] = {
      {"B dearer by 3", "7", "10", 7, 10, 7, 0},
      {"B priced out below zero", "-2", "10", -2, 10, 0, 0},
      {"B at the same price: an alternative optimum", "5", "5", 5, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemFormula f;
    f.AddIngredient("A", c.pa);
    f.AddIngredient("B", c.pb);
    TMixMemory mix(f);
    mix.MezclarMinimoCosto();
    ASSERT_EQ(mix.InsCol[0].Solucion.ToString(), "100.0000");
    EXPECT_FLOAT_EQ(mix.SP[1][1], c.aLow);
    EXPECT_FLOAT_EQ(mix.SP[2][1], c.aHigh);
    EXPECT_FLOAT_EQ(mix.SP[1][2], c.bLow);
    EXPECT_FLOAT_EQ(mix.SP[2][2], c.bHigh);
  }
  // One ingredient alone: nothing limits its price either way.
  MemFormula f;
  f.AddIngredient("A", "2");
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FLOAT_EQ(mix.SP[1][1], 2.0f);
  EXPECT_FLOAT_EQ(mix.SP[2][1], static_cast<float>(2 + 99999.9999));
  EXPECT_EQ(mix.InsCol[0].SensPrecio.Min.ToString(), "2.0000");
}

TEST(ReadOut, AllPricesZeroCostNothing) {
  MemFormula f;
  f.AddIngredient("A", "0");
  f.AddIngredient("B", "0");
  f.AddNutrient("N", "5", "0", {10, 2});
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_TRUE(mix.SolOpt);
  EXPECT_EQ(mix.Sol.ToString(), "0.0000");
}

TEST(ReadOut, RoundToHundredGivesMissingStepsToTheLargestFractions) {
  struct Case {
    const char* what;
    std::vector<double> real;
    std::vector<const char*> rounded;
  };
  const Case cases[] = {
      {"equal fractions: the later item first", {33.33335, 33.33335, 33.33335},
       {"33.3333", "33.3333", "33.3334"}},
      {"the largest fraction first", {33.33334, 33.33333, 33.33333},
       {"33.3334", "33.3333", "33.3333"}},
      {"thirds", {100.0 / 3, 100.0 / 3, 100.0 / 3}, {"33.3333", "33.3333", "33.3334"}},
      {"an item at zero never gets a step", {49.99995, 0, 49.99995},
       {"50.0000", "0.0000", "50.0000"}},
      {"an item at zero gets no step while steps are missing", {40.00005, 0, 40.00005},
       {"40.0001", "0.0000", "40.0001"}},
      {"whole amounts short of 100 %: steps to the items in the mix alone", {60, 39, 0},
       {"60.0001", "39.0001", "0.0000"}},
      {"nothing to round", {0, 0}, {"0.0000", "0.0000"}},
      // Sums beyond the integer range are checked, never wrapped: an item
      // that would carry the sum past it counts as 0.
      {"a sum past the largest integer", {9e14, 9e14, 50},
       {"900000000000000.0000", "0.0000", "50.0000"}},
      {"a shortfall past the largest integer", {-9.1e14, -12337203685450.0, 50},
       {"-910000000000000.0000", "-12337203685450.0000", "50.0001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMixMemory mix(MemFormula{});
    TInsCol items;
    for (double v : c.real) items.Add().SolReal = v;
    mix.RoundToHundred(items);
    for (std::size_t i = 0; i < c.rounded.size(); ++i)
      EXPECT_EQ(items[i].Solucion.ToString(), c.rounded[i]) << i;
  }
}

TEST(ReadOut, SortBySolutionListsLargestFirstLaterFirstAmongEquals) {
  TMixMemory mix(MemFormula{});
  TInsCol items;
  for (const char* v : {"50", "0", "25", "25"}) items.Add().Solucion = Currency::Parse(v);
  const TOrdCol some = mix.SortBySolution(items, false);
  ASSERT_EQ(some.Count(), 3);
  EXPECT_EQ(some[0].Codigo, 0);
  EXPECT_EQ(some[1].Codigo, 3);
  EXPECT_EQ(some[2].Codigo, 2);
  EXPECT_EQ(mix.SortBySolution(items, true).Count(), 4);
  EXPECT_EQ(mix.GetValueBase(12.5), 12.5);
  EXPECT_EQ(mix.GetRowShadow(0, false), Currency());
  EXPECT_EQ(mix.GetRowShadow(99, true), Currency());
}

TEST(ReadOut, RoundedAmountAboveItsMaximumWithdrawsTheOptimum) {
  // 20.0001 % against a maximum of 20: in error, code 5, not optimal.
  class OneStepOver : public TMixMemory {
  public:
    using TMixMemory::TMixMemory;
    void GetSolucion() override {
      for (std::int32_t row = 1; row <= Fils; ++row) {
        if (V[static_cast<std::size_t>(row)] == 1) M(Colsb, row) += 0.0001;
        if (V[static_cast<std::size_t>(row)] == 2) M(Colsb, row) -= 0.0001;
      }
      TMixObject::GetSolucion();
    }
  };
  MemFormula f;
  f.AddIngredient("A", "1", "0", "20");
  f.AddIngredient("B", "2");
  OneStepOver mix(f);
  mix.MezclarMinimoCosto();
  EXPECT_FALSE(mix.SolOpt);
  EXPECT_EQ(mix.InsCol[0].Solucion.ToString(), "20.0001");
  EXPECT_EQ(mix.InsCol[0].Est, 5);
  EXPECT_TRUE(mix.InsCol[0].Error);
  EXPECT_EQ(mix.ErrorStr, "Solución Alterna:\nAlto en A 20.0001");
  ASSERT_TRUE(mix.InsSolError.has_value());
  EXPECT_EQ((*mix.InsSolError)[0], mix.InsCol[0].Codigo);
  EXPECT_EQ((*mix.InsSolError)[1], 0);
}
