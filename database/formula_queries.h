#pragma once
// The formula window's three queries on a working copy: the TF row (que), the
// ingredient restrictions with each ingredient's price (qRI) and the nutrient
// restrictions (qRN). The engine binding reads the rows through them, in the
// order the window's grids show, and the window shows the same statements in
// its grids. The ORDER BY line is chosen by a title-click sort code from a
// fixed table, never from text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "currency.h"

namespace vorl {

class TdmKFX;

// Sort lines of the two grids, indexed by sort code (2 x column position,
// + 1 for descending). Names sort with the program's name collation.
inline constexpr std::array<std::string_view, 12> RInsSortClauses = {
    "Usar ASC",    "Usar DESC",    "Nombre COLLATE ES ASC", "Nombre COLLATE ES DESC",
    "Valor ASC",   "Valor DESC",   "\"Min\" ASC",           "\"Min\" DESC",
    "Resul ASC",   "Resul DESC",   "\"Max\" ASC",           "\"Max\" DESC"};
inline constexpr std::array<std::string_view, 12> RNutSortClauses = {
    "Usar ASC",    "Usar DESC",    "Nombre COLLATE ES ASC", "Nombre COLLATE ES DESC",
    "Unidad COLLATE ES ASC",       "Unidad COLLATE ES DESC",
    "\"Min\" ASC", "\"Min\" DESC", "Resul ASC", "Resul DESC", "\"Max\" ASC", "\"Max\" DESC"};

// An ingredient limit stored without a maximum is read as this one, by the
// solve and by the window's editor alike.
inline constexpr Currency kNoIngredientMaximum = Currency::FromRaw(100 * Currency::Scale);

// The order a grid opens with (by name): sort code 2.
inline constexpr std::int32_t kDefaultRestrictionOrder = 2;

// Statements. Parameters by position: que (Id); qRI (Px, Id); qRN (Id).
// Rows that tie on the sort line keep the order of their key (IdI, IdN), so
// the engine always receives them in the same order.
// Throws std::out_of_range for a sort code outside 0..11.
std::string FormulaRowSql();
std::string IngredientRestrictionsSql(std::int32_t sortCode = kDefaultRestrictionOrder);
std::string NutrientRestrictionsSql(std::int32_t sortCode = kDefaultRestrictionOrder);

// One row of que.
struct TFormulaRow {
  std::int32_t Id = 0;
  std::string Nombre;
  std::int32_t IdG = 0;
  Currency Consumo;
  std::optional<std::string> Fecha;  // "YYYY-MM-DD HH:MM:SS"; empty when never solved
  Currency Valor;
  Currency ValorPrev;
  // Whether Valor and ValorPrev were stored as amounts: another tool may
  // have left something else there, which reads as 0 and is not shown.
  bool ValorIsAmount = true;
  bool ValorPrevIsAmount = true;
  bool UseCons = false;
  std::int32_t RIdF = 0;  // the stored formula it was copied from
};

// One row of qRI.
struct TIngredientRestriction {
  std::int32_t IdF = 0;
  std::int32_t IdI = 0;
  std::string Nombre;
  std::optional<Currency> Valor;  // price; empty when the ingredient has none
  std::optional<Currency> Min;
  std::optional<Currency> Max;
  std::optional<Currency> Resul;
  std::int32_t Usar = 0;
  // Usar is the stored value itself (a whole number in range), so a result
  // equal to Resul and Usar is already stored as it is.
  bool UsarExact = true;
};

// One row of qRN.
struct TNutrientRestriction {
  std::int32_t IdF = 0;
  std::int32_t IdN = 0;
  std::string Nombre;
  std::string Unidad;
  std::optional<Currency> Min;
  std::optional<Currency> Max;
  std::optional<Currency> Resul;
  std::int32_t Usar = 0;
  // Usar is the stored value itself (a whole number in range), so a result
  // equal to Resul and Usar is already stored as it is.
  bool UsarExact = true;
};

// The three queries of one formula window on the module's connection.
class TFormulaQueries {
public:
  // Tid: the working copy's Id in TF; Px: the group's price nutrient.
  TFormulaQueries(TdmKFX& dm, std::int32_t Tid, std::int32_t Px);

  TdmKFX& Module() const { return *dm_; }
  std::int32_t WorkingId() const { return tid_; }
  std::int32_t PriceNutrient() const { return px_; }

  // The grids' current sort codes (Orden of the window).
  void SetOrder(std::int32_t ingredientCode, std::int32_t nutrientCode);
  std::int32_t IngredientOrder() const { return insOrder_; }
  std::int32_t NutrientOrder() const { return nutOrder_; }

  // que: the TF row; empty when the working copy no longer exists.
  std::optional<TFormulaRow> Formula() const;
  // qRI and qRN, in the grids' current order.
  std::vector<TIngredientRestriction> Ingredients() const;
  std::vector<TNutrientRestriction> Nutrients() const;

  // Edit of the que row after a solve: Fecha := when, ValorPrev := the
  // current Valor (0 when empty), Valor := cost.
  void StampSolve(const std::string& when, Currency cost) const;

private:
  TdmKFX* dm_;
  std::int32_t tid_;
  std::int32_t px_;
  std::int32_t insOrder_ = kDefaultRestrictionOrder;
  std::int32_t nutOrder_ = kDefaultRestrictionOrder;
};

}  // namespace vorl
