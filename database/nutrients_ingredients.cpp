// Nutrients, ingredients and the content matrix Vals.
#include "catalogue_names.h"
#include "catalogue_rows.h"
#include "mix_limits.h"
#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

void TdmKFX::AddValor(std::int32_t I, std::int32_t N, Currency Valor, const std::string& Doing) {
  // A price no mix of the ingredient can cost is refused before writing.
  CheckPriceInMixes(*this, I, N, Valor, Doing);
  Db().Execute("INSERT INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)", I, N, Valor);
}

void TdmKFX::CambiarValor(std::int32_t I, std::int32_t N, Currency Valor, const std::string& Doing) {
  CheckPriceInMixes(*this, I, N, Valor, Doing);
  Db().Execute("UPDATE Vals SET Valor = ? WHERE IdI = ? AND IdN = ?", Valor, I, N);
}

void TdmKFX::AddorChgValor(std::int32_t I, std::int32_t N, Currency Valor, const std::string& Doing) {
  db::Transaction transaction(Db());
  bool exists;
  {
    db::Statement get = NewQuery("SELECT Valor FROM Vals WHERE IdI = ? AND IdN = ?");
    get.BindAll(I, N);
    exists = get.Step();
  }
  if (exists)
    CambiarValor(I, N, Valor, Doing);
  else
    AddValor(I, N, Valor, Doing);
  transaction.Commit();
}

void TdmKFX::DelValor(std::int32_t I, std::int32_t N) {
  Db().Execute("DELETE FROM Vals WHERE IdI = ? AND IdN = ?", I, N);
}

Currency TdmKFX::GetValor(std::int32_t I, std::int32_t N) {
  // Kept: a calculation looks values up once per row it computes.
  TKeptQuery get(*this, "SELECT Valor FROM Vals WHERE IdI = ? AND IdN = ?");
  get->BindAll(I, N);
  if (!get->Step()) return Currency();
  if (!get->HoldsAmount(0)) {
    // Named, not taken at another scale: the calculation stops here.
    const TValueNames names = NombresDeValor(*this, I, N);
    throw db::StoredAmountError(
        get->NotAnAmountText(0, "El valor de «" + names.Nutriente + "» en «" + names.Insumo + "»") +
        " Escriba de nuevo ese valor en la ventana de insumos.");
  }
  return get->ColumnOptCurrency(0).value_or(Currency());
}

namespace {

// A name look-up on a statement kept between calls.
std::int32_t FindIdByName(TdmKFX& dm, std::unique_ptr<db::Statement>& kept, const char* sql,
                          const std::string& name) {
  if (!kept) kept = std::make_unique<db::Statement>(dm.NewQuery(sql));
  ops::ResetOnExit reset(*kept);
  kept->Bind(1, name);
  return kept->Step() ? ops::ColumnId(*kept, 0) : 0;
}

// A free name for a copy of item `Id` (empty when the item is gone: the copy
// then inserts no row and is refused).
std::string CopyName(TdmKFX& dm, ops::TCatalogue Catalogue, std::int32_t Id) {
  db::Statement read = dm.NewQuery(Catalogue == ops::TCatalogue::Ingredients ? "SELECT Nombre FROM Ins WHERE Id = ?"
                                                                             : "SELECT Nombre FROM Nut WHERE Id = ?");
  read.Bind(1, Id);
  if (!read.Step()) return {};
  const std::string name = ops::FreeCopyName(dm.Db(), Catalogue, read.ColumnText(0));
  ops::CheckNoControlCharacters(name, Catalogue == ops::TCatalogue::Ingredients
                                          ? "El nombre del insumo que se copia"
                                          : "El nombre del nutriente que se copia");
  return name;
}

}  // namespace

std::int32_t TdmKFX::GetIdInsumo(const std::string& S) {
  return FindIdByName(*this, findIns, "SELECT Id FROM Ins WHERE Nombre = ? ORDER BY Id LIMIT 1", S);
}

std::int32_t TdmKFX::GetIdNutriente(const std::string& S) {
  return FindIdByName(*this, findNut, "SELECT Id FROM Nut WHERE Nombre = ? ORDER BY Id LIMIT 1", S);
}

std::int32_t TdmKFX::NuevoNutriente(const std::string& Nombre, const std::string& Unidad,
                                    std::int32_t Tipo) {
  db::Connection& db = Db();
  ops::CheckName(Nombre, "del nutriente");
  ops::CheckNoControlCharacters(Unidad, "La unidad");
  // The check inside the write: a refusal leaves no trace of it.
  db::Transaction transaction(db);
  ops::CheckNameFree(db, ops::TCatalogue::Nutrients, Nombre);
  ops::InsertCounted(db, "Nut", [&] {
    db.Execute("INSERT INTO Nut (Nombre, Unidad, IdT) VALUES (?, ?, ?)", Nombre, Unidad, Tipo);
  });
  std::int32_t id = ops::InsertedId(db, "No se pudo crear el nutriente.");
  // Prices and dry matter are listed in no group.
  if (Tipo == 0) AddEN(id);
  transaction.Commit();
  return id;
}

std::int32_t TdmKFX::NuevoInsumo(const std::string& Nombre) {
  db::Connection& db = Db();
  ops::CheckName(Nombre, "del insumo");
  db::Transaction transaction(db);
  ops::CheckNameFree(db, ops::TCatalogue::Ingredients, Nombre);
  ops::InsertCounted(db, "Ins", [&] { db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", Nombre); });
  std::int32_t id = ops::InsertedId(db, "No se pudo crear el insumo.");
  AddEI(id);
  transaction.Commit();
  return id;
}

std::int32_t TdmKFX::CopiarInsumo(std::int32_t Ins) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const std::string name = CopyName(*this, ops::TCatalogue::Ingredients, Ins);
  ops::InsertCounted(db, "Ins", [&] {
    db.Execute("INSERT INTO Ins (Nombre, Red, IdT) SELECT ?, Red, IdT FROM Ins WHERE Id = ?", name, Ins);
  });
  std::int32_t copy = ops::InsertedId(db, "El insumo ya no existe en la base de datos.");
  db.Execute("INSERT INTO Vals (IdI, IdN, Valor) SELECT ?, IdN, Valor FROM Vals WHERE IdI = ?",
             copy, Ins);
  AddEI(copy);
  transaction.Commit();
  return copy;
}

std::int32_t TdmKFX::CopiarNutriente(std::int32_t Nut) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const std::string name = CopyName(*this, ops::TCatalogue::Nutrients, Nut);
  ops::InsertCounted(db, "Nut", [&] {
    db.Execute("INSERT INTO Nut (Nombre, Unidad, IdT) SELECT ?, Unidad, IdT FROM Nut WHERE Id = ?", name, Nut);
  });
  std::int32_t copy = ops::InsertedId(db, "El nutriente ya no existe en la base de datos.");
  db.Execute("INSERT INTO Vals (IdI, IdN, Valor) SELECT IdI, ?, Valor FROM Vals WHERE IdN = ?",
             copy, Nut);
  // A copy joins every group whatever its type.
  AddEN(copy);
  transaction.Commit();
  return copy;
}

void TdmKFX::EliminaValoresInsumo(std::int32_t Ins) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  // Working rows of open formula windows stay; saving them skips the
  // ingredient once it is gone.
  for (const char* sql : {"DELETE FROM Vals WHERE IdI = ?", "DELETE FROM EI WHERE IdI = ?",
                          "DELETE FROM RIns WHERE IdI = ?", "DELETE FROM MIns WHERE IdI = ?"})
    db.Execute(sql, Ins);
  transaction.Commit();
}

void TdmKFX::EliminaValoresNutriente(std::int32_t Nut) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  for (const char* sql : {"DELETE FROM Vals WHERE IdN = ?", "DELETE FROM EN WHERE IdN = ?",
                          "DELETE FROM RNut WHERE IdN = ?"})
    db.Execute(sql, Nut);
  transaction.Commit();
}

}  // namespace vorl
