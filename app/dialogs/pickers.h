#pragma once
// The picker functions the windows call: each reads what it may offer from
// the database module, warns or answers at once when there is nothing, and
// otherwise asks through the installed pick services. They only read.
#include <cstdint>

#include "dialogs/pick_services.h"

namespace vorl {

inline constexpr const char* kNothingToAdd = "No hay más datos por insertar";

// Ticked catalogue ingredients of group IdG not yet in working formula IdF
// (ForFormula) or in mix IdF. Empty: nothing chosen.
TPickItems PickGroupIngredients(std::int32_t IdG, std::int32_t IdF, bool ForFormula);
// Ticked catalogue nutrients (type 0) of group IdG not yet in working formula IdF.
TPickItems PickGroupNutrients(std::int32_t IdG, std::int32_t IdF);
// Nutrients of type IdT without a value in ingredient IdIns.
TPickItems PickMissingNutrients(std::int32_t IdIns, std::int32_t IdT);
// Ingredients without a value of nutrient IdNut.
TPickItems PickMissingIngredients(std::int32_t IdNut);
// A stored formula, starting on group IdG, whose ingredient or nutrient
// limits are to be copied; -1 when none was chosen or IdG has no formula.
std::int32_t PickFormulaForIngredients(std::int32_t IdG);
std::int32_t PickFormulaForNutrients(std::int32_t IdG);

// The ingredient chosen for a nutrient shortfall and its value of the
// nutrient; Id -1 when none was chosen. NoneRichEnough: no ingredient could
// be offered, so nothing was shown.
struct TShortfallPick {
  std::int32_t Id = -1;
  QString ResNombre;
  Currency ResValor;
  bool NoneRichEnough = false;
};
// Ingredients of group IdG's catalogue whose value of nutrient IdN is at
// least MinValue, richest first.
TShortfallPick PickIngredientForShortfall(std::int32_t IdG, std::int32_t IdN, Currency MinValue);

}  // namespace vorl
