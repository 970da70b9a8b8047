#pragma once
// Content matrix of nutrients by ingredients (TContenido) and the
// contribution matrix built on it (TAporte). Positions are counted from 1;
// position 0 stands for "not found" and row 0 of M receives the values of
// nutrient codes that are not listed.
#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

class TContenido {
public:
  virtual ~TContenido() = default;

  // Fills CI, CN, NN, NU, NI and M (TAporte: also VI and, where used, Suma).
  virtual void CargarDatos() = 0;
  // Creates the arrays from Xs and Ys, all zero or empty.
  virtual void GenerarMatrices();

  std::int32_t GetInsItem(std::int32_t Y) const;
  std::int32_t GetNutItem(std::int32_t X) const;
  // Content of nutrient N in ingredient I rounded to 0.0001; 0 when the
  // ingredient is not in the matrix or the value does not fit an amount.
  Currency GetIN(std::int32_t I, std::int32_t N) const;
  // The same by positions (as GetNutItem and GetInsItem return them).
  Currency GetINAt(std::int32_t nutPos, std::int32_t insPos) const;
  std::string GetInsNombre(std::int32_t I) const;
  std::string GetNutNombre(std::int32_t I) const;
  std::string GetNutUnidad(std::int32_t I) const;

  // M[nutrient position 0..Xs][ingredient position 1..Ys].
  double& Mat(std::int32_t x, std::int32_t y) { return M[Index(x, y)]; }
  double Mat(std::int32_t x, std::int32_t y) const { return M[Index(x, y)]; }

  std::vector<double> M;          // (Xs + 1) x (Ys + 1), column 0 unused
  std::vector<std::int32_t> CI;   // [1..Ys] ingredient codes
  std::vector<std::int32_t> CN;   // [1..Xs] nutrient codes
  std::vector<std::string> NN;    // [0..Xs] nutrient names
  std::vector<std::string> NU;    // [0..Xs] nutrient units
  std::vector<std::string> NI;    // [0..Ys] ingredient names
  std::int32_t Xs = 0;
  std::int32_t Ys = 0;

private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(x) * static_cast<std::size_t>(Ys + 1) +
           static_cast<std::size_t>(y);
  }
};

class TAporte : public TContenido {
public:
  void GenerarMatrices() override;
  // Contribution of every ingredient to every nutrient (absolute, or as
  // shares of Suma when Perc is set).
  void Procesa();
  // Nutrient totals of the mix into Suma, divided by Base (0 stands for 100).
  void ProcesaContNutricional();

  std::vector<Currency> VI;  // [1..Ys] amount of each ingredient
  std::vector<double> Suma;  // [1..Xs]
  bool Perc = false;
  float Base = 0;
};

}  // namespace vorl
