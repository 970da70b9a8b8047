// The working copy of an open formula (TEMP tables TF, TRI, TRN): building
// it from a stored formula, editing its restrictions and results, saving it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "helpers.h"
#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

std::int32_t TdmKFX::GeneraFormulaTemporal(std::int32_t F) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  ops::InsertCounted(db, "TF", [&] {
    db.Execute(
        "INSERT INTO temp.TF (Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons, RIdF) "
        "SELECT Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons, Id FROM Formulas "
        "WHERE Id = ?",
        F);
  });
  const std::int32_t T = ops::InsertedId(db, "La fórmula ya no existe en la base de datos.");
  db.Execute(
      "INSERT INTO temp.TRI (IdF, IdI, \"Min\", \"Max\", Resul, Usar) "
      "SELECT ?, IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ?",
      T, F);
  db.Execute(
      "INSERT INTO temp.TRN (IdF, IdN, \"Min\", \"Max\", Resul, Usar) "
      "SELECT ?, IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ?",
      T, F);
  transaction.Commit();
  return T;
}

void TdmKFX::LimpiarState(std::int32_t F) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  db.Execute("UPDATE temp.TRI SET Usar = 1, Resul = 0 WHERE Usar <> 0 AND IdF = ?", F);
  db.Execute("UPDATE temp.TRN SET Usar = 1, Resul = 0 WHERE Usar <> 0 AND IdF = ?", F);
  transaction.Commit();
}

namespace {

// Restrictions of working formula T written under stored formula D; rows of
// ingredients or nutrients deleted meanwhile are left behind. Rows are
// written in place by key (update, insert, delete), never deleted and
// inserted again: columns a newer program added to these tables keep their
// values.
void WriteBackRestrictions(db::Connection& db, std::int32_t D, std::int32_t T) {
  db.Execute(
      "DELETE FROM RIns WHERE IdF = ?1 AND IdI NOT IN "
      "(SELECT IdI FROM temp.TRI WHERE IdF = ?2 AND IdI IN (SELECT Id FROM Ins))",
      D, T);
  db.Execute(
      "INSERT INTO RIns (IdF, IdI, \"Min\", \"Max\", Resul, Usar) "
      "SELECT ?1, IdI, \"Min\", \"Max\", Resul, Usar FROM temp.TRI "
      "WHERE IdF = ?2 AND IdI IN (SELECT Id FROM Ins) "
      "ON CONFLICT (IdF, IdI) DO UPDATE SET \"Min\" = excluded.\"Min\", "
      "\"Max\" = excluded.\"Max\", Resul = excluded.Resul, Usar = excluded.Usar",
      D, T);
  db.Execute(
      "DELETE FROM RNut WHERE IdF = ?1 AND IdN NOT IN "
      "(SELECT IdN FROM temp.TRN WHERE IdF = ?2 AND IdN IN (SELECT Id FROM Nut))",
      D, T);
  db.Execute(
      "INSERT INTO RNut (IdF, IdN, \"Min\", \"Max\", Resul, Usar) "
      "SELECT ?1, IdN, \"Min\", \"Max\", Resul, Usar FROM temp.TRN "
      "WHERE IdF = ?2 AND IdN IN (SELECT Id FROM Nut) "
      "ON CONFLICT (IdF, IdN) DO UPDATE SET \"Min\" = excluded.\"Min\", "
      "\"Max\" = excluded.\"Max\", Resul = excluded.Resul, Usar = excluded.Usar",
      D, T);
}

}  // namespace

void TdmKFX::GuardarFormulaTemporal(std::int32_t T, std::int32_t D) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  {
    db::Statement working = db.Prepare("SELECT 1 FROM temp.TF WHERE Id = ?");
    working.Bind(1, T);
    if (!working.Step()) throw db::DatabaseError("La copia de trabajo de la fórmula no existe.");
  }
  const int updated = db.Execute(
      "UPDATE Formulas SET (Nombre, Fecha, Valor, ValorPrev) = "
      "(SELECT Nombre, Fecha, Valor, ValorPrev FROM temp.TF WHERE Id = ?) WHERE Id = ?",
      T, D);
  if (updated == 0) {
    // Either side is gone (the formula deleted with its group while its
    // window was open): write nothing rather than leave orphan restrictions.
    throw db::DatabaseError(
        "La fórmula ya no existe en la base de datos; no se guardaron los cambios.");
  }
  WriteBackRestrictions(db, D, T);
  transaction.Commit();
}

std::int32_t TdmKFX::GuardarNFormulaTemporal(std::int32_t T) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  {
    db::Statement working = db.Prepare("SELECT IdG FROM temp.TF WHERE Id = ?");
    working.Bind(1, T);
    if (!working.Step()) throw db::DatabaseError("La copia de trabajo de la fórmula no existe.");
    ops::RequireGroup(db, working.ColumnOptInt64(0),
                      "El grupo de la fórmula ya no existe en la base de datos; no se guardó la "
                      "fórmula.");
  }
  ops::InsertCounted(db, "Formulas", [&] {
    db.Execute(
        "INSERT INTO Formulas (Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons) "
        "SELECT Nombre, IdG, Consumo, Fecha, Valor, ValorPrev, UseCons FROM temp.TF WHERE Id = ?",
        T);
  });
  const std::int32_t D = ops::InsertedId(db, "La copia de trabajo de la fórmula no existe.");
  WriteBackRestrictions(db, D, T);
  transaction.Commit();
  return D;
}

void TdmKFX::CopiarFormulaDesde(std::int32_t fd, std::int32_t FH, bool Ins) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  if (Ins) {
    db.Execute("DELETE FROM temp.TRI WHERE IdF = ?", FH);
    db.Execute(
        "INSERT INTO temp.TRI (IdF, IdI, \"Min\", \"Max\", Resul, Usar) "
        "SELECT ?, IdI, \"Min\", \"Max\", Resul, Usar FROM RIns WHERE IdF = ?",
        FH, fd);
  } else {
    db.Execute("DELETE FROM temp.TRN WHERE IdF = ?", FH);
    db.Execute(
        "INSERT INTO temp.TRN (IdF, IdN, \"Min\", \"Max\", Resul, Usar) "
        "SELECT ?, IdN, \"Min\", \"Max\", Resul, Usar FROM RNut WHERE IdF = ?",
        FH, fd);
  }
  transaction.Commit();
}

void TdmKFX::Factorizar(std::int32_t Formula, double Factor) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  struct Limits {
    std::int32_t nut;
    std::optional<Currency> min, max;
    std::string name;
  };
  std::vector<Limits> rows;
  {
    db::Statement read = db.Prepare(
        "SELECT TRN.IdN, TRN.\"Min\", TRN.\"Max\", N.Nombre FROM temp.TRN LEFT JOIN Nut N ON N.Id = TRN.IdN "
        "WHERE TRN.IdF = ?");
    read.Bind(1, Formula);
    while (read.Step()) {
      const std::string name = read.ColumnOptText(3).value_or(std::string());
      // A limit another tool stored as no amount is named, not scaled.
      for (const auto& [column, which] : {std::pair{1, "mínima"}, std::pair{2, "máxima"}})
        if (!read.HoldsAmount(column))
          throw db::StoredAmountError(
              read.NotAnAmountText(column, std::string("La restricción ") + which + " de «" + name + "»") +
              " Escriba de nuevo esa restricción antes de factorizar.");
      rows.push_back({ops::ColumnId(read, 0), read.ColumnOptCurrency(1), read.ColumnOptCurrency(2), name});
    }
  }
  // The largest factor every limit can be multiplied by and still be stored.
  double largest = std::numeric_limits<double>::infinity();
  for (const Limits& row : rows)
    for (const auto& v : {row.min, row.max})
      if (v && v->Raw() != 0)
        largest = std::min(largest, 9223372036854775807.0 / std::fabs(static_cast<double>(v->Raw())) * (1 - 1e-12));
  // Each limit times the factor, rounded as a stored amount; NULL stays NULL.
  // A limit the factor takes out of range is named before anything is written.
  std::vector<std::pair<std::optional<Currency>, std::optional<Currency>>> scaled;
  for (const Limits& row : rows) {
    const auto scale = [&](const std::optional<Currency>& v, const char* which) -> std::optional<Currency> {
      if (!v) return std::nullopt;
      try {
        return ops::ScaleAmount(*v, Factor);
      } catch (const CurrencyError&) {
        throw TFactorRangeError(std::string("Factorizar: el ") + which + " " + TypedAmount(*v) + " de «" + row.name +
                                    "» multiplicado por el factor no cabe en un importe.",
                                largest);
      }
    };
    scaled.emplace_back(scale(row.min, "mínimo"), scale(row.max, "máximo"));
  }
  db::Statement write =
      db.Prepare("UPDATE temp.TRN SET \"Min\" = ?, \"Max\" = ? WHERE IdF = ? AND IdN = ?");
  for (std::size_t i = 0; i < rows.size(); ++i)
    write.BindAll(scaled[i].first, scaled[i].second, Formula, rows[i].nut).Execute();
  transaction.Commit();
}

void TdmKFX::NuevaRI(std::int32_t F, std::int32_t I, Currency Min, Currency Max) {
  if (!newRI)
    newRI = std::make_unique<db::Statement>(NewQuery(
        "INSERT INTO temp.TRI (IdF, IdI, \"Min\", \"Max\", Usar) VALUES (?, ?, ?, ?, 1)"));
  ops::ResetOnExit reset(*newRI);
  newRI->BindAll(F, I, Min, Max).Execute();
}

void TdmKFX::NuevaRN(std::int32_t F, std::int32_t I, Currency Min, Currency Max) {
  if (!newRN)
    newRN = std::make_unique<db::Statement>(NewQuery(
        "INSERT INTO temp.TRN (IdF, IdN, \"Min\", \"Max\", Usar) VALUES (?, ?, ?, ?, 1)"));
  ops::ResetOnExit reset(*newRN);
  // A maximum of 0 beside a minimum means "no maximum".
  std::optional<Currency> max = Max;
  if (Max.IsZero() && Min > Currency()) max.reset();
  newRN->BindAll(F, I, Min, max).Execute();
}

void TdmKFX::EditarRI(std::int32_t F, std::int32_t I, Currency Min, Currency Max) {
  Db().Execute("UPDATE temp.TRI SET \"Min\" = ?, \"Max\" = ? WHERE IdF = ? AND IdI = ?", Min, Max,
               F, I);
}

void TdmKFX::EditarRN(std::int32_t F, std::int32_t I, Currency Min, Currency Max) {
  std::optional<Currency> max = Max;
  if (Max.IsZero()) max.reset();
  Db().Execute("UPDATE temp.TRN SET \"Min\" = ?, \"Max\" = ? WHERE IdF = ? AND IdN = ?", Min, max,
               F, I);
}

void TdmKFX::EliminarRI(std::int32_t F, std::int32_t I) {
  Db().Execute("DELETE FROM temp.TRI WHERE IdF = ? AND IdI = ?", F, I);
}

void TdmKFX::EliminarRN(std::int32_t F, std::int32_t N) {
  Db().Execute("DELETE FROM temp.TRN WHERE IdF = ? AND IdN = ?", F, N);
}

void TdmKFX::SeleccionarRI(std::int32_t F, std::int32_t I) {
  Db().Execute(
      "UPDATE temp.TRI SET Usar = CASE Usar WHEN 0 THEN 1 ELSE 0 END, Resul = 0 "
      "WHERE IdF = ? AND IdI = ?",
      F, I);
}

void TdmKFX::SeleccionarRN(std::int32_t F, std::int32_t N) {
  Db().Execute(
      "UPDATE temp.TRN SET Usar = CASE Usar WHEN 0 THEN 1 ELSE 0 END, Resul = 0 "
      "WHERE IdF = ? AND IdN = ?",
      F, N);
}

void TdmKFX::EditarRISol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol) {
  Db().Execute("UPDATE temp.TRI SET Resul = ?, Usar = ? WHERE IdF = ? AND IdI = ?", Sol, S, F, I);
}

void TdmKFX::EditarRNSol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol) {
  Db().Execute("UPDATE temp.TRN SET Resul = ?, Usar = ? WHERE IdF = ? AND IdN = ?", Sol, S, F, I);
}

void TdmKFX::CargarPrecioNyU(std::int32_t P, std::string& N, std::string& U) {
  // Every solve starts with it: kept prepared.
  TKeptQuery kept(*this, "SELECT Nombre, Unidad FROM Nut WHERE Id = ?");
  db::Statement& st = *kept;
  st.Bind(1, P);
  if (st.Step()) {
    N = st.ColumnText(0);
    U = st.ColumnText(1);
  } else {
    N.clear();
    U.clear();
  }
}

namespace {

// Ids of the working rows with no catalogue row at all (ticked or not).
bool MissingFromCatalogue(TdmKFX& dm, const char* sql, std::int32_t F, std::int32_t G,
                          std::optional<std::vector<std::int32_t>>& V) {
  V.reset();
  db::Statement st = dm.NewQuery(sql);
  st.BindAll(F, G);
  std::vector<std::int32_t> ids;
  while (st.Step()) ids.push_back(ops::ColumnId(st, 0));
  if (!ids.empty()) V = std::move(ids);
  return false;
}

}  // namespace

bool TdmKFX::CheckInsEnGrupo(std::int32_t F, std::int32_t G,
                             std::optional<std::vector<std::int32_t>>& V) {
  return MissingFromCatalogue(*this,
                              "SELECT IdI FROM temp.TRI WHERE IdF = ? "
                              "EXCEPT SELECT IdI FROM EI WHERE IdG = ? ORDER BY 1",
                              F, G, V);
}

bool TdmKFX::CheckNutEnGrupo(std::int32_t F, std::int32_t G,
                             std::optional<std::vector<std::int32_t>>& V) {
  return MissingFromCatalogue(*this,
                              "SELECT IdN FROM temp.TRN WHERE IdF = ? "
                              "EXCEPT SELECT IdN FROM EN WHERE IdG = ? ORDER BY 1",
                              F, G, V);
}

}  // namespace vorl
