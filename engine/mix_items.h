#pragma once
// Item types with which the engine describes a formula and its solution,
// and the owning collections that hold them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "currency.h"

namespace vorl {

struct DosSingle {
  Currency Min;
  Currency Max;
};

struct DosInt {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
};

struct DosBool {
  bool Min = false;
  bool Max = false;
};

enum class TipoMix { tfNormal, tfMinimoFijo };

// An item of an owning collection; its position is its index there.
class TOrden {
public:
  virtual ~TOrden() = default;
  std::int32_t Codigo = 0;
};

class TNombre : public TOrden {
public:
  std::string Nombre;
  Currency Solucion;
};

class TNutriente : public TNombre {
public:
  std::string Unidad;
  DosSingle Restric;
  Currency PrecSomb;
  double SolIni = 0;
  double SolReal = 0;
  bool EsEq = false;
  bool Error = false;
  DosInt Filas;  // tableau rows (from 1) of the minimum/equality and maximum; 0 = none
  DosBool Usado;
  std::int32_t Est = 0;
};

class TInsumo : public TNutriente {
public:
  Currency Precio;
  DosSingle SensPrecio;
};

// One unmet row of the infeasible path. Positions and row numbers are
// 32-bit so that large formulas are represented.
class TRecom : public TOrden {
public:
  std::int32_t Item = 0;
  std::int32_t Linea = 0;
  std::int32_t tr = 0;
  std::int32_t tr2 = 0;
  Currency Falta;
  Currency NuevoValor;
};

// Owning collection: creates, numbers (0-based positions) and frees items.
template <class T>
class TCollection {
public:
  TCollection() = default;
  TCollection(TCollection&&) noexcept = default;
  TCollection& operator=(TCollection&&) noexcept = default;
  virtual ~TCollection() = default;

  T& Add() {
    items_.push_back(std::make_unique<T>());
    return *items_.back();
  }
  T& Insert(std::size_t position) {
    auto it = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position),
                            std::make_unique<T>());
    return **it;
  }
  void Clear() { items_.clear(); }
  void Reserve(std::size_t n) { items_.reserve(n); }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  T& operator[](std::size_t i) { return *items_[i]; }
  const T& operator[](std::size_t i) const { return *items_[i]; }
  T& Items(std::int32_t i) { return *items_.at(static_cast<std::size_t>(i)); }
  const T& Items(std::int32_t i) const { return *items_.at(static_cast<std::size_t>(i)); }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

private:
  std::vector<std::unique_ptr<T>> items_;
};

using TInsCol = TCollection<TInsumo>;
using TOrdCol = TCollection<TOrden>;
using TRecCol = TCollection<TRecom>;

// The nutrients in use.
class TNutCol : public TCollection<TNutriente> {
public:
  // Position of the first item with this code, -1 when there is none.
  std::int32_t CheckItem(std::int32_t Codigo) const;
  // "%-25s %-12s %10.4f %10.4f %10s %10s": name, unit, minimum, content,
  // maximum and shadow price x 100 (texts empty unless above 0).
  std::string GetResumenString(std::int32_t Item) const;
};

}  // namespace vorl
