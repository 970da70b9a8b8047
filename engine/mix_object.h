#pragma once
// TMixObject: the least-cost solver. One object solves one formula: it
// obtains its input and hands back its results only through the virtual
// load and store operations, which the database binding implements.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "contenido.h"
#include "currency.h"
#include "mix_items.h"
#include "range_error.h"
#include "shared_records.h"
#include "tableau.h"

namespace vorl {

class TMixObject {
public:
  explicit TMixObject(const TMezclaData& Data);
  virtual ~TMixObject();
  TMixObject(const TMixObject&) = delete;
  TMixObject& operator=(const TMixObject&) = delete;

  // The whole run: load, build, solve, read out, store. Exceptions pass.
  void MezclarMinimoCosto();

  // --- Load and store operations (implemented by the binding) ---
  // Clear InsCol and add one TInsumo per ingredient in use.
  virtual void CargarInsumos() = 0;
  // A new collection with one TNutriente per nutrient in use.
  virtual std::unique_ptr<TNutCol> CargarNutrientes() = 0;
  // Store Solucion and Est of every ingredient and nutrient.
  virtual void GuardarResultados() = 0;
  // Read the results out of the tableau.
  virtual void GetSolucion();
  // Set CN to the content matrix of the formula (owned by the load side).
  virtual void InicializaData() = 0;
  virtual double GetValueBase(double F);
  // Record the date and the cost Sol of this solve.
  virtual void SetFFecha() = 0;
  virtual std::string GetFNombre() = 0;
  virtual std::string GetFFechaStr() = 0;

  // --- Counting and construction ---
  void ContarInsumos();
  void ContarNutrientes();
  void ContarRestriccion100();
  void CrearMatrices();
  void InitVarMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax, std::int32_t& Fx);
  void Restriccion100AMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax,
                               std::int32_t& Fx);
  void DataInsAMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax, std::int32_t& Fx);
  void DataNutAMatrices(std::int32_t& Vx, std::int32_t& Xx, std::int32_t& Ax, std::int32_t& Fx);
  void CalculaNutrientes(TNutCol& ListaNut, const TInsCol& ListaIns);
  void AcortarMatriz();

  // --- Simplex ---
  std::int32_t SimplexC();
  std::int32_t SimplexF(std::int32_t Col);
  void ProcMatriz(std::int32_t Col, std::int32_t Fil);
  void ProcLeastCost();
  void ProcMainLeastCost();

  // --- Infeasible formulas ---
  bool Recomendaciones();
  void SolucionAlterna2();
  void SolucionAlterna();
  void EliminarArtificiales();
  void GetMatrizErrores();

  // --- Sensitivity ---
  void SensibilidadPrecios();
  void SensibilidadNI();
  bool ColumnIsBasic(std::int32_t Col) const;

  // --- Read-out ---
  Currency GetRowShadow(std::int32_t row, bool perHundred) const;
  void RoundToHundred(TInsCol& Items);
  TOrdCol SortBySolution(const TInsCol& Items, bool all) const;

  // --- Fields (1-based arrays keep an unused entry 0) ---
  std::int32_t Cols = 0;
  std::int32_t Fils = 0;
  std::int32_t Colsb = 0;
  std::int32_t nrIns = 0;
  std::int32_t Kv = 0;
  std::int32_t Kx = 0;
  std::int32_t Ka = 0;
  std::int32_t NInsSol = 0;
  TMezclaData D;
  TTableau M;                              // M(column, row)
  std::span<double> Z;                     // [1..Colsb]
  std::span<double> Zt;                    // [1..Colsb]
  std::span<std::int32_t> V;               // [1..Fils] basic column of each row
  std::span<double> P;                     // [1..Kv] prices
  std::span<std::int32_t> I;               // [1..Kv] ingredient codes
  std::span<std::int32_t> B;               // [1..Fils] slack or surplus column
  std::span<float> SP[3];                  // SP[1], SP[2]: [1..Kv] price range
  std::span<float> SNI;                    // [1..Fils] shadow price per row
  std::span<std::int32_t> C1[6];           // C1[1..5]: [1..Colsb] origin of each column
  std::span<double> C;                     // [1..Colsb] costs
  std::optional<std::vector<std::int32_t>> NutSolError;
  std::optional<std::vector<std::int32_t>> InsSolError;
  bool SolOpt = false;
  bool SolAlt2 = false;
  Currency Sol;
  Currency Maximizar;
  TipoMix TipoFormula = TipoMix::tfNormal;
  std::unique_ptr<TNutCol> NutCol;
  TInsCol InsCol;
  TOrdCol OrdCol;
  TRecCol RecCol;
  TContenido* CN = nullptr;                // belongs to the load side
  std::string ErrorStr;

  // Pivots made by the last solve (for tests and tuning).
  std::int64_t Pivots() const { return pivots_; }

  // Tolerances of the pivot rules: a reduced cost is negative below
  // -kEpsilon, a coefficient is positive above kEpsilon, an artificial at a
  // level up to kEpsilon counts as zero.
  static constexpr double kEpsilon = 1e-9;
  // Pivot entries below this trigger the stability guard of the ratio test.
  static constexpr double kSmallPivot = 1e-7;

protected:
  // The most pivots one run of the iterations may take before the solve
  // fails with kNoConvergence.
  virtual std::int64_t PassLimit() const;

private:
  void ResetRowItems();
  void RemoveRow(std::int32_t row);
  void DriveOutZeroArtificials();
  void RepairAfterFill();
  bool IsArtificial(std::int32_t col) const { return col > Kv + Kx; }
  double Rhs(std::int32_t row) const { return M(Colsb, row); }
  // SafeDivide's rule (0 when the quotient is not a finite number), inline
  // for the loops that divide once per entry.
  static double Quotient(double a, double b) {
    if (b == 0.0) return 0.0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0.0;
  }
  void PositionsOfCodes();

  // The arrays above and the working ones below live in three blocks,
  // allocated once by CrearMatrices.
  std::vector<double> doubles_;
  std::vector<std::int32_t> ints_;
  std::vector<float> floats_;
  std::span<double> work_;                 // pricing accumulator
  std::span<double> rowCost_;              // cost of the basic column of each row
  std::span<double> coef_;                 // coefficients of one nutrient row
  std::span<double> nutContent_;           // content of each nutrient in the mix
  std::span<std::int32_t> basicScratch_;   // which ingredient columns are basic
  std::vector<Currency> content_;          // content [nutrient][ingredient column - 1]
  std::vector<double> recLevel_;           // exact shortfall of each recommendation
  std::span<std::int32_t> nutPos_;         // CN position of each nutrient
  std::span<std::int32_t> insPos_;         // CN position of each ingredient
  std::int32_t blockedCol_ = 0;            // a column that may not enter
  bool tableauZero_ = false;               // M is all zero, just made
  double lastRatio_ = 0;
  bool bland_ = false;                     // Bland's lowest-index rules in force
  std::int64_t pivots_ = 0;
};

}  // namespace vorl
