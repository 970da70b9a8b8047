#include "row_copies.h"

#include "operation_helpers.h"

namespace vorl::ops {

TFormulaCopier::TFormulaCopier(db::Connection& db)
    : db_(db),
      formula_(db.Prepare(
          "INSERT INTO Formulas (Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons) "
          "SELECT Nombre, COALESCE(?, IdG), Consumo, Fecha, Valor, ValorPrev, UseCons "
          "FROM Formulas WHERE Id = ?")),
      ins_(db.Prepare(
          "INSERT INTO RIns (IdF, IdI, \"Min\", \"Max\", Resul, Usar) "
          "SELECT ?, IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ?")),
      nut_(db.Prepare(
          "INSERT INTO RNut (IdF, IdN, \"Min\", \"Max\", Resul, Usar) "
          "SELECT ?, IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ?")) {}

std::int32_t TFormulaCopier::Copy(std::int32_t F, std::optional<std::int32_t> Grupo,
                                  const char* missing) {
  formula_.BindAll(Grupo, F).Execute();
  const std::int32_t copy = InsertedId(db_, missing);
  ins_.BindAll(copy, F).Execute();
  nut_.BindAll(copy, F).Execute();
  return copy;
}

TMixCopier::TMixCopier(db::Connection& db)
    : db_(db),
      mix_(db.Prepare("INSERT INTO Mezclas (Nombre, IdG, Fecha, Valor) "
                      "SELECT Nombre, COALESCE(?, IdG), Fecha, Valor FROM Mezclas WHERE Id = ?")),
      items_(db.Prepare("INSERT INTO MIns (IdM, IdI, Valor, Perc, Usar, Costo) "
                        "SELECT ?, IdI, Valor, Perc, Usar, Costo FROM MIns WHERE IdM = ?")) {}

std::int32_t TMixCopier::Copy(std::int32_t M, std::optional<std::int32_t> Grupo,
                              const char* missing) {
  mix_.BindAll(Grupo, M).Execute();
  const std::int32_t copy = InsertedId(db_, missing);
  items_.BindAll(copy, M).Execute();
  return copy;
}

}  // namespace vorl::ops
