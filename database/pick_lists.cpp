/*
 * Builds the (Id, Nombre) lists that pick windows offer, each from one query run through Rows,
 * where ColumnId throws on an id outside 32 bits. Each list is ordered by name under the ES
 * collation, then by Id, so equal names keep a fixed order. The "not in formula" lists read the
 * working copies temp.TRI and temp.TRN, so they follow the formula window's unsaved edits; the mix
 * list reads MIns. IngredientsRichIn also returns each value and refuses one that is no amount.
 */
#include "pick_lists.h"

#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

// Rows of (Id, Nombre) from a statement and its parameters.
template <class... Args>
TPickRows Rows(TdmKFX& dm, std::string_view sql, const Args&... args) {
  // A fresh statement for each call, finalized when it goes out of scope.
  db::Statement st = dm.NewQuery(sql);
  st.BindAll(args...);
  TPickRows rows;
  while (st.Step()) rows.push_back({ops::ColumnId(st, 0), st.ColumnText(1)});
  return rows;
}

// Ticked catalogue ingredients of a group for which `Present` (a fixed
// condition on EI.IdI and one parameter) finds no row.
TPickRows GroupIngredientsWithout(TdmKFX& dm, std::string_view Present, std::int32_t IdG, std::int32_t Id) {
  // Present is spliced into the text and carries the query's second placeholder, which is why IdG
  // is bound first and Id second; only fixed conditions from this file are passed.
  return Rows(dm,
              "SELECT EI.IdI, Ins.Nombre FROM EI JOIN Ins ON Ins.Id = EI.IdI "
              "WHERE EI.IdG = ? AND EI.Used <> 0 AND NOT EXISTS (" + std::string(Present) + ") "
              "ORDER BY Ins.Nombre COLLATE ES, Ins.Id",
              IdG, Id);
}

}  // namespace

TPickRows GroupIngredientsNotInFormula(TdmKFX& dm, std::int32_t IdG, std::int32_t IdF) {
  return GroupIngredientsWithout(dm, "SELECT 1 FROM temp.TRI WHERE TRI.IdI = EI.IdI AND TRI.IdF = ?", IdG, IdF);
}

TPickRows GroupIngredientsNotInMix(TdmKFX& dm, std::int32_t IdG, std::int32_t IdM) {
  return GroupIngredientsWithout(dm, "SELECT 1 FROM MIns WHERE MIns.IdI = EI.IdI AND MIns.IdM = ?", IdG, IdM);
}

TPickRows GroupNutrientsNotInFormula(TdmKFX& dm, std::int32_t IdG, std::int32_t IdF) {
  // Nut.IdT = 0 offers only nutrients of type 0, the kind a formula restricts.
  return Rows(dm,
              "SELECT EN.IdN, Nut.Nombre FROM EN JOIN Nut ON Nut.Id = EN.IdN "
              "WHERE EN.IdG = ? AND EN.Used <> 0 AND Nut.IdT = 0 AND NOT EXISTS "
              "(SELECT 1 FROM temp.TRN WHERE TRN.IdN = EN.IdN AND TRN.IdF = ?) "
              "ORDER BY Nut.Nombre COLLATE ES, Nut.Id",
              IdG, IdF);
}

TPickRows NutrientsWithoutValue(TdmKFX& dm, std::int32_t IdIns, std::int32_t IdT) {
  // IdT is bound before IdIns because its placeholder comes first in the text.
  return Rows(dm,
              "SELECT Id, Nombre FROM Nut WHERE IdT = ? AND NOT EXISTS "
              "(SELECT 1 FROM Vals WHERE Vals.IdN = Nut.Id AND Vals.IdI = ?) "
              "ORDER BY Nombre COLLATE ES, Id",
              IdT, IdIns);
}

TPickRows IngredientsWithoutValue(TdmKFX& dm, std::int32_t IdNut) {
  return Rows(dm,
              "SELECT Id, Nombre FROM Ins WHERE NOT EXISTS "
              "(SELECT 1 FROM Vals WHERE Vals.IdI = Ins.Id AND Vals.IdN = ?) "
              "ORDER BY Nombre COLLATE ES, Id",
              IdNut);
}

TPickRows GroupList(TdmKFX& dm) {
  return Rows(dm, "SELECT Id, Nombre FROM Grupos ORDER BY Nombre COLLATE ES, Id");
}

TPickRows FormulasOfGroup(TdmKFX& dm, std::int32_t IdG) {
  return Rows(dm, "SELECT Id, Nombre FROM Formulas WHERE IdG = ? ORDER BY Nombre COLLATE ES, Id",
              IdG);
}

std::vector<TRichIngredient> IngredientsRichIn(TdmKFX& dm, std::int32_t IdG, std::int32_t IdN,
                                               Currency MinValue) {
  db::Statement st = dm.NewQuery(
      "SELECT Ins.Id, Ins.Nombre, Vals.Valor FROM Ins "
      "JOIN Vals ON Vals.IdI = Ins.Id JOIN EI ON EI.IdI = Ins.Id "
      "WHERE Vals.IdN = ? AND EI.IdG = ? AND Vals.Valor >= ? "
      "ORDER BY Vals.Valor DESC, Ins.Nombre COLLATE ES, Ins.Id");
  // The bind order follows the placeholders: nutrient, group, then the minimum.
  st.BindAll(IdN, IdG, MinValue);
  std::vector<TRichIngredient> rows;
  while (st.Step()) {
    // The first value that is no amount stops the whole list with StoredAmountError naming the
    // ingredient; it is not skipped.
    if (!st.HoldsAmount(2))
      throw db::StoredAmountError(st.NotAnAmountText(2, "Un valor de «" + st.ColumnText(1) + "»") +
                                  " Escriba de nuevo ese valor en la ventana de insumos.");
    rows.push_back({ops::ColumnId(st, 0), st.ColumnText(1), st.ColumnCurrency(2)});
  }
  return rows;
}

}  // namespace vorl
