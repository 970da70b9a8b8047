/*
 * Reads a mix's row, its items, its nutrient content and the nutrient values of its used items
 * from the database into rows of TFieldValue, whose positions follow each query's select list, and
 * hands them to the mix reports. A null column becomes an empty field; an item amount stored as
 * something other than an amount raises a StoredAmountError naming the item and the remedy.
 * ReadMixWindowData bundles the reads with a query callback for the contribution report.
 */
#include "mix_window_data.h"

#include <stdexcept>
#include <string>

#include "database_error.h"
#include "mix_window_rows.h"
#include "tdm_kfx.h"

namespace vorl::reports {
namespace {

TFieldValue IntegerOrNull(const db::Statement& st, int column) {
  if (st.IsNull(column)) return std::monostate{};
  return st.ColumnInt64(column);
}

TFieldValue AmountOrNull(const db::Statement& st, int column) {
  if (st.IsNull(column)) return std::monostate{};
  return st.ColumnCurrency(column);
}

// An amount of an item of the mix: one that another tool stored as no
// amount is refused, naming the item, unless the report leaves the item out
// (not used), where it reads as empty.
TFieldValue ItemAmount(const db::Statement& st, int column, const char* what, const char* remedy) {
  // Columns 5 and 7 are MIns.Usar and Ins.Nombre in MixItemsSql's select list, so this helper only
  // fits rows of that query.
  if (st.HoldsAmount(column)) return AmountOrNull(st, column);
  // An unused item's bad amount reads as empty instead of failing the whole report.
  if (st.ColumnInt64(5) == 0) return std::monostate{};
  throw db::StoredAmountError(st.NotAnAmountText(column, std::string(what) + " de «" + st.ColumnText(7) + "»") +
                              " " + remedy);
}

constexpr const char* kRewriteItem = "Escriba de nuevo la cantidad y el precio del insumo en la mezcla.";

TFieldValue TextOrNull(const db::Statement& st, int column) {
  if (st.IsNull(column)) return std::monostate{};
  return st.ColumnText(column);
}

}  // namespace

TMezclaRow ReadMezclaRow(TdmKFX& dm, std::int32_t IdM) {
  db::Statement st = dm.NewQuery("SELECT Nombre, Fecha FROM Mezclas WHERE Id = ?");
  st.Bind(1, IdM);
  // A missing mix is an error rather than an empty row; Fecha is set only when the column is
  // non-null and parses.
  if (!st.Step()) throw std::runtime_error("La mezcla " + std::to_string(IdM) + " no existe.");
  TMezclaRow row;
  row.Nombre = st.ColumnText(0);
  std::tm when{};
  if (!st.IsNull(1) && ParseStoredDateTime(st.ColumnText(1), when)) row.Fecha = when;
  return row;
}

std::string MixItemsSql(std::int32_t SortCode) {
  // SortCode indexes MixItemSortClauses, so one outside its size is refused before any SQL is
  // built.
  if (SortCode < 0 || SortCode >= static_cast<std::int32_t>(MixItemSortClauses.size()))
    throw ReportDataError("Orden no válido de la lista de insumos: " + std::to_string(SortCode) + ".");
  // The LEFT JOIN keeps items that have no value for the price nutrient, and MIns.IdI after the
  // chosen clause breaks ties so equal keys keep a fixed order.
  return "SELECT MIns.IdM, MIns.IdI, MIns.Valor, MIns.Red, MIns.Perc, MIns.Usar, MIns.Costo, Ins.Nombre, "
         "Vals.Valor AS Precio\n"
         "FROM Ins, MIns LEFT JOIN Vals ON Vals.IdI = MIns.IdI AND Vals.IdN = ?\n"
         "WHERE MIns.IdM = ? AND MIns.IdI = Ins.Id\n"
         "ORDER BY\n" +
         std::string(MixItemSortClauses[static_cast<std::size_t>(SortCode)]) + ", MIns.IdI";
}

TDataRows ReadMixItems(TdmKFX& dm, std::int32_t IdM, std::int32_t Px, std::int32_t SortCode) {
  db::Statement st = dm.NewQuery(MixItemsSql(SortCode));
  // Px binds the first placeholder (Vals.IdN in the join) and IdM the second; swapping them would
  // look up the wrong rows.
  st.BindAll(Px, IdM);
  TDataRows rows;
  while (st.Step()) {
    std::vector<TFieldValue> f;
    f.reserve(9);
    f.emplace_back(st.ColumnInt64(0));
    f.emplace_back(st.ColumnInt64(1));
    f.push_back(ItemAmount(st, 2, "La cantidad", kRewriteItem));
    f.push_back(IntegerOrNull(st, 3));
    f.push_back(ItemAmount(st, 4, "El porcentaje", kRewriteItem));
    // Usar is stored as a number; any non-zero value counts as used.
    f.emplace_back(st.ColumnInt64(5) != 0);
    f.push_back(ItemAmount(st, 6, "El costo", kRewriteItem));
    f.emplace_back(st.ColumnText(7));
    f.push_back(ItemAmount(st, 8, "El precio", kRewriteItem));
    rows.emplace_back(std::move(f));
  }
  return rows;
}

TDataRows ReadMixContents(TdmKFX& dm, std::int32_t IdM) {
  TDataRows rows;
  // Without the DET table the mix has no stored content and the result is empty, not an error.
  if (!dm.Db().TableExists("DET")) return rows;
  db::Statement st =
      dm.NewQuery("SELECT IdM, IdN, Nombre, Unidad, Valor FROM temp.DET WHERE IdM = ? ORDER BY IdM, IdN");
  st.Bind(1, IdM);
  while (st.Step()) {
    std::vector<TFieldValue> f;
    f.reserve(5);
    f.emplace_back(st.ColumnInt64(0));
    f.emplace_back(st.ColumnInt64(1));
    f.push_back(TextOrNull(st, 2));
    f.push_back(TextOrNull(st, 3));
    f.push_back(AmountOrNull(st, 4));
    rows.emplace_back(std::move(f));
  }
  return rows;
}

TDataRows MixNutrientValues(TdmKFX& dm, std::int32_t IdM, std::int32_t IdN) {
  // Both tables hold IdI and Valor: every column is qualified.
  db::Statement st = dm.NewQuery(
      "SELECT Vals.IdI, Vals.Valor, (SELECT Nombre FROM Ins WHERE Id = Vals.IdI), "
      "(SELECT Nombre FROM Nut WHERE Id = Vals.IdN) FROM Vals, MIns WHERE Vals.IdI = MIns.IdI AND MIns.IdM = ? "
      "AND Vals.IdN = ? AND MIns.Usar = 1");
  st.BindAll(IdM, IdN);
  TDataRows rows;
  while (st.Step()) {
    // Only items with Usar = 1 take part; a stored value that is not an amount stops the read,
    // naming the nutrient and the ingredient.
    if (!st.HoldsAmount(1))
      throw db::StoredAmountError(
          st.NotAnAmountText(1, "El valor de «" + st.ColumnText(3) + "» en «" + st.ColumnText(2) + "»") +
          " Escriba de nuevo ese valor en la ventana de insumos.");
    std::vector<TFieldValue> f;
    f.emplace_back(st.ColumnInt64(0));
    f.push_back(AmountOrNull(st, 1));
    rows.emplace_back(std::move(f));
  }
  return rows;
}

TMixWindowData ReadMixWindowData(TdmKFX& dm, const TMezclaData& R, const TReportFormat& Fmt,
                                 std::int32_t SortCode) {
  TMixWindowData data;
  data.R = R;
  const TMezclaRow row = ReadMezclaRow(dm, R.IdM);
  data.queNombre = row.Nombre;
  // A mix without a date gets an empty date text.
  data.queFecha = row.Fecha ? DateTimeFieldText(*row.Fecha, Fmt) : std::string();
  data.qMMI = ReadMixItems(dm, R.IdM, R.Precio, SortCode);
  data.det = ReadMixContents(dm, R.IdM);
  // The callback holds dm by reference, so it may be called only while dm lives.
  data.qCalcAN = [&dm](std::int32_t IdM, std::int32_t IdN) { return MixNutrientValues(dm, IdM, IdN); };
  return data;
}

void PrintMezclaXLS(TdmKFX& dm, const TMezclaData& R, std::int32_t SortCode) {
  PrintMezclaXLS(ReadMezclaRow(dm, R.IdM), ReadMixItems(dm, R.IdM, R.Precio, SortCode),
                 ReadMixContents(dm, R.IdM), R, CurrentReportFormat());
}

void PrintAporteMezcla(TdmKFX& dm, const TMezclaData& R, std::int32_t SortCode) {
  // A mix without a sum, quantities or a content would give a sheet of zeros.
  ComprobarAporteMezcla(dm, R.IdM, R.Precio);
  const TMixWindowData data = ReadMixWindowData(dm, R, CurrentReportFormat(), SortCode);
  PrintAporteMezcla(data);
}

}  // namespace vorl::reports
