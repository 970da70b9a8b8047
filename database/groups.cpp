// Groups and their ingredient (EI) and nutrient (EN) catalogues.
#include <string>
#include <vector>

#include "catalogue_names.h"
#include "name_limits.h"
#include "operation_helpers.h"
#include "row_copies.h"
#include "tdm_kfx.h"

namespace vorl {

void TdmKFX::AddEI(std::int32_t Ins) {
  Db().Execute("INSERT INTO EI (IdG, IdI, Used) SELECT Id, ?, 1 FROM Grupos", Ins);
}

void TdmKFX::AddEN(std::int32_t Nut) {
  Db().Execute("INSERT INTO EN (IdG, IdN, Used) SELECT Id, ?, 1 FROM Grupos", Nut);
}

void TdmKFX::AddEIENToGroup(std::int32_t Gr) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  db.Execute("INSERT INTO EI (IdG, IdI, Used) SELECT ?, Id, 1 FROM Ins", Gr);
  db.Execute("INSERT INTO EN (IdG, IdN, Used) SELECT ?, Id, 1 FROM Nut", Gr);
  transaction.Commit();
}

// A NULL tick counts as unticked and becomes ticked on the first toggle.
void TdmKFX::CambiarEI(std::int32_t Grupo, std::int32_t Ins) {
  Db().Execute(
      "UPDATE EI SET Used = CASE WHEN Used IS NULL THEN 1 WHEN Used THEN 0 ELSE 1 END "
      "WHERE IdG = ? AND IdI = ?",
      Grupo, Ins);
}

void TdmKFX::CambiarEN(std::int32_t Grupo, std::int32_t Ins) {
  Db().Execute(
      "UPDATE EN SET Used = CASE WHEN Used IS NULL THEN 1 WHEN Used THEN 0 ELSE 1 END "
      "WHERE IdG = ? AND IdN = ?",
      Grupo, Ins);
}

void TdmKFX::SelectAllGroupIns(std::int32_t G, bool Valor) {
  Db().Execute("UPDATE EI SET Used = ? WHERE IdG = ?", Valor, G);
}

void TdmKFX::SelectAllGroupNut(std::int32_t G, bool Valor) {
  Db().Execute("UPDATE EN SET Used = ? WHERE IdG = ?", Valor, G);
}

void TdmKFX::CambiarGrupo(std::int32_t Codigo, std::int32_t Grupo, std::int32_t Tabla) {
  // The table name comes only from this fixed pair, never from the caller.
  static constexpr const char* kMoves[] = {"UPDATE Formulas SET IdG = ? WHERE Id = ?",
                                           "UPDATE Mezclas SET IdG = ? WHERE Id = ?"};
  if (Tabla != 1 && Tabla != 2)
    throw db::DatabaseError("Código de tabla no válido: " + std::to_string(Tabla) + ".");
  Db().Execute(kMoves[Tabla - 1], Grupo, Codigo);
}

std::int32_t TdmKFX::CopiarGrupo(std::int32_t Grupo) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  // The copy takes a name that reads like no other group's ("Pollos copia",
  // "Pollos copia 2", ...): two groups of one name could not be told apart
  // in any list. Its formulas and mixes keep theirs, in a group of their own.
  std::string name;
  {
    db::Statement read = db.Prepare("SELECT Nombre FROM Grupos WHERE Id = ?");
    read.Bind(1, Grupo);
    if (read.Step()) {
      db::Statement names = db.Prepare("SELECT Nombre FROM Grupos");
      name = ops::FirstFreeNameAmong(names, static_cast<std::size_t>(kfx::kGroupName.MaxLength), read.ColumnText(0),
                                     " copia");
      ops::CheckNoControlCharacters(name, "El nombre del grupo que se copia");
    }
  }
  ops::InsertCounted(db, "Grupos", [&] {
    db.Execute("INSERT INTO Grupos (Nombre, Precio) SELECT ?, Precio FROM Grupos WHERE Id = ?", name, Grupo);
  });
  const std::int32_t copy = ops::InsertedId(db, "El grupo ya no existe en la base de datos.");

  // The catalogues with their ticks.
  db.Execute("INSERT INTO EI (IdG, IdI, Used) SELECT ?, IdI, Used FROM EI WHERE IdG = ?", copy,
             Grupo);
  db.Execute("INSERT INTO EN (IdG, IdN, Used) SELECT ?, IdN, Used FROM EN WHERE IdG = ?", copy,
             Grupo);

  // Each formula under the copy, its restrictions under the formula's copy:
  // every child takes the id its own parent insert just produced.
  {
    ops::TFormulaCopier formulas(db);
    for (std::int32_t old : ops::IdsOf(db, "SELECT Id FROM Formulas WHERE IdG = ? ORDER BY Id", Grupo))
      formulas.Copy(old, copy, "No se pudo copiar la fórmula.");
  }

  // Each mix with its ingredient rows.
  {
    ops::TMixCopier mixes(db);
    for (std::int32_t old : ops::IdsOf(db, "SELECT Id FROM Mezclas WHERE IdG = ? ORDER BY Id", Grupo))
      mixes.Copy(old, copy, "No se pudo copiar la mezcla.");
  }
  transaction.Commit();
  return copy;
}

void TdmKFX::EliminaValoresGrupo(std::int32_t Gr) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  // The Grupos row itself stays: the groups window deletes it.
  for (const char* sql :
       {"DELETE FROM RIns WHERE IdF IN (SELECT Id FROM Formulas WHERE IdG = ?)",
        "DELETE FROM RNut WHERE IdF IN (SELECT Id FROM Formulas WHERE IdG = ?)",
        "DELETE FROM Formulas WHERE IdG = ?",
        "DELETE FROM MIns WHERE IdM IN (SELECT Id FROM Mezclas WHERE IdG = ?)",
        "DELETE FROM Mezclas WHERE IdG = ?", "DELETE FROM EI WHERE IdG = ?",
        "DELETE FROM EN WHERE IdG = ?"})
    db.Execute(sql, Gr);
  transaction.Commit();
}

}  // namespace vorl
