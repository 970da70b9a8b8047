/*
 * Turns the database module's row lists into pick items and hands them to the installed pick
 * services. Each picker reaches the module first, so with no database open it throws before
 * anything is shown. An empty list answers at once without reaching the services: a warning and no
 * items for the ticking lists, -1 for formulas, NoneRichEnough for shortfalls.
 */
#include "dialogs/pickers.h"

#include "pick_lists.h"
#include "shell/ui_services.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {

TdmKFX& Module() {
  if (!dmKFX) throw db::DatabaseError("No hay una base de datos abierta.");
  return *dmKFX;
}

TPickItems Items(const TPickRows& Rows) {
  TPickItems items;
  items.reserve(Rows.size());
  for (const TPickRow& r : Rows) items.push_back({r.Id, U(r.Nombre)});
  return items;
}

// An empty list warns with kNothingToAdd and returns no items, so PickItems is only ever asked
// with a non-empty list, as its contract requires.
TPickItems PickFrom(const char* Caption, const TPickRows& Rows) {
  if (Rows.empty()) {
    ShowWarning(U(kNothingToAdd));
    return {};
  }
  return Picks().PickItems(U(Caption), Items(Rows));
}

std::int32_t PickFormula(const char* Caption, std::int32_t IdG) {
  TdmKFX& dm = Module();
  // A group without formulas answers at once, without showing the dialog.
  if (FormulasOfGroup(dm, IdG).empty()) return -1;
  // The lambda holds dm by reference and must not outlive this call; it lists the formulas of
  // whichever group the dialog asks about.
  return Picks().PickFormula(U(Caption), Items(GroupList(dm)), IdG,
                             [&dm](std::int32_t G) { return Items(FormulasOfGroup(dm, G)); });
}

}  // namespace

TPickItems PickGroupIngredients(std::int32_t IdG, std::int32_t IdF, bool ForFormula) {
  TdmKFX& dm = Module();
  return PickFrom("Agregar restricción de insumos", ForFormula ? GroupIngredientsNotInFormula(dm, IdG, IdF)
                                                               : GroupIngredientsNotInMix(dm, IdG, IdF));
}

TPickItems PickGroupNutrients(std::int32_t IdG, std::int32_t IdF) {
  return PickFrom("Agregar restricción de nutriente", GroupNutrientsNotInFormula(Module(), IdG, IdF));
}

TPickItems PickMissingNutrients(std::int32_t IdIns, std::int32_t IdT) {
  return PickFrom("Agregar nutriente", NutrientsWithoutValue(Module(), IdIns, IdT));
}

TPickItems PickMissingIngredients(std::int32_t IdNut) {
  return PickFrom("Agregar insumo", IngredientsWithoutValue(Module(), IdNut));
}

std::int32_t PickFormulaForIngredients(std::int32_t IdG) {
  return PickFormula("Agregar restricciones de insumo", IdG);
}

std::int32_t PickFormulaForNutrients(std::int32_t IdG) {
  return PickFormula("Agregar restricciones de nutriente", IdG);
}

TShortfallPick PickIngredientForShortfall(std::int32_t IdG, std::int32_t IdN, Currency MinValue) {
  std::vector<TShortfallItem> items;
  for (const TRichIngredient& r : IngredientsRichIn(Module(), IdG, IdN, MinValue))
    items.push_back({r.Id, U(r.Nombre), r.Valor});
  TShortfallPick pick;
  // Set before any dialog, so a cancelled choice (Id left at -1, flag false) is told apart from
  // having nothing to offer (flag true).
  pick.NoneRichEnough = items.empty();
  if (items.empty()) return pick;
  if (const auto chosen = Picks().PickShortfall(U("Insertar restricción"), items)) {
    pick.Id = chosen->Id;
    pick.ResNombre = chosen->Nombre;
    pick.ResValor = chosen->Valor;
  }
  return pick;
}

}  // namespace vorl
