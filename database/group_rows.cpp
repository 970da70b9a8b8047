#include "group_rows.h"

#include "database_error.h"
#include "mix_limits.h"
#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

// A group is priced by an existing nutrient of the price type or by none:
// any other id would solve every formula of the group at cost 0.
void CheckPrice(TdmKFX& dm, std::optional<std::int32_t> Precio) {
  if (!Precio) return;
  db::Statement q = dm.NewQuery("SELECT 1 FROM Nut WHERE Id = ? AND IdT = 1");
  q.Bind(1, *Precio);
  if (!q.Step())
    throw db::DatabaseError(
        "El ítem precio elegido para el grupo ya no existe o no es de tipo Precio. Elija otro en «Ítem Precio».");
}

}  // namespace

std::int32_t InsertarGrupo(TdmKFX& dm, const std::string& Nombre, std::optional<std::int32_t> Precio) {
  ops::CheckName(Nombre, "del grupo");
  CheckPrice(dm, Precio);
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  ops::InsertCounted(db, "Grupos",
                     [&] { db.Execute("INSERT INTO Grupos (Nombre, Precio) VALUES (?, ?)", Nombre, Precio); });
  const std::int32_t id = ops::InsertedId(db, "No se pudo crear el grupo.");
  dm.AddEIENToGroup(id);
  transaction.Commit();
  return id;
}

void EditarGrupo(TdmKFX& dm, std::int32_t Id, const std::string& Nombre,
                 std::optional<std::int32_t> Precio) {
  ops::CheckName(Nombre, "del grupo");
  CheckPrice(dm, Precio);
  // Every mix of the group is costed by the new price nutrient from now on:
  // a price no mix can hold is refused, as a price typed for it would be.
  std::int32_t old = 0;
  {
    db::Statement q = dm.NewQuery("SELECT Precio FROM Grupos WHERE Id = ?");
    q.Bind(1, Id);
    if (q.Step() && !q.IsNull(0)) old = ops::ColumnId(q, 0);
  }
  CheckGroupPrice(dm, Id, old, Precio.value_or(0), "Cambiar el ítem precio del grupo «" + Nombre + "»");
  ops::UpdateExisting(dm.Db(), "El grupo ya no existe en la base de datos.",
                      "UPDATE Grupos SET Nombre = ?, Precio = ? WHERE Id = ?", Nombre, Precio, Id);
}

void EliminarGrupo(TdmKFX& dm, std::int32_t Id) {
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  dm.EliminaValoresGrupo(Id);
  db.Execute("DELETE FROM Grupos WHERE Id = ?", Id);
  transaction.Commit();
}

std::optional<std::int32_t> GrupoDeFormula(TdmKFX& dm, std::int32_t F) {
  db::Statement q = dm.NewQuery("SELECT IdG FROM Formulas WHERE Id = ?");
  q.Bind(1, F);
  if (!q.Step() || q.IsNull(0)) return std::nullopt;
  return ops::ColumnId(q, 0);
}

void RenombrarFormulaTemporal(TdmKFX& dm, std::int32_t T, const std::string& Nombre) {
  ops::CheckName(Nombre, "de la fórmula");
  ops::UpdateExisting(dm.Db(), "La copia de trabajo de la fórmula no existe.",
                      "UPDATE temp.TF SET Nombre = ? WHERE Id = ?", Nombre, T);
}

}  // namespace vorl
