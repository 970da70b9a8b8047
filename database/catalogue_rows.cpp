#include "catalogue_rows.h"

#include <set>

#include "catalogue_names.h"
#include "database_error.h"
#include "mix_limits.h"
#include "operation_helpers.h"
#include "tdm_kfx.h"
#include "transaction.h"

namespace vorl {

namespace {

// A nutrient that prices a group stays a price nutrient: without it the
// group's formulas would solve at cost 0. Verb: what was asked of it.
void RefuseGroupPrice(TdmKFX& dm, std::int32_t N, const std::string& Verb) {
  const std::vector<std::string> groups = GruposConPrecio(dm, N);
  if (groups.empty()) return;
  db::Statement q = dm.NewQuery("SELECT Nombre FROM Nut WHERE Id = ?");
  q.Bind(1, N);
  const std::string name = q.Step() ? q.ColumnText(0) : std::string();
  std::string list;
  for (const std::string& g : groups) list += (list.empty() ? "" : "», «") + g;
  throw db::DatabaseError("No se puede " + Verb + " el nutriente " + name + ": es el precio del grupo «" + list +
                          "». Elija otro precio para ese grupo en la ventana de grupos y vuelva a intentarlo.");
}

}  // namespace

void AddorChgValores(TdmKFX& dm, std::span<const TValueWrite> Values) {
  db::Connection& db = dm.Db();
  std::set<std::int32_t> prices;
  {
    db::Statement read = db.Prepare("SELECT DISTINCT Precio FROM Grupos WHERE Precio IS NOT NULL");
    while (read.Step()) prices.insert(ops::ColumnId(read, 0));
  }
  db::Transaction transaction(db);
  // One statement for every row: the pair's key decides between adding and changing.
  db::Statement upsert = db.Prepare(
      "INSERT INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?) "
      "ON CONFLICT (IdI, IdN) DO UPDATE SET Valor = excluded.Valor");
  for (const TValueWrite& v : Values) {
    // A price no mix of its ingredient can cost is refused before it is
    // written, checked against the prices of this write already in place,
    // so that prices pasted together are checked together; a refusal undoes
    // the whole write.
    if (prices.contains(v.N)) CheckPriceInMixes(dm, v.I, v.N, v.Valor, "Guardar el valor");
    upsert.BindAll(v.I, v.N, v.Valor);
    upsert.Execute();
    upsert.Reset();
  }
  transaction.Commit();
}

void EditarNutriente(TdmKFX& dm, std::int32_t Id, const std::string& Nombre, const std::string& Unidad,
                     std::int32_t Tipo) {
  ops::CheckName(Nombre, "del nutriente");
  if (Tipo != 1) RefuseGroupPrice(dm, Id, "convertir a otro tipo");
  ops::CheckNoControlCharacters(Unidad, "La unidad");
  // The check inside the write: a refusal leaves no trace of it.
  db::Transaction transaction(dm.Db());
  ops::CheckNameFree(dm.Db(), ops::TCatalogue::Nutrients, Nombre, Id);
  ops::UpdateExisting(dm.Db(), "El nutriente ya no existe en la base de datos.",
                      "UPDATE Nut SET Nombre = ?, Unidad = ?, IdT = ? WHERE Id = ?", Nombre, Unidad, Tipo, Id);
  transaction.Commit();
}

void EditarInsumo(TdmKFX& dm, std::int32_t Id, const std::string& Nombre) {
  ops::CheckName(Nombre, "del insumo");
  db::Transaction transaction(dm.Db());
  ops::CheckNameFree(dm.Db(), ops::TCatalogue::Ingredients, Nombre, Id);
  ops::UpdateExisting(dm.Db(), "El insumo ya no existe en la base de datos.", "UPDATE Ins SET Nombre = ? WHERE Id = ?",
                      Nombre, Id);
  transaction.Commit();
}

std::string NewIngredientNameTaken(TdmKFX& dm, const std::string& Nombre) {
  try {
    ops::CheckNameFree(dm.Db(), ops::TCatalogue::Ingredients, Nombre);
  } catch (const db::NameTakenError& e) {
    return e.what();
  }
  return {};
}

void EliminarNutriente(TdmKFX& dm, std::int32_t Id) {
  RefuseGroupPrice(dm, Id, "eliminar");
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  dm.EliminaValoresNutriente(Id);
  db.Execute("DELETE FROM Nut WHERE Id = ?", Id);
  transaction.Commit();
}

void EliminarInsumo(TdmKFX& dm, std::int32_t Id) {
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  dm.EliminaValoresInsumo(Id);
  db.Execute("DELETE FROM Ins WHERE Id = ?", Id);
  transaction.Commit();
}

TValueNames NombresDeValor(TdmKFX& dm, std::int32_t I, std::int32_t N) {
  db::Statement q = dm.NewQuery("SELECT (SELECT Nombre FROM Nut WHERE Id = ?), (SELECT Nombre FROM Ins WHERE Id = ?)");
  q.BindAll(N, I);
  q.Step();
  return {q.ColumnText(0), q.ColumnText(1)};
}

std::vector<std::int32_t> IdsInsumos(TdmKFX& dm) {
  db::Statement q = dm.NewQuery("SELECT Id FROM Ins ORDER BY Id");
  std::vector<std::int32_t> ids;
  while (q.Step()) ids.push_back(ops::ColumnId(q, 0));
  return ids;
}

std::vector<std::int32_t> IdsNutrientes(TdmKFX& dm, std::int32_t Tipo) {
  return ops::IdsOf(dm.Db(), "SELECT Id FROM Nut WHERE IdT = ? ORDER BY Id", Tipo);
}

std::vector<std::string> GruposConPrecio(TdmKFX& dm, std::int32_t N) {
  db::Statement q = dm.NewQuery("SELECT Nombre FROM Grupos WHERE Precio = ? ORDER BY Nombre COLLATE ES");
  q.Bind(1, N);
  std::vector<std::string> names;
  while (q.Step()) names.push_back(q.ColumnText(0));
  return names;
}

std::vector<std::int32_t> CopiasConInsumo(TdmKFX& dm, std::int32_t I) {
  return ops::IdsOf(dm.Db(), "SELECT IdF FROM temp.TRI WHERE IdI = ? ORDER BY IdF", I);
}

std::vector<std::int32_t> CopiasConNutriente(TdmKFX& dm, std::int32_t N) {
  return ops::IdsOf(dm.Db(), "SELECT IdF FROM temp.TRN WHERE IdN = ? ORDER BY IdF", N);
}

std::vector<std::int32_t> MezclasConInsumo(TdmKFX& dm, std::int32_t I) {
  return ops::IdsOf(dm.Db(), "SELECT IdM FROM MIns WHERE IdI = ? ORDER BY IdM", I);
}

std::vector<std::int32_t> MezclasConNutriente(TdmKFX& dm, std::int32_t N) {
  // DET is made when the first mix window opens.
  if (!dm.Db().TableExists("DET")) return {};
  return ops::IdsOf(dm.Db(), "SELECT DISTINCT IdM FROM temp.DET WHERE IdN = ? ORDER BY IdM", N);
}

}  // namespace vorl
