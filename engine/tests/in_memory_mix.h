#pragma once
// The engine bound to a formula held in memory: the load and store
// operations read and write plain structs instead of the database. Tests
// and benchmarks build formulas from a few lines of data with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contenido.h"
#include "currency.h"
#include "mix_object.h"
#include "shared_records.h"

namespace vorl::memtest {

inline Currency Amount(const char* text) { return Currency::Parse(text); }

struct MemIngredient {
  std::int32_t codigo = 0;
  std::string nombre;
  Currency precio;
  Currency min;
  Currency max = Currency::FromInt(100);  // a missing maximum, as loaded
};

struct MemNutrient {
  std::int32_t codigo = 0;
  std::string nombre;
  std::string unidad;
  Currency min;
  Currency max;  // 0 = no maximum
};

struct MemFormula {
  std::vector<MemIngredient> ingredients;
  std::vector<MemNutrient> nutrients;
  // contents[n][i]: nutrient n in ingredient i (missing entries are 0).
  std::vector<std::vector<double>> contents;

  MemIngredient& AddIngredient(const std::string& name, const char* price,
                               const char* min = "0", const char* max = "100") {
    MemIngredient item;
    item.codigo = 100 + static_cast<std::int32_t>(ingredients.size());
    item.nombre = name;
    item.precio = Amount(price);
    item.min = Amount(min);
    item.max = Amount(max);
    ingredients.push_back(item);
    for (auto& row : contents) row.resize(ingredients.size(), 0.0);
    return ingredients.back();
  }
  // values: the content in each ingredient added so far, in order.
  MemNutrient& AddNutrient(const std::string& name, const char* min, const char* max,
                           std::vector<double> values) {
    nutrients.push_back(MemNutrient{500 + static_cast<std::int32_t>(nutrients.size()), name,
                                    std::string(1, '%'), Amount(min), Amount(max)});
    values.resize(ingredients.size(), 0.0);
    contents.push_back(std::move(values));
    return nutrients.back();
  }
};

// Content matrix read from the formula: every nutrient in every ingredient.
class TContMemory : public TContenido {
public:
  explicit TContMemory(const MemFormula& f) : f_(f) {
    Xs = static_cast<std::int32_t>(f.nutrients.size());
    Ys = static_cast<std::int32_t>(f.ingredients.size());
  }
  void CargarDatos() override {
    for (std::int32_t b = 1; b <= Ys; ++b) {
      CI[static_cast<std::size_t>(b)] = f_.ingredients[static_cast<std::size_t>(b - 1)].codigo;
      NI[static_cast<std::size_t>(b)] = f_.ingredients[static_cast<std::size_t>(b - 1)].nombre;
    }
    for (std::int32_t c = 1; c <= Xs; ++c) {
      const auto& n = f_.nutrients[static_cast<std::size_t>(c - 1)];
      CN[static_cast<std::size_t>(c)] = n.codigo;
      NN[static_cast<std::size_t>(c)] = n.nombre;
      NU[static_cast<std::size_t>(c)] = n.unidad;
    }
    for (std::size_t n = 0; n < f_.nutrients.size(); ++n) {
      const std::int32_t row = GetNutItem(f_.nutrients[n].codigo);
      for (std::int32_t e = 1; e <= Ys; ++e)
        Mat(row, e) = f_.contents[n][static_cast<std::size_t>(e - 1)];
    }
  }

private:
  const MemFormula& f_;
};

// What the store operations received.
struct StoredResult {
  std::int32_t codigo = 0;
  std::int32_t est = 0;
  Currency solucion;
};

class TMixMemory : public TMixObject {
public:
  explicit TMixMemory(MemFormula formula, const TMezclaData& data = TMezclaData())
      : TMixObject(data), formula_(std::make_shared<const MemFormula>(std::move(formula))) {}
  // Shares a formula that outlives many solves (benchmarks).
  explicit TMixMemory(std::shared_ptr<const MemFormula> formula,
                      const TMezclaData& data = TMezclaData())
      : TMixObject(data), formula_(std::move(formula)) {}

  void InicializaData() override {
    content_ = std::make_unique<TContMemory>(*formula_);
    content_->GenerarMatrices();
    content_->CargarDatos();
    CN = content_.get();
  }
  void CargarInsumos() override {
    InsCol.Clear();
    InsCol.Reserve(formula_->ingredients.size());
    for (const auto& in : formula_->ingredients) {
      TInsumo& item = InsCol.Add();
      item.Codigo = in.codigo;
      item.Nombre = in.nombre;
      item.Restric.Min = in.min;
      item.Restric.Max = in.max;
      item.Precio = in.precio;
      item.EsEq = in.min == in.max && !in.min.IsZero();
    }
  }
  std::unique_ptr<TNutCol> CargarNutrientes() override {
    auto col = std::make_unique<TNutCol>();
    col->Reserve(formula_->nutrients.size());
    for (const auto& n : formula_->nutrients) {
      TNutriente& item = col->Add();
      item.Codigo = n.codigo;
      item.Nombre = n.nombre;
      item.Unidad = n.unidad;
      item.Restric.Min = n.min;
      item.Restric.Max = n.max;
      item.EsEq = n.min == n.max && !n.min.IsZero();
    }
    return col;
  }
  void GuardarResultados() override {
    storedIns.clear();
    storedNut.clear();
    storedIns.reserve(static_cast<std::size_t>(InsCol.Count()));
    storedNut.reserve(static_cast<std::size_t>(NutCol->Count()));
    for (const auto& p : InsCol) storedIns.push_back({p->Codigo, p->Est, p->Solucion});
    for (const auto& p : *NutCol) storedNut.push_back({p->Codigo, p->Est, p->Solucion});
    ++stores;
  }
  void SetFFecha() override {
    previousCost = cost;
    cost = Sol;
    ++dated;
  }
  std::string GetFNombre() override { return "Fórmula en memoria"; }
  std::string GetFFechaStr() override { return "01/01/2026"; }

  const MemFormula& Formula() const { return *formula_; }

  std::vector<StoredResult> storedIns, storedNut;
  int stores = 0;
  int dated = 0;
  Currency cost, previousCost;

private:
  std::shared_ptr<const MemFormula> formula_;
  std::unique_ptr<TContMemory> content_;
};

// Loads the formula and builds its tableau, the steps of a solve before
// phase 1, so tests can look at the rows or run one step alone.
inline void BuildTableau(TMixMemory& mix) {
  mix.InicializaData();
  mix.CargarInsumos();
  mix.NutCol = mix.CargarNutrientes();
  mix.ContarInsumos();
  mix.ContarNutrientes();
  mix.ContarRestriccion100();
  mix.CrearMatrices();
  std::int32_t Vx, Xx, Ax, Fx;
  mix.InitVarMatrices(Vx, Xx, Ax, Fx);
  mix.Restriccion100AMatrices(Vx, Xx, Ax, Fx);
  mix.DataInsAMatrices(Vx, Xx, Ax, Fx);
  mix.DataNutAMatrices(Vx, Xx, Ax, Fx);
}

}  // namespace vorl::memtest
