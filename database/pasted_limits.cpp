#include "pasted_limits.h"

#include "tdm_kfx.h"

namespace vorl {

namespace {

// The restricted item of that name; the working copy comes first, so that of
// two items with one name the restricted one is edited.
std::int32_t RestrictedByName(TdmKFX& dm, std::int32_t F, bool Ins, const std::string& Nombre) {
  db::Statement find = dm.NewQuery(
      Ins ? "SELECT R.IdI FROM temp.TRI R JOIN Ins I ON I.Id = R.IdI WHERE R.IdF = ? AND I.Nombre = ? "
            "ORDER BY R.IdI LIMIT 1"
          : "SELECT R.IdN FROM temp.TRN R JOIN Nut N ON N.Id = R.IdN WHERE R.IdF = ? AND N.Nombre = ? "
            "ORDER BY R.IdN LIMIT 1");
  find.BindAll(F, Nombre);
  return find.Step() ? find.ColumnInt(0) : 0;
}

}  // namespace

TPastedLimitsResult ApplyPastedLimits(TdmKFX& dm, std::int32_t F, bool Ins, const std::vector<TPastedLimit>& Limits) {
  db::Transaction transaction(dm.Db());
  TPastedLimitsResult result;
  for (const TPastedLimit& l : Limits) {
    if (const std::int32_t id = RestrictedByName(dm, F, Ins, l.Nombre)) {
      if (Ins) dm.EditarRI(F, id, l.Min, l.Max);
      else dm.EditarRN(F, id, l.Min, l.Max);
      ++result.Changed;
      continue;
    }
    const std::int32_t item = Ins ? dm.GetIdInsumo(l.Nombre) : dm.GetIdNutriente(l.Nombre);
    if (item == 0) {
      ++result.Unknown;
      continue;
    }
    if (Ins) dm.NuevaRI(F, item, l.Min, l.Max);
    else dm.NuevaRN(F, item, l.Min, l.Max);
    ++result.Added;
  }
  transaction.Commit();
  return result;
}

}  // namespace vorl
