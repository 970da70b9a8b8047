#include "mix_window_rows.h"

#include <algorithm>

#include <sqlite3.h>

#include "database_error.h"
#include "helpers.h"
#include "mix_limits.h"
#include "operation_helpers.h"
#include "sql_functions.h"
#include "stored_date.h"
#include "tdm_kfx.h"

namespace vorl {

namespace {

const char* const kMixMissing = "La mezcla ya no existe en la base de datos.";

using Wide = __int128;

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

// One content of the mix: a ticked nutrient and its sum over the used items.
struct TContent {
  std::int32_t nut;
  std::string name;
  ops::ProductSum sum;  // value x share
  bool overflow = false;
  std::optional<std::int32_t> notAmountIn;  // an item whose value of it is no amount
};

// Receives (IdN, Valor) for every value of one used item after another and
// adds value x share to its content. An item's values come in nutrient
// order, as the contents are kept: each is found where the one before it
// was left, without a look-up per value.
class TContentSink : public db::TRowSink {
public:
  explicit TContentSink(std::vector<TContent>& contents) : contents_(contents) {}

  void StartItem(std::int32_t ins, Currency perc) {
    ins_ = ins;
    perc_ = perc;
    next_ = 0;
  }

  void Row(int, sqlite3_value** v) override {
    const std::int32_t n = ops::ValueId(v[0]);
    if (next_ >= contents_.size() || contents_[next_].nut != n) {
      const auto it = std::lower_bound(contents_.begin(), contents_.end(), n,
                                       [](const TContent& c, std::int32_t key) { return c.nut < key; });
      next_ = static_cast<std::size_t>(it - contents_.begin());
      if (it == contents_.end() || it->nut != n) return;  // a nutrient not ticked
    }
    TContent& c = contents_[next_++];
    if (c.overflow || c.notAmountIn) return;
    switch (sqlite3_value_type(v[1])) {
      case SQLITE_INTEGER: break;
      case SQLITE_NULL: return;  // no value
      default: c.notAmountIn = ins_; return;
    }
    try {
      c.sum.Add(Currency::FromRaw(sqlite3_value_int64(v[1])), perc_);
    } catch (const CurrencyError&) {
      c.overflow = true;
    }
  }

private:
  std::vector<TContent>& contents_;
  std::int32_t ins_ = 0;
  Currency perc_;
  std::size_t next_ = 0;
};

// What the user reads about content c, whose value in ingredient I is no
// amount: read again here, the one time it is needed, with its item's name.
std::string NotAnAmountValue(TdmKFX& dm, const TContent& c, std::int32_t I) {
  TKeptQuery read(dm, "SELECT V.Valor, I.Nombre FROM Vals V LEFT JOIN Ins I ON I.Id = V.IdI "
                      "WHERE V.IdI = ? AND V.IdN = ?");
  read->BindAll(I, c.nut);
  const std::string what = "El valor de " + Quoted(c.name) + " en ";
  const std::string remedy = " Escriba de nuevo ese valor en la ventana de insumos.";
  if (!read->Step() || read->HoldsAmount(0))  // written meanwhile
    return "No se puede calcular el contenido de " + Quoted(c.name) + "." + remedy;
  return read->NotAnAmountText(0, what + Quoted(read->ColumnOptText(1).value_or(std::string()))) + remedy;
}

std::string PastedLine(const TMixPasteLine& line) {
  return line.Line > 0 ? "Pegar, línea " + std::to_string(line.Line) : std::string("Pegar");
}

// A mix whose used items hold no quantity has no total: the shares, the
// contents and the cost per unit of it would be figures of nothing. `Doing`
// says what was being done and `Withheld` what is therefore not done.
void RequireQuantities(const TMixTotals& totals, const std::string& Doing, const std::string& Withheld) {
  if (!totals.SumaOk || totals.Suma.Raw() > 0) return;
  throw db::DatabaseError(NoQuantitiesText(Doing, Withheld));
}

// The mix's contents (its DET rows) to store as an ingredient's values; a
// mix without the totals or the contents its ingredient needs is refused.
std::vector<std::pair<std::int32_t, Currency>> ContentsToSave(TdmKFX& dm, std::int32_t M, const TMixTotals& Totals) {
  const std::string doing = "Guardar como insumo";
  if (!Totals.SumaOk || !Totals.CostoOk)
    throw db::DatabaseError(doing + ": la suma o el costo de la mezcla no se pueden calcular. " + Totals.Problema);
  RequireQuantities(Totals, doing, "no se guarda como insumo");
  std::vector<std::pair<std::int32_t, Currency>> values;
  if (!dm.Db().TableExists("DET")) return values;
  db::Statement read = dm.Db().Prepare("SELECT IdN, Valor, Nombre FROM temp.DET WHERE IdM = ? ORDER BY IdN");
  read.Bind(1, M);
  while (read.Step()) {
    // An empty content is one the recompute could not compute: 0 in its
    // place would be wrong data.
    if (read.IsNull(1))
      throw db::DatabaseError(doing + ": el contenido de " + Quoted(read.ColumnOptText(2).value_or("")) +
                              " no se pudo calcular. Corrija la mezcla antes de guardarla como insumo.");
    values.emplace_back(ops::ColumnId(read, 0), read.ColumnCurrency(1));
  }
  return values;
}

}  // namespace

std::optional<TMixRow> LeerMezcla(TdmKFX& dm, std::int32_t M) {
  db::Statement read = dm.NewQuery("SELECT Nombre, IdG, Fecha, Valor FROM Mezclas WHERE Id = ?");
  read.Bind(1, M);
  if (!read.Step()) return std::nullopt;
  TMixRow row;
  row.Nombre = read.ColumnText(0);
  row.IdG = read.IsNull(1) ? 0 : read.ColumnInt(1);
  row.Fecha = read.ColumnOptText(2);
  // A cost another tool stored as no amount is not shown; the next report
  // stamps it again.
  row.Valor = ops::AmountOrNothing(read, 3);
  return row;
}

void RenombrarMezcla(TdmKFX& dm, std::int32_t M, const std::string& Nombre) {
  ops::CheckName(Nombre, "de la mezcla");
  ops::UpdateExisting(dm.Db(), kMixMissing, "UPDATE Mezclas SET Nombre = ? WHERE Id = ?", Nombre, M);
}

TMixTotals TotalesMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px) {
  TKeptQuery read(dm,
                  "SELECT I.Nombre, MI.Valor, MI.Costo, "
                  "(SELECT V.Valor FROM Vals V WHERE V.IdI = MI.IdI AND V.IdN = ?) "
                  "FROM MIns MI LEFT JOIN Ins I ON I.Id = MI.IdI WHERE MI.IdM = ? AND MI.Usar = 1 ORDER BY MI.IdI");
  read->BindAll(Px, M);
  // Sums in a wider type: a total no amount holds is named, not wrapped.
  Wide suma = 0, costo = 0;
  std::string largestItem, costliestItem, uncosted, notAmount;
  Wide largest = -1, costliest = -1;
  bool quantityNotAmount = false;
  while (read->Step()) {
    const std::string name = read->ColumnOptText(0).value_or(std::string());
    // A quantity or price that another tool stored as no amount leaves the
    // totals uncomputed; the first is named with what to correct.
    if (!read->HoldsAmount(1) && notAmount.empty()) {
      quantityNotAmount = true;
      notAmount = read->NotAnAmountText(1, "La cantidad de " + Quoted(name)) +
                  " Escriba de nuevo su cantidad (Editar) o elimine el insumo.";
    } else if (Px > 0 && !read->HoldsAmount(3) && notAmount.empty()) {
      notAmount = read->NotAnAmountText(3, "El precio de " + Quoted(name)) +
                  " Escriba de nuevo su precio (Editar Precio) o elimine el insumo.";
    } else if (!read->HoldsAmount(2) && notAmount.empty()) {
      notAmount = read->NotAnAmountText(2, "El costo de " + Quoted(name)) +
                  " Cierre y vuelva a abrir la mezcla: al abrirse, calcula de nuevo cada costo.";
    }
    const std::optional<Currency> valor = ops::AmountOrNothing(*read, 1);
    const std::optional<Currency> cost = ops::AmountOrNothing(*read, 2);
    if (valor) {
      suma += valor->Raw();
      if (valor->Raw() > largest) largest = valor->Raw(), largestItem = name;
    }
    if (cost) {
      costo += cost->Raw();
      if (cost->Raw() > costliest) costliest = cost->Raw(), costliestItem = name;
    } else if (Px > 0 && valor && !read->IsNull(3) && read->HoldsAmount(3) && uncosted.empty()) {
      uncosted = name;
    }
  }
  TMixTotals totals;
  std::vector<std::string> problems;
  if (!notAmount.empty()) {
    const std::optional<Currency> s = quantityNotAmount ? std::nullopt : mixmath::FromWide(suma);
    totals.SumaOk = s.has_value();
    if (s) totals.Suma = *s;
    totals.CostoOk = false;
    totals.Problema = notAmount + (quantityNotAmount ? " Mientras tanto no se calculan la suma, el costo ni "
                                                       "los porcentajes."
                                                     : " Mientras tanto no se calcula el costo.");
    return totals;
  }
  if (const auto s = mixmath::FromWide(suma)) {
    totals.Suma = *s;
  } else {
    totals.SumaOk = false;
    problems.push_back("La suma de las cantidades no cabe en un importe, así que no se calculan los porcentajes ni "
                       "los contenidos: corrija o elimine el insumo de mayor cantidad (" + Quoted(largestItem) + ").");
  }
  if (!uncosted.empty()) {
    totals.CostoOk = false;
    problems.push_back("No se puede calcular el costo de " + Quoted(uncosted) +
                       ": su cantidad por su precio no cabe en un importe. Corrija la cantidad o el precio, o "
                       "elimine el insumo.");
  } else if (const auto c = mixmath::FromWide(costo)) {
    totals.Costo = *c;
  } else {
    totals.CostoOk = false;
    problems.push_back("El costo total no cabe en un importe: corrija o elimine el insumo de mayor costo (" +
                       Quoted(costliestItem) + ").");
  }
  for (const std::string& p : problems) totals.Problema += (totals.Problema.empty() ? "" : " ") + p;
  return totals;
}

namespace {

// What every mix report needs before anything is written: the sum (and the
// cost, where the report shows it), some quantity, and every content; the
// refusal says what is withheld.
TMixTotals CheckMixReport(TdmKFX& dm, std::int32_t M, std::int32_t Px, const std::string& Doing,
                          const std::string& Withheld, bool NeedsCost) {
  const TMixTotals totals = TotalesMezcla(dm, M, Px);
  if (!totals.SumaOk || (NeedsCost && !totals.CostoOk))
    throw db::DatabaseError(Doing + ": " +
                            (NeedsCost ? "la suma o el costo de la mezcla no se pueden calcular"
                                       : "la suma de la mezcla no se puede calcular") +
                            ", así que " + Withheld + ". " + totals.Problema);
  RequireQuantities(totals, Doing, Withheld);
  // A content that cannot be computed would show as an empty cell.
  if (const std::string problem = ContenidosMezcla(dm, M); !problem.empty())
    throw db::DatabaseError(Doing + ": un contenido de la mezcla no se puede calcular, así que " + Withheld + ". " +
                            problem);
  return totals;
}

}  // namespace

TMixTotals SellarMezcla(TdmKFX& dm, std::int32_t M, std::time_t When, std::int32_t Px) {
  // The report shows the cost, and stamps it.
  const TMixTotals totals = CheckMixReport(dm, M, Px, "Reporte", "no se hace el reporte ni se guarda su costo", true);
  ops::UpdateExisting(dm.Db(), kMixMissing, "UPDATE Mezclas SET Fecha = ?, Valor = ? WHERE Id = ?",
                      StoredDateTimeText(When), totals.Costo, M);
  return totals;
}

void ComprobarAporteMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px) {
  // Without the sum the shares are empty, and every contribution would read
  // 0; the contribution report shows no cost.
  CheckMixReport(dm, M, Px, "Aporte nutricional", "no se hace el reporte", false);
}

std::string PorcentajesMezcla(TdmKFX& dm, std::int32_t M, std::optional<Currency> Suma) {
  if (Suma && Suma->Raw() <= 0) return {};
  struct Share {
    std::int32_t ins;
    std::optional<Currency> perc;
  };
  std::vector<Share> shares;
  std::string problem;
  {
    TKeptQuery read(dm,
                    "SELECT MI.IdI, I.Nombre, MI.Valor FROM MIns MI LEFT JOIN Ins I ON I.Id = MI.IdI "
                    "WHERE MI.IdM = ? AND MI.Usar = 1");
    read->Bind(1, M);
    while (read->Step()) {
      Share share{ops::ColumnId(*read, 0), std::nullopt};
      // Quantity x 100 / Suma in a wider type; the one division rounds
      // halves to even.
      if (const auto v = ops::AmountOrNothing(*read, 2); v && Suma) {
        share.perc = mixmath::Share(*v, *Suma);
        if (!share.perc && problem.empty())
          problem = "No se puede calcular el porcentaje de " + Quoted(read->ColumnOptText(1).value_or("")) +
                    ": corrija su cantidad.";
      }
      shares.push_back(share);
    }
  }
  db::Transaction transaction(dm.Db());
  TKeptQuery write(dm, "UPDATE MIns SET Perc = ? WHERE IdM = ? AND IdI = ?");
  for (const Share& share : shares) {
    write->BindAll(share.perc, M, share.ins).Execute();
    write->Reset();
  }
  transaction.Commit();
  return problem;
}

std::string ContenidosMezcla(TdmKFX& dm, std::int32_t M) {
  if (!dm.Db().TableExists("DET")) return {};
  // Reads and writes in one transaction: the file is locked once, not once
  // per item read.
  db::Transaction transaction(dm.Db());
  // In nutrient order, each nutrient once.
  std::vector<TContent> contents;
  {
    TKeptQuery read(dm, "SELECT IdN, Nombre FROM temp.DET WHERE IdM = ? ORDER BY IdN");
    read->Bind(1, M);
    while (read->Step()) {
      const std::int32_t n = ops::ColumnId(*read, 0);
      if (contents.empty() || contents.back().nut != n)
        contents.push_back({n, read->ColumnOptText(1).value_or(std::string()), {}, false, std::nullopt});
    }
  }
  if (contents.empty()) return {};
  // A used item with a quantity but no share (its total could not be
  // computed) leaves every content unknown.
  bool unknown = false;
  {
    TKeptQuery read(dm,
                    "SELECT 1 FROM MIns WHERE IdM = ? AND Usar = 1 AND "
                    "((Valor IS NOT NULL AND Perc IS NULL) OR typeof(Perc) NOT IN ('integer', 'null'))");
    read->Bind(1, M);
    unknown = read->Step();
  }
  if (!unknown) {
    // Each used item's values, read through the index the content matrix is
    // kept in, so the cost follows the mix's size, not the catalogue's; every
    // value is handed to the sink inside the statement, not stepped row by row.
    std::vector<std::pair<std::int32_t, std::int64_t>> items;  // IdI, Perc
    {
      // An item without a quantity adds nothing, whatever share of an
      // earlier total it keeps (a total of 0 leaves the shares as they were).
      TKeptQuery read(dm, "SELECT IdI, Perc FROM MIns WHERE IdM = ? AND Usar = 1 AND Valor <> 0 AND Perc IS NOT NULL");
      read->Bind(1, M);
      while (read->Step()) items.emplace_back(ops::ColumnId(*read, 0), read->ColumnInt64(1));
    }
    TContentSink sink(contents);
    TKeptQuery read(dm, "SELECT VORL_EACH(?, IdN, Valor) FROM Vals WHERE IdI = ?");
    const db::TBoundRowSink bound(read->Handle(), 1, sink);
    for (const auto& [ins, perc] : items) {
      sink.StartItem(ins, Currency::FromRaw(perc));
      read->Bind(2, ins);
      read->Step();
      read->Reset();
    }
  }
  std::string problem =
      unknown ? "Los contenidos no se calculan mientras falte el porcentaje de un insumo usado." : "";
  TKeptQuery write(dm, "UPDATE temp.DET SET Valor = ? WHERE IdM = ? AND IdN = ?");
  for (const TContent& c : contents) {
    // Divided by 100 once, halves to even.
    std::optional<Currency> value;
    if (!c.overflow && !unknown && !c.notAmountIn) {
      try {
        value = c.sum.DividedBy(100);
      } catch (const CurrencyError&) {
      }
    }
    if (!value && problem.empty() && c.notAmountIn) problem = NotAnAmountValue(dm, c, *c.notAmountIn);
    if (!value && problem.empty())
      problem = "No se puede calcular el contenido de " + Quoted(c.name) +
                ": no cabe en un importe. Revise los valores de ese nutriente en los insumos de la mezcla.";
    write->BindAll(value, M, c.nut).Execute();
    write->Reset();
  }
  transaction.Commit();
  return problem;
}

void QuitarContenidosMezcla(TdmKFX& dm, std::int32_t M) {
  if (dm.Db().TableExists("DET")) dm.Db().Execute("DELETE FROM temp.DET WHERE IdM = ?", M);
}

void PrecioItemMezcla(TdmKFX& dm, std::int32_t M, std::int32_t I, std::int32_t Px, Currency Valor,
                      Currency Precio) {
  if (Px <= 0) throw db::DatabaseError("El grupo de la mezcla no tiene un nutriente de precio.");
  db::Transaction transaction(dm.Db());
  // The price is checked against every mix of the ingredient as it is written.
  dm.AddorChgValor(I, Px, Precio, "Editar precio");
  dm.EditarMI(M, I, Valor, Precio);
  transaction.Commit();
}

void AgregarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px,
                     const std::vector<std::pair<std::int32_t, Currency>>& Items) {
  db::Transaction transaction(dm.Db());
  for (const auto& [ins, valor] : Items) dm.NuevaMI(M, ins, Px, valor);
  transaction.Commit();
}

void LlevarMezclaATotal(TdmKFX& dm, std::int32_t M, std::int32_t Px, Currency Total) {
  db::Transaction transaction(dm.Db());
  dm.LlevarATotal(M, Total);
  dm.CalculaCostoMezcla(M, Px);
  transaction.Commit();
}

TMixPasteResult PegarEnMezcla(TdmKFX& dm, std::int32_t M, std::int32_t Px, const std::vector<TMixPasteLine>& Lines) {
  db::Connection& db = dm.Db();
  db::Transaction transaction(db);
  TMixPasteResult result;
  // The items are looked up afresh for every line, so a name added by an
  // earlier line of this paste is an item by now.
  db::Statement item = db.Prepare(
      "SELECT MIns.IdI, Vals.Valor FROM MIns JOIN Ins ON Ins.Id = MIns.IdI "
      "LEFT JOIN Vals ON Vals.IdI = MIns.IdI AND Vals.IdN = ? "
      "WHERE MIns.IdM = ? AND Ins.Nombre = ? ORDER BY MIns.IdI LIMIT 1");
  for (const TMixPasteLine& line : Lines) {
    item.Reset();
    item.BindAll(Px, M, line.Nombre);
    if (item.Step()) {
      const std::int32_t ins = ops::ColumnId(item, 0);
      // A price that is no amount costs nothing here; the recompute names it.
      const Currency price = ops::AmountOrNothing(item, 1).value_or(Currency());
      item.Reset();
      dm.EditarMI(M, ins, line.Valor, price, PastedLine(line));
      ++result.Changed;
      continue;
    }
    item.Reset();
    if (const std::int32_t ins = dm.GetIdInsumo(line.Nombre); ins != 0) {
      dm.NuevaMI(M, ins, Px, line.Valor, PastedLine(line));
      ++result.Added;
    } else {
      ++result.Unknown;
    }
  }
  transaction.Commit();
  return result;
}

void ComprobarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const TMixTotals& Totals) {
  ContentsToSave(dm, M, Totals);
}

std::int32_t GuardarMezclaComoInsumo(TdmKFX& dm, std::int32_t M, const std::string& Nombre, std::int32_t Px,
                                     const TMixTotals& Totals) {
  // The contents, read before anything is written.
  const std::vector<std::pair<std::int32_t, Currency>> values = ContentsToSave(dm, M, Totals);
  // The cost of one unit of quantity, unless the contents hold a price.
  const bool pricedByContent = std::any_of(values.begin(), values.end(), [&](const auto& v) { return v.first == Px; });
  std::optional<Currency> unitCost;
  if (Px > 0 && !pricedByContent) {
    try {
      unitCost = Totals.Costo / Totals.Suma;
    } catch (const CurrencyError&) {
      throw db::DatabaseError("Guardar como insumo: el costo por unidad de la mezcla (costo " +
                              TypedAmount(Totals.Costo) + " / suma " + TypedAmount(Totals.Suma) +
                              ") no cabe en un importe. Lleve la mezcla a un total mayor antes de guardarla.");
    }
  }
  db::Transaction transaction(dm.Db());
  const std::int32_t id = dm.NuevoInsumo(Nombre);
  for (const auto& [n, value] : values) dm.AddValor(id, n, value);
  if (unitCost) dm.AddValor(id, Px, *unitCost);
  transaction.Commit();
  return id;
}

}  // namespace vorl
