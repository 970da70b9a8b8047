// Mixes: Mezclas rows with their ingredient rows MIns, and the mix content
// table DET. Costs and amounts computed from stored amounts are exact
// fixed-point products, rounded to four decimals with halves to even.
#include <vector>

#include "catalogue_names.h"
#include "mix_limits.h"
#include "name_limits.h"
#include "operation_helpers.h"
#include "row_copies.h"
#include "tdm_kfx.h"
#include "tdm_wuq.h"

namespace vorl {

std::int32_t TdmKFX::NuevaMezcla(const std::string& Nombre, std::int32_t Grupo) {
  db::Connection& db = Db();
  ops::CheckNoControlCharacters(Nombre, "El nombre de la mezcla");
  // A refused id undoes the insert.
  db::Transaction transaction(db);
  ops::InsertCounted(db, "Mezclas",
                     [&] { db.Execute("INSERT INTO Mezclas (Nombre, IdG) VALUES (?, ?)", Nombre, Grupo); });
  const std::int32_t id = ops::InsertedId(db, "No se pudo crear la mezcla.");
  transaction.Commit();
  return id;
}

std::int32_t TdmWuq::CrearMezcla(std::int32_t F, std::int32_t G, std::int32_t /*Px*/,
                                 const std::string& N) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  ops::RequireGroup(db, G, "El grupo ya no existe en la base de datos; no se creó la mezcla.");
  // Named like the formula, cut to a mix name's length, then numbered ("Inicio
  // 2", ...) until it reads like no other mix of the group: each mix made
  // from one formula can be told apart in every list.
  db::Statement names = db.Prepare("SELECT Nombre FROM Mezclas WHERE IdG = ?");
  names.Bind(1, G);
  const std::string name = ops::FirstFreeNameAmong(names, static_cast<std::size_t>(kfx::kMixName.MaxLength), N, "");
  const std::int32_t mix = NuevaMezcla(name, G);
  db.Execute(
      "INSERT INTO MIns (IdM, IdI, Valor, Perc) "
      "SELECT ?, IdI, Resul, Resul FROM temp.TRI WHERE IdF = ? AND Resul > 0",
      mix, F);
  transaction.Commit();
  return mix;
}

namespace {

// Quantity times price; no price (or no quantity) gives no cost.
std::optional<Currency> Cost(const std::optional<Currency>& valor,
                             const std::optional<Currency>& price) {
  if (!valor || !price) return std::nullopt;
  return *valor * *price;
}

// The price nutrient of mix M's group (0 when it has none).
std::int32_t MixPriceNutrient(TdmKFX& dm, std::int32_t M) {
  TKeptQuery read(dm, "SELECT G.Precio FROM Mezclas Z JOIN Grupos G ON G.Id = Z.IdG WHERE Z.Id = ?");
  read->Bind(1, M);
  if (!read->Step() || read->IsNull(0)) return 0;
  return ops::ColumnId(*read, 0);
}

}  // namespace

void TdmKFX::NuevaMI(std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor, const std::string& Doing) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  CheckMixQuantity(*this, M, I, Px, Valor, Doing);
  std::optional<Currency> price;
  {
    db::Statement get = db.Prepare("SELECT Valor FROM Vals WHERE IdI = ? AND IdN = ?");
    get.BindAll(I, Px);
    // A price that is no amount gives no cost; the window names it.
    if (get.Step()) price = ops::AmountOrNothing(get, 0);
  }
  db.Execute("INSERT INTO MIns (IdM, IdI, Valor, Costo, Usar) VALUES (?, ?, ?, ?, 1)", M, I, Valor,
             Cost(Valor, price));
  transaction.Commit();
}

void TdmKFX::EditarMI(std::int32_t M, std::int32_t I, Currency Valor, Currency Px, const std::string& Doing) {
  // The item costed at the price given, the others at their own.
  std::vector<TMixItem> items = LeerItemsMezcla(*this, M, MixPriceNutrient(*this, M));
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].IdI != I) continue;
    items[k].Precio = Px;
    CheckMixQuantity(std::move(items), k, Valor, Doing);
    break;
  }
  Db().Execute("UPDATE MIns SET Valor = ?, Costo = ? WHERE IdM = ? AND IdI = ?", Valor, Valor * Px,
               M, I);
}

void TdmKFX::EliminarMI(std::int32_t M, std::int32_t I) {
  Db().Execute("DELETE FROM MIns WHERE IdM = ? AND IdI = ?", M, I);
}

void TdmKFX::SeleccionarMI(std::int32_t F, std::int32_t I) {
  // Ticking an item adds its quantity and cost to the totals.
  const std::vector<TMixItem> items = LeerItemsMezcla(*this, F, MixPriceNutrient(*this, F));
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].IdI == I && !items[k].Usar) CheckMixTick(items, k, "Usar el insumo");
  Db().Execute("UPDATE MIns SET Usar = CASE WHEN Usar THEN 0 ELSE 1 END WHERE IdM = ? AND IdI = ?",
               F, I);
}

void TdmKFX::CalculaCostoMezcla(std::int32_t M, std::int32_t N) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  struct Item {
    std::int32_t ins;
    std::optional<Currency> valor, price;
  };
  std::vector<Item> items;
  {
    // Every row, used or not; a missing price row gives no cost.
    db::Statement read = db.Prepare(
        "SELECT MIns.IdI, MIns.Valor, "
        "(SELECT COALESCE(V.Valor, 0) FROM Vals V WHERE V.IdI = MIns.IdI AND V.IdN = ?) "
        "FROM MIns WHERE MIns.IdM = ?");
    read.BindAll(N, M);
    while (read.Step())
      items.push_back({ops::ColumnId(read, 0), ops::AmountOrNothing(read, 1), ops::AmountOrNothing(read, 2)});
  }
  // A cost no amount holds, or of a quantity or price that is no amount, is
  // left empty (the window names the item); the mix still opens.
  db::Statement write = db.Prepare("UPDATE MIns SET Costo = ? WHERE IdM = ? AND IdI = ?");
  for (const Item& item : items) {
    std::optional<Currency> cost;
    if (item.valor && item.price) cost = mixmath::Product(*item.valor, *item.price);
    write.BindAll(cost, M, item.ins).Execute();
  }
  transaction.Commit();
}

Currency TdmKFX::CalculaCNMezcla(std::int32_t M, std::int32_t N) {
  // Driven from the mix's items (the CROSS JOIN keeps that order): each
  // item's value is one look-up by key, whatever the catalogue's size.
  TKeptQuery read(*this,
                  "SELECT V.Valor, MI.Perc FROM MIns MI CROSS JOIN Vals V ON V.IdI = MI.IdI AND V.IdN = ? "
                  "WHERE MI.IdM = ? AND MI.Usar = 1 AND MI.Valor <> 0");
  read->BindAll(N, M);
  // Sum of value x share over the used rows, divided by 100, rounded once;
  // a row without a quantity adds nothing, whatever share it keeps.
  ops::ProductSum sum;
  while (read->Step()) {
    if (read->IsNull(0) || read->IsNull(1)) continue;
    sum.Add(read->ColumnCurrency(0), read->ColumnCurrency(1));
  }
  return sum.DividedBy(100);
}

void TdmKFX::EnsureMixContentTable() {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  db.Exec(
      "CREATE TEMP TABLE IF NOT EXISTS DET (IdM INTEGER, IdN INTEGER, "
      "Nombre TEXT CHECK (length(Nombre) <= 35), Unidad TEXT CHECK (length(Unidad) <= 15), "
      "Valor INTEGER)");
  db.Exec("CREATE INDEX IF NOT EXISTS temp.DET_detIndex1 ON DET (IdM, IdN)");
  transaction.Commit();
}

void TdmKFX::AddNutsATabla(std::int32_t M, std::int32_t G) {
  EnsureMixContentTable();
  db::Connection& db = Db();
  db::Transaction transaction(db);
  db.Execute("INSERT INTO temp.DET (IdM, IdN) SELECT ?, IdN FROM EN WHERE IdG = ? AND Used = 1", M,
             G);
  db.Execute(
      "UPDATE temp.DET SET (Nombre, Unidad) = "
      "(SELECT N.Nombre, N.Unidad FROM Nut N WHERE N.Id = DET.IdN) WHERE IdM = ?",
      M);
  transaction.Commit();
}

void TdmKFX::LlevarATotal(std::int32_t M, Currency Total) {
  {
    const std::vector<TMixItem> items = LeerItemsMezcla(*this, M, MixPriceNutrient(*this, M));
    // Shares of a total of 0 are an earlier total's.
    CheckMixHasQuantities(items);
    std::vector<std::optional<Currency>> perc;
    TKeptQuery read(*this, "SELECT Perc, Valor, (SELECT Nombre FROM Ins WHERE Id = IdI), Usar = 1 FROM MIns "
                           "WHERE IdM = ? ORDER BY IdI");
    read->Bind(1, M);
    while (read->Step()) {
      // A used item with a quantity but no share (the sum could not be
      // computed) would lose its quantity: the mix is corrected first.
      const bool used = read->ColumnInt(3) != 0;
      if (used && (!read->HoldsAmount(0) || !read->HoldsAmount(1) || (read->IsNull(0) && !read->IsNull(1) && read->ColumnInt64(1) != 0)))
        throw TMixRangeError("Llevar a un nuevo total: el porcentaje de «" + read->ColumnText(2) +
                             "» no se pudo calcular. Corrija antes la mezcla (el aviso en rojo de la ventana dice "
                             "qué) y vuelva a intentarlo.");
      perc.push_back(ops::AmountOrNothing(*read, 0));
    }
    CheckMixTotal(items, perc, Total, "Llevar a un nuevo total");
    CheckMixTotalKeepsItems(items, perc, Total, "Llevar a un nuevo total");
  }
  // Each used row's share of the new total: Perc x (Total / 100).
  ops::RewriteUsedMixItems(Db(), M, "Perc", "Valor",
                           [&](Currency perc) { return mixmath::ScaledQuantity(perc, Total); });
}

std::int32_t TdmKFX::CopiarMezcla(std::int32_t M) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  const std::int32_t copy =
      ops::TMixCopier(db).Copy(M, std::nullopt, "La mezcla ya no existe en la base de datos.");
  transaction.Commit();
  return copy;
}

void TdmKFX::EliminaMezcla(std::int32_t M) {
  db::Connection& db = Db();
  db::Transaction transaction(db);
  db.Execute("DELETE FROM MIns WHERE IdM = ?", M);
  db.Execute("DELETE FROM Mezclas WHERE Id = ?", M);
  transaction.Commit();
}

}  // namespace vorl
