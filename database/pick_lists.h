#pragma once
// What the pick dialogs offer: the items not yet present where they are to be
// added, the groups and their formulas, and the ingredients rich enough in a
// nutrient. Reads only; names in the program's name order.
#include <cstdint>
#include <string>
#include <vector>

#include "currency.h"

namespace vorl {

class TdmKFX;

struct TPickRow {
  std::int32_t Id = 0;
  std::string Nombre;
  friend bool operator==(const TPickRow&, const TPickRow&) = default;
};
using TPickRows = std::vector<TPickRow>;

// Ticked ingredients of group IdG's catalogue without a limit in working
// formula IdF (TRI).
TPickRows GroupIngredientsNotInFormula(TdmKFX& dm, std::int32_t IdG, std::int32_t IdF);
// Ticked ingredients of group IdG's catalogue that are not items of mix IdM.
TPickRows GroupIngredientsNotInMix(TdmKFX& dm, std::int32_t IdG, std::int32_t IdM);
// Ticked nutrients of type 0 of group IdG's catalogue without a limit in
// working formula IdF (TRN).
TPickRows GroupNutrientsNotInFormula(TdmKFX& dm, std::int32_t IdG, std::int32_t IdF);
// Nutrients of type IdT without a value in ingredient IdIns.
TPickRows NutrientsWithoutValue(TdmKFX& dm, std::int32_t IdIns, std::int32_t IdT);
// Ingredients without a value of nutrient IdNut.
TPickRows IngredientsWithoutValue(TdmKFX& dm, std::int32_t IdNut);

// Every group; the stored formulas of group IdG.
TPickRows GroupList(TdmKFX& dm);
TPickRows FormulasOfGroup(TdmKFX& dm, std::int32_t IdG);

// An ingredient with its value of one nutrient.
struct TRichIngredient {
  std::int32_t Id = 0;
  std::string Nombre;
  Currency Valor;
  friend bool operator==(const TRichIngredient&, const TRichIngredient&) = default;
};
// Ingredients of group IdG's catalogue (ticked or not) whose value of
// nutrient IdN is at least MinValue, richest first.
std::vector<TRichIngredient> IngredientsRichIn(TdmKFX& dm, std::int32_t IdG, std::int32_t IdN,
                                               Currency MinValue);

}  // namespace vorl
