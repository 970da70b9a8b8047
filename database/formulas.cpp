// Stored formulas: Formulas rows with their restrictions RIns and RNut.
#include "operation_helpers.h"
#include "row_copies.h"
#include "tdm_kfx.h"

namespace vorl {

std::int32_t TdmKFX::NuevaFormula(const std::string& Nombre, std::int32_t Grupo) {
  db::Connection& db = Db();
  ops::CheckNoControlCharacters(Nombre, "El nombre de la fórmula");
  // A refused id undoes the insert.
  db::Transaction transaction(db);
  ops::InsertCounted(db, "Formulas",
                     [&] { db.Execute("INSERT INTO Formulas (Nombre, IdG) VALUES (?, ?)", Nombre, Grupo); });
  const std::int32_t id = ops::InsertedId(db, "No se pudo crear la fórmula.");
  transaction.Commit();
  return id;
}

// Passes no group, where CopiarGrupo passes the new group's id; the message is used when F no
// longer exists, and the transaction undoes a partly made copy.
std::int32_t TdmKFX::CopiarFormula(std::int32_t F) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const std::int32_t copy =
      ops::TFormulaCopier(db).Copy(F, std::nullopt, "La fórmula ya no existe en la base de datos.");
  transaction.Commit();
  return copy;
}

void TdmKFX::EliminaFormula(std::int32_t F) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  // Restrictions go before their Formulas row, so no RIns or RNut row is left under a deleted
  // formula; an F with no rows deletes nothing and raises no error.
  for (const char* sql : {"DELETE FROM RIns WHERE IdF = ?", "DELETE FROM RNut WHERE IdF = ?",
                          "DELETE FROM Formulas WHERE Id = ?"})
    db.Execute(sql, F);
  transaction.Commit();
}

}  // namespace vorl
