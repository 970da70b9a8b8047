// Engine item collections and the content and contribution matrices.
#include <gtest/gtest.h>

#include "contenido.h"
#include "mix_items.h"

using namespace vorl;

// CheckItem returns the zero-based index of the first item with the code, or -1. Code 7 sits at 1
// and 2, so it gives 1.
TEST(TNutCol, CheckItemFindsTheFirstPosition) {
  TNutCol col;
  EXPECT_EQ(col.CheckItem(7), -1);
  col.Add().Codigo = 3;
  col.Add().Codigo = 7;
  col.Add().Codigo = 7;
  EXPECT_EQ(col.CheckItem(7), 1);
  EXPECT_EQ(col.CheckItem(3), 0);
  EXPECT_EQ(col.CheckItem(9), -1);
}

// The row is fixed-width. The maximum and shadow-price columns stay blank while they are zero. A
// shadow price of 0.0123 prints as 1.2300, one hundred times larger.
TEST(TNutCol, ResumenStringLeavesTextsEmptyUnlessAboveZero) {
  TNutCol col;
  TNutriente& n = col.Add();
  n.Nombre = std::string("Proteína");
  n.Unidad = std::string(1, '%');
  n.Restric.Min = Currency::Parse("18");
  n.Solucion = Currency::Parse("18.5");
  EXPECT_EQ(col.GetResumenString(0),
            "Proteína                  %               18.0000    18.5000                      ");
  n.Restric.Max = Currency::Parse("20");
  n.PrecSomb = Currency::Parse("0.0123");
  EXPECT_EQ(col.GetResumenString(0),
            "Proteína                  %               18.0000    18.5000    20.0000     1.2300");
}

namespace {

// A matrix filled from a small table: nutrient codes, ingredient codes, values.
class TTableAporte : public TAporte {
public:
  // Xs and Ys are set here because GenerarMatrices sizes the arrays from them before CargarDatos
  // fills them.
  TTableAporte(std::vector<std::int32_t> nuts, std::vector<std::int32_t> ins,
               std::vector<std::vector<double>> values, std::vector<double> amounts)
      : nuts_(std::move(nuts)), ins_(std::move(ins)), values_(std::move(values)),
        amounts_(std::move(amounts)) {
    Xs = static_cast<std::int32_t>(nuts_.size());
    Ys = static_cast<std::int32_t>(ins_.size());
  }
  // Codes, names, amounts and contents go in from index 1. Index 0 is the row and column that
  // lookups of unknown codes land on.
  void CargarDatos() override {
    for (std::int32_t x = 1; x <= Xs; ++x) {
      CN[static_cast<std::size_t>(x)] = nuts_[static_cast<std::size_t>(x - 1)];
      NN[static_cast<std::size_t>(x)] = std::string(1, 'N').append(std::to_string(x));
    }
    for (std::int32_t y = 1; y <= Ys; ++y) {
      CI[static_cast<std::size_t>(y)] = ins_[static_cast<std::size_t>(y - 1)];
      VI[static_cast<std::size_t>(y)] = Currency::FromDouble(amounts_[static_cast<std::size_t>(y - 1)]);
    }
    for (std::int32_t x = 1; x <= Xs; ++x)
      for (std::int32_t y = 1; y <= Ys; ++y)
        Mat(x, y) = values_[static_cast<std::size_t>(x - 1)][static_cast<std::size_t>(y - 1)];
    // Lets a test put a known value in row 0 to see when a lookup reads it.
    Mat(0, 1) = rowZero;
  }
  double rowZero = 0;

private:
  std::vector<std::int32_t> nuts_, ins_;
  std::vector<std::vector<double>> values_;
  std::vector<double> amounts_;
};

}  // namespace

TEST(TContenido, LooksUpByCodes) {
  // Nutrient code 5 appears twice. 12.34565 tests rounding to four decimals.
  TTableAporte m({5, 9, 5}, {100, 200}, {{12.34565, 1}, {2, 3}, {4, 5}}, {0, 0});
  m.GenerarMatrices();
  // Set after GenerarMatrices and before CargarDatos, which copies it into row 0.
  m.rowZero = 7.5;
  m.CargarDatos();
  EXPECT_EQ(m.GetNutItem(5), 1);  // the first of two
  EXPECT_EQ(m.GetNutItem(6), 0);
  EXPECT_EQ(m.GetInsItem(200), 2);
  EXPECT_EQ(m.GetInsItem(300), 0);
  EXPECT_EQ(m.GetIN(100, 5).ToString(), "12.3456");   // rounded half to even
  EXPECT_EQ(m.GetIN(200, 9).ToString(), "3.0000");
  // GetNutItem gives 0 for code 42, so GetIN reads row 0. Ingredient 100 is column 1, holding 7.5,
  // and ingredient 200 is column 2, holding 0.
  EXPECT_EQ(m.GetIN(100, 42).ToString(), "7.5000");   // unknown nutrient reads row 0
  EXPECT_EQ(m.GetIN(200, 42).ToString(), "0.0000");
  EXPECT_EQ(m.GetIN(300, 5).ToString(), "0.0000");    // unknown ingredient has no content
  EXPECT_EQ(m.GetNutNombre(9), "N2");
  EXPECT_EQ(m.GetNutNombre(42), "");
}

TEST(TAporte, TotalsAndContributions) {
  {
    // Base left at 0 divides by 100: (10 x 40 + 20 x 60) / 100.
    TTableAporte m({1}, {10, 20}, {{10, 20}}, {40, 60});
    // Suma[1] = (10 × 40 + 20 × 60) / 100 = 1600 / 100 = 16.
    m.ProcesaContNutricional();
    EXPECT_DOUBLE_EQ(m.Suma[1], 16.0);
    EXPECT_EQ(m.Base, 100.0f);
  }
  {
    TTableAporte m({1, 2}, {10, 20}, {{10, 20}, {0, 0}}, {40, 60});
    // Each content becomes its contribution to the mix: 10 × 40 / 100 = 4 and 20 × 60 / 100 = 12.
    m.Procesa();
    EXPECT_DOUBLE_EQ(m.Mat(1, 1), 4.0);
    EXPECT_DOUBLE_EQ(m.Mat(1, 2), 12.0);
  }
  {
    // Shares of a nutrient whose total is 0 are 0.
    class Shares : public TTableAporte {
    public:
      using TTableAporte::TTableAporte;
      // The totals are forced after loading: 16 for nutrient 1 and 0 for nutrient 2.
      void CargarDatos() override {
        TTableAporte::CargarDatos();
        Suma[1] = 16;
        Suma[2] = 0;
      }
    } m({1, 2}, {10, 20}, {{10, 20}, {3, 4}}, {40, 60});
    // With Perc set, each contribution is read as a share of its total: 4 / 16 = 25 % and 12 / 16
    // = 75 %. Nutrient 2, whose total was forced to 0, is expected to give 0 for both shares.
    m.Perc = true;
    m.Procesa();
    EXPECT_DOUBLE_EQ(m.Mat(1, 1), 25.0);
    EXPECT_DOUBLE_EQ(m.Mat(1, 2), 75.0);
    EXPECT_EQ(m.Mat(2, 1), 0.0);
    EXPECT_EQ(m.Mat(2, 2), 0.0);
  }
}
