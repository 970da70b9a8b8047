/*
 * Shared helpers for the data-model operations. Checked and CheckedId narrow wide values to
 * amounts and 32-bit ids and throw rather than truncate. DivHalfEven and RoundRaw round halves to
 * even for integer and floating raw amounts. CheckName and CheckNoControlCharacters refuse text
 * with InputError. InsertCounted and InsertedId turn an id counter pushed past the program's range
 * into a message in the user's words, and both read sqlite_sequence in the main and temp schemas.
 * ProductSum adds exact 128-bit products and rounds once, in DividedBy, through DivHalfEven and
 * Checked.
 */
#include "operation_helpers.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "name_limits.h"
#include "transaction.h"

namespace vorl::ops {
namespace {

// Narrows a 128-bit raw result to an amount, throwing CurrencyError where a plain cast would wrap.
std::int64_t Checked(__int128 raw) {
  if (!FitsAmount(raw)) throw CurrencyError("Valor fuera de rango.");
  return static_cast<std::int64_t>(raw);
}

// The rows of a table in the user's words; empty for a table the user
// does not know by name.
std::string_view TableWords(std::string_view table) {
  struct TWords {
    std::string_view Table, Words;
  };
  // Checked by linear search; "Formulas" and "TF" both read as "fórmulas", so either counter gives
  // the same message.
  static constexpr TWords kWords[] = {{"Ins", "insumos"}, {"Nut", "nutrientes"}, {"Grupos", "grupos"},
                                      {"Formulas", "fórmulas"},  {"TF", "fórmulas"},    {"Mezclas", "mezclas"},
                                      {"Rels", "cálculos de nutrientes"}};
  for (const TWords& w : kWords)
    if (w.Table == table) return w.Words;
  return {};
}

// The table whose id counter gave `id`: an AUTOINCREMENT table's counter
// holds the id it has just given. Empty when no table or more than one
// holds that number.
std::string CounterTable(db::Connection& db, std::int64_t id) {
  // Every matching table from both schemas is collected, so a number held by two counters is
  // noticed and names neither table.
  std::vector<std::string> tables;
  for (const char* schema : {"main", "temp"}) {
    try {
      db::Statement st = db.Prepare(std::string("SELECT name FROM ") + schema + ".sqlite_sequence WHERE seq = ?");
      st.Bind(1, id);
      while (st.Step()) tables.push_back(st.ColumnText(0));
    } catch (const db::DatabaseError&) {
      // A schema without counters.
    }
  }
  // With no table or several, the message falls back to the general wording of CodesExhaustedText
  // instead of naming a table that may be wrong.
  return tables.size() == 1 ? tables.front() : std::string();
}

// Why no row can be added: another tool left the table's id counter past
// the largest code the program keeps.
std::string CodesExhaustedText(std::string_view words) {
  // "insumos" gives "más insumos ... de la tabla de insumos"; empty words give "más registros ...
  // de una de sus tablas".
  const std::string rows = words.empty() ? std::string("registros") : std::string(words);
  const std::string table = words.empty() ? std::string("una de sus tablas") : "la tabla de " + rows;
  return "No se pueden crear más " + rows + " en esta base de datos: el contador de códigos de " + table +
         " pasó del código más alto que admite el programa (" +
         std::to_string(std::numeric_limits<std::int32_t>::max()) +
         "), probablemente porque otra herramienta modificó el archivo. Abra una copia de seguridad anterior a ese "
         "cambio, o pida a quien lo modificó que deje ese contador por debajo de ese código.";
}

}  // namespace

bool FitsAmount(__int128 raw) {
  return raw >= std::numeric_limits<std::int64_t>::min() && raw <= std::numeric_limits<std::int64_t>::max();
}

// Division truncates toward zero, so r carries num's sign and q is rounded toward zero; q moves
// one step away from zero when twice the remainder passes den, or equals it and q is odd. 7/2:
// q=3, r=1, twice=2=den, q odd, so 4. 5/2 stays 2. -7/2: q=-3, so -4.
__int128 DivHalfEven(__int128 num, __int128 den) {
  __int128 q = num / den;
  __int128 r = num % den;
  if (r != 0) {
    __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && q % 2 != 0)) q += num < 0 ? -1 : 1;
  }
  return q;
}

void InsertCounted(db::Connection& db, std::string_view table, const std::function<void()>& insert) {
  try {
    insert();
  } catch (const db::DatabaseError& e) {
    // The low byte of an extended result code is its primary code; any error other than "full" is
    // rethrown untouched.
    if ((e.Code() & 0xff) != SQLITE_FULL) throw;
    bool exhausted = false;
    for (const char* schema : {"main", "temp"}) {
      try {
        db::Statement st = db.Prepare(std::string("SELECT 1 FROM ") + schema +
                                      ".sqlite_sequence WHERE name = ? AND seq = ?");
        // Only a counter at the very top of the 64-bit range counts, since only that one keeps
        // SQLite from giving a new id.
        st.BindAll(table, std::numeric_limits<std::int64_t>::max());
        exhausted = exhausted || st.Step();
      } catch (const db::DatabaseError&) {
        // A schema without counters.
      }
    }
    // A real full disk, or a counter below the maximum, keeps its own error.
    if (!exhausted) throw;
    // The original code is kept so callers that test it still see SQLITE_FULL.
    throw db::DatabaseError(CodesExhaustedText(TableWords(table)), e.Code());
  }
}

void RequireGroup(db::Connection& db, std::optional<std::int64_t> group, const std::string& refusal) {
  db::Statement st = db.Prepare("SELECT 1 FROM Grupos WHERE Id = ?");
  st.Bind(1, group);
  if (!st.Step()) throw db::DatabaseError(refusal);
}

std::int32_t InsertedId(db::Connection& db, const std::string& whatIsMissing) {
  // No row changes when an INSERT ... SELECT finds no source row, as with a copy of an item
  // already deleted.
  if (db.Changes() == 0) throw db::DatabaseError(whatIsMissing);
  std::int64_t id = db.LastInsertRowId();
  // An id outside 1..INT32_MAX came from a counter another tool moved; CounterTable names the
  // table by matching that id against the counters.
  if (id <= 0 || id > std::numeric_limits<std::int32_t>::max())
    throw db::DatabaseError(CodesExhaustedText(TableWords(CounterTable(db, id))));
  return static_cast<std::int32_t>(id);
}

std::optional<Currency> AmountOrNothing(const db::Statement& st, int column) {
  if (!st.HoldsAmount(column)) return std::nullopt;
  return st.ColumnOptCurrency(column);
}

namespace {
std::int32_t CheckedId(std::int64_t id) {
  if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max())
    throw db::DatabaseError("Código fuera de rango.");
  return static_cast<std::int32_t>(id);
}
}  // namespace

std::int32_t ColumnId(const db::Statement& st, int column) { return CheckedId(st.ColumnInt64(column)); }

std::int32_t ValueId(sqlite3_value* value) { return CheckedId(sqlite3_value_int64(value)); }

std::vector<std::int32_t> IdsOf(db::Connection& db, const char* sql, std::int32_t key) {
  db::Statement st = db.Prepare(sql);
  st.Bind(1, key);
  std::vector<std::int32_t> ids;
  while (st.Step()) ids.push_back(ColumnId(st, 0));
  return ids;
}

void CheckName(const std::string& Nombre, const char* what) {
  // Only spaces and tabs count as blank here, so a name of tabs alone gets the empty-name message
  // before the control-character check runs.
  if (Nombre.find_first_not_of(" \t") == std::string::npos)
    throw db::InputError(std::string("El nombre ") + what + " no puede quedar vacío.");
  CheckNoControlCharacters(Nombre, (std::string("El nombre ") + what).c_str());
  if (!kfx::HasVisibleCharacter(Nombre))
    throw db::InputError(std::string("El nombre ") + what +
                         " se vería vacío: solo tiene espacios, acentos sueltos o caracteres invisibles. Escriba un "
                         "nombre con letras, cifras o signos.");
}

void CheckNoControlCharacters(const std::string& Text, const char* what) {
  if (kfx::HasControlCharacter(Text))
    throw db::InputError(std::string(what) +
                         " tiene caracteres de control (un tabulador, un salto de línea u otro carácter "
                         "invisible). Escríbalo de nuevo sin ellos.");
  if (kfx::HasFormatCharacter(Text))
    throw db::InputError(std::string(what) +
                         " tiene caracteres invisibles de formato (un espacio de ancho cero, una marca de "
                         "dirección del texto, un guion opcional u otro). Escríbalo de nuevo sin ellos.");
}

void RewriteUsedMixItems(db::Connection& db, std::int32_t mix, const char* from, const char* to,
                         const std::function<Currency(Currency)>& f) {
  // All rows are read in the block before the UPDATE is prepared, so no read of MIns is still
  // stepping while its rows are written.
  db::Transaction transaction(db);
  struct Item {
    std::int32_t ins;
    std::optional<Currency> value;
  };
  std::vector<Item> items;
  {
    db::Statement read = db.Prepare(std::string("SELECT IdI, ") + from + " FROM MIns WHERE IdM = ? AND Usar = 1");
    read.Bind(1, mix);
    while (read.Step()) {
      std::optional<Currency> value;
      // f is called only for non-NULL values.
      if (auto v = read.ColumnOptCurrency(1)) value = f(*v);
      items.push_back({ColumnId(read, 0), value});
    }
  }
  db::Statement write = db.Prepare(std::string("UPDATE MIns SET ") + to + " = ? WHERE IdM = ? AND IdI = ?");
  for (const Item& item : items) write.BindAll(item.value, mix, item.ins).Execute();
  transaction.Commit();
}

Currency RoundRaw(double raw) {
  if (!std::isfinite(raw)) throw CurrencyError("Valor fuera de rango.");
  double fl = std::floor(raw);
  double diff = raw - fl;
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 (floor -3, odd) gives -2.
  double r = diff > 0.5 ? fl + 1.0 : diff < 0.5 ? fl : (std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0);
  // Every double strictly inside (-2^63, 2^63) converts exactly.
  constexpr double kTwo63 = 9223372036854775808.0;
  // Casting a double outside the int64 range is undefined, so the range is tested before the cast.
  if (!(r > -kTwo63 && r < kTwo63)) throw CurrencyError("Valor fuera de rango.");
  return Currency::FromRaw(static_cast<std::int64_t>(r));
}

Currency ScaleAmount(Currency amount, double factor) {
  return RoundRaw(static_cast<double>(amount.Raw()) * factor);
}

void ProductSum::Add(Currency a, Currency b) {
  // One product of raw amounts always fits 128 bits; only the sum can leave.
  __int128 product = static_cast<__int128>(a.Raw()) * b.Raw();
  if (__builtin_add_overflow(sum_, product, &sum_)) throw CurrencyError("Valor fuera de rango.");
}

Currency ProductSum::DividedBy(std::int64_t divisor) const {
  // sum_ is scaled twice; dividing by divisor x Scale brings it back to one scale. 1.5 x 2 (raws
  // 15000 and 20000) sums to 300 000 000; with divisor 1 that is raw 30000, 3.0.
  return Currency::FromRaw(Checked(DivHalfEven(sum_, static_cast<__int128>(divisor) * Currency::Scale)));
}

}  // namespace vorl::ops
