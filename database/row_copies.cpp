/*
 * Copies a stored formula or mix row, with its child rows, through INSERT ... SELECT statements
 * that each copier prepares once and reuses for every copy. Copy picks a free name only when no
 * target group is given. It then inserts the parent row through InsertCounted, takes the new row's
 * id from InsertedId, and copies the child rows under that id. The children must come after the
 * parent because they need its id. NameBeside reads the source's name and group and passes every
 * name in that group to FirstFreeNameAmong.
 */
#include "row_copies.h"

#include <string_view>

#include "catalogue_names.h"
#include "name_limits.h"
#include "operation_helpers.h"

namespace vorl::ops {

namespace {

// The free name of a copy of row `Id` of `table` ("Formulas" or "Mezclas")
// beside it in its group; nothing when the row is gone (the copy then
// inserts no row and is refused). `what` names the copied name in a refusal.
std::optional<std::string> NameBeside(db::Connection& db, std::string_view table, const kfx::TNameLimit& limit,
                                      std::int32_t Id, const char* what) {
  // The table name comes only from the callers below, never from a file.
  const std::string from = " FROM " + std::string(table);
  // A missing row yields no name, so the parent INSERT ... SELECT below matches nothing and
  // inserts no row.
  db::Statement read = db.Prepare("SELECT Nombre, IdG" + from + " WHERE Id = ?");
  read.Bind(1, Id);
  if (!read.Step()) return std::nullopt;
  const std::string source = read.ColumnText(0);
  const std::optional<std::int64_t> group = read.ColumnOptInt64(1);
  // IS rather than = so that a source with a NULL group is compared with the other rows whose
  // group is NULL; with = it would be compared with none.
  db::Statement names = db.Prepare("SELECT Nombre" + from + " WHERE IdG IS ?");
  names.Bind(1, group);
  // The source name and the " copia" suffix give names such as "Inicio copia" or "Inicio copia 2",
  // kept within the limit's MaxLength.
  const std::string name = FirstFreeNameAmong(names, static_cast<std::size_t>(limit.MaxLength), source, " copia");
  CheckNoControlCharacters(name, what);
  return name;
}

}  // namespace

TFormulaCopier::TFormulaCopier(db::Connection& db)
    : db_(db),
      formula_(db.Prepare(
          "INSERT INTO Formulas (Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons) "
          "SELECT COALESCE(?, Nombre), COALESCE(?, IdG), Consumo, Fecha, Valor, ValorPrev, UseCons "
          "FROM Formulas WHERE Id = ?")),
      ins_(db.Prepare(
          "INSERT INTO RIns (IdF, IdI, \"Min\", \"Max\", Resul, Usar) "
          "SELECT ?, IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ?")),
      nut_(db.Prepare(
          "INSERT INTO RNut (IdF, IdN, \"Min\", \"Max\", Resul, Usar) "
          "SELECT ?, IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ?")) {}

std::int32_t TFormulaCopier::Copy(std::int32_t F, std::optional<std::int32_t> Grupo,
                                  const char* missing) {
  std::optional<std::string> name;
  // A name is chosen only for a copy into the same group. When Grupo is given, name stays empty
  // and COALESCE keeps the source's Nombre, while Grupo replaces IdG. Without a group it is the
  // reverse.
  if (!Grupo) name = NameBeside(db_, "Formulas", kfx::kFormulaName, F, "El nombre de la fórmula que se copia");
  InsertCounted(db_, "Formulas", [&] { formula_.BindAll(name, Grupo, F).Execute(); });
  // The copy's id, with `missing` as the refusal text. It must be read before the child inserts,
  // which are bound to it.
  const std::int32_t copy = InsertedId(db_, missing);
  // Restriction rows of both kinds are copied with IdF switched to the copy. All the other columns
  // are carried over as they stand.
  ins_.BindAll(copy, F).Execute();
  nut_.BindAll(copy, F).Execute();
  return copy;
}

TMixCopier::TMixCopier(db::Connection& db)
    : db_(db),
      mix_(db.Prepare("INSERT INTO Mezclas (Nombre, IdG, Fecha, Valor) "
                      "SELECT COALESCE(?, Nombre), COALESCE(?, IdG), Fecha, Valor FROM Mezclas WHERE Id = ?")),
      items_(db.Prepare("INSERT INTO MIns (IdM, IdI, Valor, Perc, Usar, Costo) "
                        "SELECT ?, IdI, Valor, Perc, Usar, Costo FROM MIns WHERE IdM = ?")) {}

std::int32_t TMixCopier::Copy(std::int32_t M, std::optional<std::int32_t> Grupo,
                              const char* missing) {
  std::optional<std::string> name;
  // Same order as TFormulaCopier::Copy: name, parent insert, id, then child rows. Red is not in
  // the MIns column list, so it is not carried over.
  if (!Grupo) name = NameBeside(db_, "Mezclas", kfx::kMixName, M, "El nombre de la mezcla que se copia");
  InsertCounted(db_, "Mezclas", [&] { mix_.BindAll(name, Grupo, M).Execute(); });
  const std::int32_t copy = InsertedId(db_, missing);
  items_.BindAll(copy, M).Execute();
  return copy;
}

}  // namespace vorl::ops
