#include "mix_window_rows.h"

#include "database_error.h"
#include "operation_helpers.h"
#include "stored_date.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

const Currency kHundred = Currency::FromInt(100);
const char* const kMixMissing = "La mezcla ya no existe en la base de datos.";

std::vector<std::int32_t> ContentNutrients(TdmKFX& dm, std::int32_t M) {
  std::vector<std::int32_t> ids;
  if (!dm.Db().TableExists("DET")) return ids;
  db::Statement read = dm.NewQuery("SELECT IdN FROM temp.DET WHERE IdM = ? ORDER BY IdN");
  read.Bind(1, M);
  while (read.Step()) ids.push_back(ops::ColumnId(read, 0));
  return ids;
}

}  // namespace

std::optional<TMixRow> LeerMezcla(TdmKFX& dm, std::int32_t M) {
  db::Statement read = dm.NewQuery("SELECT Nombre, IdG, Fecha, Valor FROM Mezclas WHERE Id = ?");
  read.Bind(1, M);
  if (!read.Step()) return std::nullopt;
  TMixRow row;
  row.Nombre = read.ColumnText(0);
  row.IdG = read.IsNull(1) ? 0 : read.ColumnInt(1);
  row.Fecha = read.ColumnOptText(2);
  row.Valor = read.ColumnOptCurrency(3);
  return row;
}

void RenombrarMezcla(TdmKFX& dm, std::int32_t M, const std::string& Nombre) {
  ops::CheckName(Nombre, "de la mezcla");
  ops::UpdateExisting(dm.Db(), kMixMissing, "UPDATE Mezclas SET Nombre = ? WHERE Id = ?", Nombre, M);
}

void SellarMezcla(TdmKFX& dm, std::int32_t M, std::time_t When, Currency Costo) {
  ops::UpdateExisting(dm.Db(), kMixMissing, "UPDATE Mezclas SET Fecha = ?, Valor = ? WHERE Id = ?",
                      StoredDateTimeText(When), Costo, M);
}

TMixTotals TotalesMezcla(TdmKFX& dm, std::int32_t M) {
  db::Statement read = dm.NewQuery("SELECT Valor, Costo FROM MIns WHERE IdM = ? AND Usar = 1");
  read.Bind(1, M);
  // Checked sums: a total too large for an amount is an error, not a wrap.
  TMixTotals totals;
  while (read.Step()) {
    if (auto v = read.ColumnOptCurrency(0)) totals.Suma += *v;
    if (auto c = read.ColumnOptCurrency(1)) totals.Costo += *c;
  }
  return totals;
}

void PorcentajesMezcla(TdmKFX& dm, std::int32_t M, Currency Suma) {
  if (Suma.Raw() <= 0) return;
  // Quantity x 100 is exact; the one division rounds halves to even.
  ops::RewriteUsedMixItems(dm.Db(), M, "Valor", "Perc", [&](Currency v) { return v * kHundred / Suma; });
}

void ContenidosMezcla(TdmKFX& dm, std::int32_t M) {
  const std::vector<std::int32_t> nutrients = ContentNutrients(dm, M);
  if (nutrients.empty()) return;
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  db::Statement write = db.Prepare("UPDATE temp.DET SET Valor = ? WHERE IdM = ? AND IdN = ?");
  for (std::int32_t n : nutrients) write.BindAll(dm.CalculaCNMezcla(M, n), M, n).Execute();
  transaction.Commit();
}

void QuitarContenidosMezcla(TdmKFX& dm, std::int32_t M) {
  if (dm.Db().TableExists("DET")) dm.Db().Execute("DELETE FROM temp.DET WHERE IdM = ?", M);
}

void PrecioItemMezcla(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      Currency Precio) {
  if (Px <= 0) throw db::DatabaseError("El grupo de la mezcla no tiene un nutriente de precio.");
  db::Transaction transaction(dm.Db());
  dm.AddorChgValor(I, Px, Precio);
  dm.EditarMI(M, I, Valor, Precio);
  transaction.Commit();
}

TMixPasteResult PegarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px, const std::vector<TMixPasteLine>& Lines) {
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  TMixPasteResult result;
  // The items are looked up afresh for every line, so a name added by an
  // earlier line of this paste is an item by now.
  db::Statement item = db.Prepare(
      "SELECT MIns.IdI, Vals.Valor FROM MIns JOIN Ins ON Ins.Id = MIns.IdI "
      "LEFT JOIN Vals ON Vals.IdI = MIns.IdI AND Vals.IdN = ? "
      "WHERE MIns.IdM = ? AND Ins.Nombre = ? ORDER BY MIns.IdI LIMIT 1");
  for (const TMixPasteLine& line : Lines) {
    item.Reset();
    item.BindAll(Px, M, line.Nombre);
    if (item.Step()) {
      const std::int32_t ins = ops::ColumnId(item, 0);
      const Currency price = item.ColumnOptCurrency(1).value_or(Currency());
      item.Reset();
      dm.EditarMI(M, ins, line.Valor, price);
      ++result.Changed;
      continue;
    }
    item.Reset();
    if (const std::int32_t ins = dm.GetIdInsumo(line.Nombre); ins != 0) {
      dm.NuevaMI(M, ins, Px, line.Valor);
      ++result.Added;
    } else {
      ++result.Unknown;
    }
  }
  transaction.Commit();
  return result;
}

std::int32_t GuardarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const std::string& Nombre, std::int32_t Px,
                                     const TMixTotals& Totals) {
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  const std::int32_t id = dm.NuevoInsumo(Nombre);
  bool pricedByContent = false;
  if (db.TableExists("DET")) {
    std::vector<std::pair<std::int32_t, Currency>> values;
    {
      db::Statement read = db.Prepare("SELECT IdN, Valor FROM temp.DET WHERE IdM = ? ORDER BY IdN");
      read.Bind(1, M);
      while (read.Step())
        values.emplace_back(ops::ColumnId(read, 0), read.ColumnOptCurrency(1).value_or(Currency()));
    }
    for (const auto& [n, value] : values) {
      dm.AddValor(id, n, value);
      pricedByContent |= n == Px;
    }
  }
  // The cost of one unit of quantity; a mix with nothing used has none.
  if (!pricedByContent && Px > 0 && Totals.Suma.Raw() > 0) dm.AddValor(id, Px, Totals.Costo / Totals.Suma);
  transaction.Commit();
  return id;
}

}  // namespace vorl
