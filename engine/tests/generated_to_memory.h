/*
 * Copies a generated formula field by field into the MemFormula the in-memory mix loads.
 * Ingredient and nutrient order is kept, so indices stay aligned, and contents turn from Currency
 * into doubles row by row.
 */
#pragma once
// A generated formula as the in-memory load side delivers it.
#include <utility>
#include <vector>

#include "generated_formula.h"
#include "in_memory_mix.h"

namespace vorl::memtest {

inline MemFormula ToMemory(const testkit::GeneratedFormula& g) {
  MemFormula f;
  for (const auto& in : g.ingredients)
    f.ingredients.push_back(MemIngredient{in.codigo, in.nombre, in.precio, in.min, in.max});
  for (const auto& n : g.nutrients)
    f.nutrients.push_back(MemNutrient{n.codigo, n.nombre, n.unidad, n.min, n.max});
  for (const auto& row : g.contents) {
    std::vector<double> values;
    for (Currency c : row) values.push_back(c.ToDouble());
    f.contents.push_back(std::move(values));
  }
  return f;
}

}  // namespace vorl::memtest
