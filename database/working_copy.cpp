// The working copy of an open formula (TEMP tables TF, TRI, TRN): building
// it from a stored formula, editing its restrictions and results, saving it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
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
  // The cost stays: until a solve writes results, they are not the cost's.
  db.Execute("UPDATE temp.TF SET ConResul = 0 WHERE Id = ?", F);
  transaction.Commit();
}

namespace {

// What a save needs of working formula T: whether its results are those of
// its cost, the stored formula it was copied from, and its group.
struct TWorkingState {
  bool withResults = true;
  std::int32_t from = 0;
  std::optional<std::int64_t> group;
};

TWorkingState WorkingState(db::Connection& db, std::int32_t T) {
  db::Statement working = db.Prepare("SELECT ConResul, RIdF, IdG FROM temp.TF WHERE Id = ?");
  working.Bind(1, T);
  if (!working.Step()) throw db::DatabaseError("La copia de trabajo de la fórmula no existe.");
  return {working.ColumnInt64(0) != 0, ops::ColumnId(working, 1),
          working.ColumnOptInt64(2)};
}

// The cost columns a save stores: the copy's when its results are those of
// its cost; otherwise those of the formula it came from (as stored now, or
// none when it is gone), which go with the results kept from it.
constexpr const char* kSavedCost =
    "CASE WHEN W.ConResul <> 0 THEN W.Fecha WHEN S.Id IS NULL THEN NULL ELSE S.Fecha END, "
    "CASE WHEN W.ConResul <> 0 THEN W.Valor WHEN S.Id IS NULL THEN 0 ELSE S.Valor END, "
    "CASE WHEN W.ConResul <> 0 THEN W.ValorPrev WHEN S.Id IS NULL THEN 0 ELSE S.ValorPrev END "
    "FROM temp.TF W LEFT JOIN Formulas S ON S.Id = W.RIdF WHERE W.Id = ?";

// Restrictions of working formula T written under stored formula D; rows of
// ingredients or nutrients deleted meanwhile are left behind. Rows are
// written in place by key (update, insert, delete), never deleted and
// inserted again: columns a newer program added to these tables keep their
// values. A copy without results of its cost keeps the results and states
// of the formula it came from; a row used only in the copy is "not solved".
void WriteBackRestrictions(db::Connection& db, std::int32_t D, std::int32_t T, const TWorkingState& state) {
  const std::int32_t keptFrom = state.withResults ? 0 : state.from;
  for (const auto& [stored, working, key, items] :
       {std::tuple{"RIns", "TRI", "IdI", "Ins"}, std::tuple{"RNut", "TRN", "IdN", "Nut"}}) {
    const std::string s = stored, w = working, k = key, i = items;
    db.Execute("DELETE FROM " + s + " WHERE IdF = ?1 AND " + k + " NOT IN (SELECT " + k + " FROM temp." + w +
                   " WHERE IdF = ?2 AND " + k + " IN (SELECT Id FROM " + i + "))",
               D, T);
    db.Execute("INSERT INTO " + s + " (IdF, " + k + ", \"Min\", \"Max\", Resul, Usar) "
               "SELECT ?1, W." + k + ", W.\"Min\", W.\"Max\", "
               "CASE WHEN ?3 OR W.Usar = 0 THEN W.Resul WHEN K.Usar <> 0 THEN K.Resul ELSE 0 END, "
               "CASE WHEN ?3 OR W.Usar = 0 THEN W.Usar WHEN K.Usar <> 0 THEN K.Usar ELSE 1 END "
               "FROM temp." + w + " W LEFT JOIN " + s + " K ON K.IdF = ?4 AND K." + k + " = W." + k +
               " WHERE W.IdF = ?2 AND W." + k + " IN (SELECT Id FROM " + i + ") "
               "ON CONFLICT (IdF, " + k + ") DO UPDATE SET \"Min\" = excluded.\"Min\", "
               "\"Max\" = excluded.\"Max\", Resul = excluded.Resul, Usar = excluded.Usar",
               D, T, state.withResults ? 1 : 0, keptFrom);
  }
}

}  // namespace

void TdmKFX::GuardarFormulaTemporal(std::int32_t T, std::int32_t D) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const TWorkingState state = WorkingState(db, T);
  const int updated = db.Execute(
      std::string("UPDATE Formulas SET (Nombre, Fecha, Valor, ValorPrev) = (SELECT W.Nombre, ") + kSavedCost +
          ") WHERE Id = ?",
      T, D);
  if (updated == 0) {
    // Either side is gone (the formula deleted with its group while its
    // window was open): write nothing rather than leave orphan restrictions.
    throw db::DatabaseError(
        "La fórmula ya no existe en la base de datos; no se guardaron los cambios.");
  }
  WriteBackRestrictions(db, D, T, state);
  transaction.Commit();
}

std::int32_t TdmKFX::GuardarNFormulaTemporal(std::int32_t T) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const TWorkingState state = WorkingState(db, T);
  ops::RequireGroup(db, state.group,
                    "El grupo de la fórmula ya no existe en la base de datos; no se guardó la fórmula.");
  ops::InsertCounted(db, "Formulas", [&] {
    db.Execute(std::string("INSERT INTO Formulas (Nombre, IdG, Consumo, UseCons, Fecha, Valor, ValorPrev) "
                           "SELECT W.Nombre, W.IdG, W.Consumo, W.UseCons, ") +
                   kSavedCost,
               T);
  });
  const std::int32_t D = ops::InsertedId(db, "La copia de trabajo de la fórmula no existe.");
  WriteBackRestrictions(db, D, T, state);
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

// A solve's result of one row: the copy holds the results of its cost again.
void TdmKFX::EditarRISol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol) {
  db::Transaction transaction(Db());
  Db().Execute("UPDATE temp.TRI SET Resul = ?, Usar = ? WHERE IdF = ? AND IdI = ?", Sol, S, F, I);
  Db().Execute("UPDATE temp.TF SET ConResul = 1 WHERE Id = ?", F);
  transaction.Commit();
}

void TdmKFX::EditarRNSol(std::int32_t F, std::int32_t I, std::int32_t S, Currency Sol) {
  db::Transaction transaction(Db());
  Db().Execute("UPDATE temp.TRN SET Resul = ?, Usar = ? WHERE IdF = ? AND IdN = ?", Sol, S, F, I);
  Db().Execute("UPDATE temp.TF SET ConResul = 1 WHERE Id = ?", F);
  transaction.Commit();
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
