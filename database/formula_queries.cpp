/*
 * Reads one working formula from the TEMP tables for the solve: its TF row, its ingredient limits
 * in TRI with each ingredient's value of the price nutrient, and its nutrient limits in TRN, each
 * list sorted by a chosen clause. For rows the solve uses, the amount columns must hold amounts,
 * else StoredAmountError names the item and the remedy; other columns read a non-amount as nothing
 * or zero. StampSolve records a solve's time and cost, keeping the old cost in ValorPrev.
 */
#include "formula_queries.h"

#include <sqlite3.h>

#include <stdexcept>

#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {
namespace {

// Codes index the 12-entry clause tables; a code outside 0 to 11 throws std::out_of_range instead
// of reading past the array.
std::string_view SortLine(const std::array<std::string_view, 12>& clauses, std::int32_t code) {
  if (code < 0 || code >= static_cast<std::int32_t>(clauses.size()))
    throw std::out_of_range("Código de orden no válido: " + std::to_string(code) + ".");
  return clauses[static_cast<std::size_t>(code)];
}

// A limit or price the solve needs: a value another tool stored as no amount
// is refused, naming the item, the table and the column, and what to do.
std::optional<Currency> NeededAmount(const db::Statement& st, int column, const std::string& what,
                                     const char* remedy) {
  // The check comes first, so ColumnOptCurrency never reads a column that holds something other
  // than an amount.
  if (!st.HoldsAmount(column)) throw db::StoredAmountError(st.NotAnAmountText(column, what) + " " + remedy);
  return st.ColumnOptCurrency(column);
}

constexpr const char* kRewriteLimit = "Escriba de nuevo esa restricción en la fórmula.";
constexpr const char* kRewritePrice = "Escriba de nuevo el precio del insumo en la ventana de insumos.";

// An amount a row carries along: one that is no amount reads as nothing.
std::optional<Currency> CarriedAmount(const db::Statement& st, int column) {
  return ops::AmountOrNothing(st, column);
}

// As CarriedAmount, but an absent or non-amount value reads as a default-constructed Currency.
Currency CarriedOrZero(const db::Statement& st, int column) {
  return ops::AmountOrNothing(st, column).value_or(Currency());
}

// Usar as the rows carry it, and whether that is the stored value itself.
template <class Row>
void ReadUsar(const db::Statement& st, int column, Row& r) {
  r.Usar = static_cast<std::int32_t>(st.ColumnInt(column));
  // UsarExact is true only for a stored integer equal to the int32 read. A real, a text, or an
  // integer that ColumnInt could not hold unchanged gives false, so callers can tell a value read
  // as it stands from a converted one.
  r.UsarExact = sqlite3_column_type(st.Handle(), column) == SQLITE_INTEGER &&
                st.ColumnInt64(column) == r.Usar;
}

}  // namespace

std::string FormulaRowSql() {
  return "SELECT Id, Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons, RIdF "
         "FROM temp.TF WHERE Id = ?";
}

std::string IngredientRestrictionsSql(std::int32_t sortCode) {
  const std::string_view line = SortLine(RInsSortClauses, sortCode);
  // Parameters bind in order: the ? in the LEFT JOIN takes the price nutrient px_ and the WHERE ?
  // takes the formula id, which is why Ingredients binds (px_, tid_). The LEFT JOIN keeps
  // ingredients with no stored price, whose Valor is NULL; the inner JOIN on Ins drops limit rows
  // whose ingredient no longer exists.
  return "SELECT TRI.IdF AS IdF, TRI.IdI AS IdI, I.Nombre AS Nombre, V.Valor AS Valor, "
         "TRI.\"Min\" AS \"Min\", TRI.\"Max\" AS \"Max\", TRI.Resul AS Resul, TRI.Usar AS Usar\n"
         "FROM temp.TRI JOIN Ins I ON I.Id = TRI.IdI "
         "LEFT JOIN Vals V ON V.IdI = TRI.IdI AND V.IdN = ?\n"
         "WHERE TRI.IdF = ?\n"
         "ORDER BY\n" +
         std::string(line) + ", TRI.IdI";
}

std::string NutrientRestrictionsSql(std::int32_t sortCode) {
  const std::string_view line = SortLine(RNutSortClauses, sortCode);
  return "SELECT TRN.IdF AS IdF, TRN.IdN AS IdN, N.Nombre AS Nombre, N.Unidad AS Unidad, "
         "TRN.\"Min\" AS \"Min\", TRN.\"Max\" AS \"Max\", TRN.Resul AS Resul, TRN.Usar AS Usar\n"
         "FROM temp.TRN JOIN Nut N ON N.Id = TRN.IdN\n"
         "WHERE TRN.IdF = ?\n"
         "ORDER BY\n" +
         std::string(line) + ", TRN.IdN";
}

TFormulaQueries::TFormulaQueries(TdmKFX& dm, std::int32_t Tid, std::int32_t Px)
    : dm_(&dm), tid_(Tid), px_(Px) {}

void TFormulaQueries::SetOrder(std::int32_t ingredientCode, std::int32_t nutrientCode) {
  // Both codes are checked before either is stored, so a bad nutrient code leaves the ingredient
  // order unchanged too.
  SortLine(RInsSortClauses, ingredientCode);
  SortLine(RNutSortClauses, nutrientCode);
  insOrder_ = ingredientCode;
  nutOrder_ = nutrientCode;
}

std::optional<TFormulaRow> TFormulaQueries::Formula() const {
  TKeptQuery kept(*dm_, FormulaRowSql());
  db::Statement& st = *kept;
  st.Bind(1, tid_);
  // No row means no working copy with this id, reported as nullopt.
  if (!st.Step()) return std::nullopt;
  TFormulaRow row;
  row.Id = ops::ColumnId(st, 0);
  row.Nombre = st.ColumnText(1);
  row.IdG = static_cast<std::int32_t>(st.ColumnInt(2));
  row.Consumo = CarriedOrZero(st, 3);
  row.Fecha = st.ColumnOptText(4);
  row.Valor = CarriedOrZero(st, 5);
  row.ValorPrev = CarriedOrZero(st, 6);
  // Valor and ValorPrev fall back to the default Currency, so these flags tell a stored amount
  // from that fallback.
  row.ValorIsAmount = st.HoldsAmount(5);
  row.ValorPrevIsAmount = st.HoldsAmount(6);
  row.UseCons = st.ColumnInt(7) != 0;
  row.RIdF = static_cast<std::int32_t>(st.ColumnInt(8));
  return row;
}

std::vector<TIngredientRestriction> TFormulaQueries::Ingredients() const {
  TKeptQuery kept(*dm_, IngredientRestrictionsSql(insOrder_));
  db::Statement& st = *kept;
  // The order matches the placeholders of IngredientRestrictionsSql: price nutrient first, then
  // formula id.
  st.BindAll(px_, tid_);
  std::vector<TIngredientRestriction> rows;
  while (st.Step()) {
    TIngredientRestriction& r = rows.emplace_back();
    r.IdF = ops::ColumnId(st, 0);
    r.IdI = ops::ColumnId(st, 1);
    r.Nombre = st.ColumnText(2);
    // Usar is read first because it decides whether the amounts below are required or only
    // carried.
    ReadUsar(st, 7, r);
    // What the solve reads of a used row must be amounts; the last result is
    // written again by the next solve.
    const std::string name = "«" + r.Nombre + "»";
    // Usar > 0 marks a row the solve uses. For example, a Min stored as the text "diez" for
    // ingredient «X» throws "La restricción mínima de «X»…" followed by kRewriteLimit.
    if (r.Usar > 0) {
      r.Valor = NeededAmount(st, 3, "El precio de " + name, kRewritePrice);
      r.Min = NeededAmount(st, 4, "La restricción mínima de " + name, kRewriteLimit);
      r.Max = NeededAmount(st, 5, "La restricción máxima de " + name, kRewriteLimit);
    } else {
      r.Valor = CarriedAmount(st, 3);
      r.Min = CarriedAmount(st, 4);
      r.Max = CarriedAmount(st, 5);
    }
    r.Resul = CarriedAmount(st, 6);
  }
  return rows;
}

std::vector<TNutrientRestriction> TFormulaQueries::Nutrients() const {
  TKeptQuery kept(*dm_, NutrientRestrictionsSql(nutOrder_));
  db::Statement& st = *kept;
  // The nutrient query has one placeholder, the formula id; there is no price column to join.
  st.Bind(1, tid_);
  std::vector<TNutrientRestriction> rows;
  while (st.Step()) {
    TNutrientRestriction& r = rows.emplace_back();
    r.IdF = ops::ColumnId(st, 0);
    r.IdN = ops::ColumnId(st, 1);
    r.Nombre = st.ColumnText(2);
    r.Unidad = st.ColumnText(3);
    ReadUsar(st, 7, r);
    const std::string name = "«" + r.Nombre + "»";
    // Same rule as for ingredients, with only Min and Max required.
    if (r.Usar > 0) {
      r.Min = NeededAmount(st, 4, "La restricción mínima de " + name, kRewriteLimit);
      r.Max = NeededAmount(st, 5, "La restricción máxima de " + name, kRewriteLimit);
    } else {
      r.Min = CarriedAmount(st, 4);
      r.Max = CarriedAmount(st, 5);
    }
    r.Resul = CarriedAmount(st, 6);
  }
  return rows;
}

void TFormulaQueries::StampSolve(const std::string& when, Currency cost) const {
  TKeptQuery kept(*dm_,
                  "UPDATE temp.TF SET Fecha = ?, ValorPrev = COALESCE(Valor, 0), Valor = ? "
                  "WHERE Id = ?");
  // SQLite evaluates every right-hand side of SET against the row as it was, so ValorPrev takes
  // the old Valor regardless of assignment order, and a NULL old cost becomes 0. Example: Valor
  // 12.5 stamped with cost 11 leaves ValorPrev 12.5 and Valor 11.
  kept->BindAll(when, cost, tid_).Execute();
}

}  // namespace vorl
