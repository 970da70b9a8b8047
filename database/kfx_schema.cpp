/*
 * Describes the tables of a .KFX file as constant TableDef and IndexDef arrays built from SQL
 * column-list strings, and turns them into CREATE TABLE and CREATE INDEX statements. The
 * definitions fall into three groups: tables created before the Nut seed rows, tables created
 * after them, and the working copies. FindTable searches all three groups. Index names are always
 * <table>_<suffix>, which lets MissesIndexes look them up in main.sqlite_schema and lets
 * AddMissingIndexes add only the absent ones. RebuildTable gives a table its current definition
 * through a scratch table inside one transaction, keeping its rows and its AUTOINCREMENT sequence.
 */
#include "kfx_schema.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <vector>

#include "connection.h"
#include "database_error.h"
#include "transaction.h"

namespace vorl::kfx {
namespace {

// Content holds every column: the content matrix of a formula is read from
// the index alone, without a look-up into the table per value.
constexpr IndexDef kValsIndexes[] = {{"Nut", "IdN"}, {"Content", "IdI, IdN, Valor"}};
constexpr IndexDef kNutIndexes[] = {{"Nombre", "Nombre"},
                                    {"NombreD", "Nombre DESC"},
                                    {"Unidad", "Unidad"},
                                    {"UnidadD", "Unidad DESC"}};
constexpr IndexDef kMInsIndexes[] = {{"InsVal", "IdM, Valor DESC"}};
constexpr IndexDef kMezclasIndexes[] = {
    {"Nombre", "Nombre"}, {"IdG", "IdG"}, {"IdGNom", "IdG, Nombre"}};
constexpr IndexDef kInsIndexes[] = {{"Nombre", "Nombre"}, {"NombreD", "Nombre DESC"}};
constexpr IndexDef kGruposIndexes[] = {{"Nombre", "Nombre"}};
constexpr IndexDef kFormulasIndexes[] = {
    {"IdGNom", "IdG, Nombre"}, {"IdG", "IdG"}, {"Nombre", "Nombre"}};
// Unique on the pair: a second EN row with the same IdG and IdN fails the insert.
constexpr IndexDef kENIndexes[] = {{"Unico", "IdG, IdN", true}};
constexpr IndexDef kEIIndexes[] = {{"Unico", "IdG, IdI", true}};

// Restriction columns shared by RNut, RIns and their working copies.
#define VORL_LIMITS                                                            \
  "\"Min\" INTEGER CHECK (\"Min\" >= 0), \"Max\" INTEGER CHECK (\"Max\" >= 0), " \
  "Resul INTEGER CHECK (Resul >= 0), Usar INTEGER DEFAULT 1"
// col is a string literal, so VORL_SMALLINT("Red") concatenates to `Red INTEGER CHECK (Red BETWEEN
// -32768 AND 32767)`.
#define VORL_SMALLINT(col) col " INTEGER CHECK (" col " BETWEEN -32768 AND 32767)"
// #n stringizes the length, so VORL_TEXT("Nombre", 40) yields `Nombre TEXT CHECK (length(Nombre)
// <= 40)`.
#define VORL_TEXT(col, n) col " TEXT CHECK (length(" col ") <= " #n ")"
// Shared by Formulas and TF, so TF holds every Formulas column with RIdF and ConResul appended
// after them.
#define VORL_FORMULA_COLUMNS                                                   \
  "Id INTEGER PRIMARY KEY AUTOINCREMENT, " VORL_TEXT("Nombre", 40) ", IdG INTEGER, " \
  "Consumo INTEGER DEFAULT 0, Fecha TEXT, Valor INTEGER DEFAULT 0, "           \
  "ValorPrev INTEGER DEFAULT 0, UseCons INTEGER DEFAULT 0"

// Array order is creation order; the seed rows of Nut are inserted between this group and
// kAfterSeed.
constexpr TableDef kBeforeSeed[] = {
    {"Vals", "IdI INTEGER, IdN INTEGER, Valor INTEGER DEFAULT 0, PRIMARY KEY (IdI, IdN)",
     kValsIndexes},
    {"RNut", "IdF INTEGER NOT NULL, IdN INTEGER NOT NULL, " VORL_LIMITS ", PRIMARY KEY (IdF, IdN)",
     {}},
    {"RIns", "IdF INTEGER NOT NULL, IdI INTEGER NOT NULL, " VORL_LIMITS ", PRIMARY KEY (IdF, IdI)",
     {}},
    {"Rels",
     "Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, IdN INTEGER NOT NULL, "
     VORL_TEXT("Expresion", 200),
     {}},
    {"Nut",
     "Id INTEGER PRIMARY KEY AUTOINCREMENT, " VORL_TEXT("Nombre", 35) ", "
     VORL_TEXT("Unidad", 12) ", IdT INTEGER",
     kNutIndexes},
};

constexpr TableDef kAfterSeed[] = {
    {"MIns",
     "IdM INTEGER, IdI INTEGER, Valor INTEGER, " VORL_SMALLINT("Red")
     ", Perc INTEGER, Usar INTEGER DEFAULT 1, Costo INTEGER, PRIMARY KEY (IdM, IdI)",
     kMInsIndexes},
    {"Mezclas",
     "Id INTEGER PRIMARY KEY AUTOINCREMENT, " VORL_TEXT("Nombre", 30)
     ", IdG INTEGER, Fecha TEXT, Valor INTEGER",
     kMezclasIndexes},
    {"Ins",
     "Id INTEGER PRIMARY KEY AUTOINCREMENT, " VORL_TEXT("Nombre", 35) ", "
     VORL_SMALLINT("Red") " DEFAULT 0, IdT INTEGER DEFAULT 0",
     kInsIndexes},
    {"Grupos", "Id INTEGER PRIMARY KEY AUTOINCREMENT, " VORL_TEXT("Nombre", 25) ", Precio INTEGER",
     kGruposIndexes},
    {"Formulas", VORL_FORMULA_COLUMNS, kFormulasIndexes},
    {"EN", "IdG INTEGER, IdN INTEGER, Used INTEGER DEFAULT 1", kENIndexes},
    {"EI", "IdG INTEGER, IdI INTEGER, Used INTEGER DEFAULT 1", kEIIndexes},
    {"DEF", VORL_TEXT("Nombre", 20) ", " VORL_TEXT("Valor", 80), {}},
};

// ConResul of TF is 0 while the copy's results were cleared and no solve
// has written new ones: its cost is then still that of the stored results.
constexpr TableDef kWorking[] = {
    {"TF", VORL_FORMULA_COLUMNS ", RIdF INTEGER, ConResul INTEGER NOT NULL DEFAULT 1", kFormulasIndexes},
    {"TRI",
     "IdF INTEGER NOT NULL, IdI INTEGER NOT NULL, " VORL_LIMITS
     ", AF INTEGER, PRIMARY KEY (IdF, IdI)",
     {}},
    {"TRN", "IdF INTEGER NOT NULL, IdN INTEGER NOT NULL, " VORL_LIMITS ", PRIMARY KEY (IdF, IdN)",
     {}},
};

#undef VORL_LIMITS
#undef VORL_SMALLINT
#undef VORL_TEXT
#undef VORL_FORMULA_COLUMNS

// Rels and the working tables are not listed, so a file without them still counts as one of ours.
constexpr std::string_view kRequired[] = {"Vals", "RNut",    "RIns",     "Nut", "MIns", "Mezclas",
                                          "Ins",  "Grupos",  "Formulas", "EN",  "EI",   "DEF"};

// Lowers byte by byte and touches only ASCII letters; it is used to match column names without
// regard to case, as SQLite does.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> ColumnNames(db::Connection& db, std::string_view table) {
  db::Statement st = db.Prepare("SELECT name FROM pragma_table_info(?)");
  st.Bind(1, table);
  std::vector<std::string> names;
  while (st.Step()) names.push_back(st.ColumnText(0));
  return names;
}

std::string IndexName(const TableDef& table, const IndexDef& index) {
  return std::string(table.name) + "_" + std::string(index.suffix);
}

// The index's CREATE statement; `schema` prefixes its name (the index goes
// where its table is), and with `ifMissing` one already there is kept.
std::string CreateIndexSql(const TableDef& table, const IndexDef& index, std::string_view schema = {},
                           bool ifMissing = false) {
  // SQLite takes the schema before the index name and never before the table name, so the index is
  // created in the table's schema.
  std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  if (ifMissing) sql += "IF NOT EXISTS ";
  if (!schema.empty()) sql += std::string(schema) + ".";
  return sql + IndexName(table, index) + " ON " + std::string(table.name) + " (" + std::string(index.columns) + ")";
}

// Gives nullopt when no AUTOINCREMENT table has ever been created, since sqlite_sequence is then
// absent, and also when the table has no sequence row yet.
std::optional<std::int64_t> Sequence(db::Connection& db, std::string_view table) {
  if (!db.TableExists("sqlite_sequence")) return std::nullopt;
  db::Statement st = db.Prepare("SELECT seq FROM main.sqlite_sequence WHERE name = ?");
  st.Bind(1, table);
  if (!st.Step()) return std::nullopt;
  return st.ColumnInt64(0);
}

}  // namespace

std::span<const TableDef> TablesBeforeSeed() { return kBeforeSeed; }
std::span<const TableDef> TablesAfterSeed() { return kAfterSeed; }
std::span<const std::string_view> RequiredTables() { return kRequired; }
std::span<const TableDef> WorkingTables() { return kWorking; }

// Searches before-seed, then after-seed, then working tables, so the first definition with the
// name wins; an unknown name throws std::invalid_argument.
const TableDef& FindTable(std::string_view name) {
  for (auto tables : {TablesBeforeSeed(), TablesAfterSeed(), WorkingTables()})
    for (const TableDef& t : tables)
      if (t.name == name) return t;
  throw std::invalid_argument("unknown table " + std::string(name));
}

// For example, the schema "temp" and table TF give "CREATE TABLE temp.TF (...)"; an empty schema
// gives no prefix.
std::string CreateTableSql(const TableDef& table, std::string_view schema) {
  std::string prefix = schema.empty() ? std::string() : std::string(schema) + ".";
  return "CREATE TABLE " + prefix + std::string(table.name) + " (" + std::string(table.columns) +
         ")";
}

void CreateTable(db::Connection& db, const TableDef& table, std::string_view schema) {
  db.Exec(CreateTableSql(table, schema));
  // Indexes are created right after their table and in the same schema.
  for (const IndexDef& index : table.indexes) db.Exec(CreateIndexSql(table, index, schema));
}

// Looks only in main and returns at the first index it does not find there.
bool MissesIndexes(db::Connection& db, const TableDef& table) {
  for (const IndexDef& index : table.indexes) {
    db::Statement st = db.Prepare("SELECT 1 FROM main.sqlite_schema WHERE type = 'index' AND name = ?");
    st.Bind(1, IndexName(table, index));
    if (!st.Step()) return true;
  }
  return false;
}

void AddMissingIndexes(db::Connection& db, const TableDef& table) {
  // IF NOT EXISTS keeps indexes that are already present, so this call can be repeated without
  // error.
  for (const IndexDef& index : table.indexes) db.Exec(CreateIndexSql(table, index, {}, true));
}

void RebuildTable(db::Connection& db, const TableDef& table) {
  db::Transaction transaction(db);
  const std::string name(table.name);
  const std::string scratch = "vorl_rebuild_" + name;
  std::vector<std::string> oldColumns = ColumnNames(db, name);
  if (oldColumns.empty()) throw db::DatabaseError("no such table: " + name);
  // Read before the DROP, because dropping an AUTOINCREMENT table deletes its sqlite_sequence row.
  std::optional<std::int64_t> sequence = Sequence(db, name);

  db.Exec("CREATE TABLE " + scratch + " (" + std::string(table.columns) + ")");
  // The names are read back from the created scratch table and not parsed from the column string.
  std::vector<std::string> newColumns = ColumnNames(db, scratch);
  auto contains = [](const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& c) { return Lower(c) == Lower(name); });
  };
  // Never drop data the current layout has no place for.
  for (const std::string& column : oldColumns)
    if (!contains(newColumns, column))
      throw db::DatabaseError("La columna " + name + "." + column + " se perdería.");
  // Shared columns follow the new definition's order and are quoted; a name matches in either
  // case.
  std::string shared;
  for (const std::string& column : newColumns) {
    if (!contains(oldColumns, column)) continue;
    if (!shared.empty()) shared += ", ";
    shared += db::QuotedSql(column);
  }
  if (!shared.empty())
    db.Exec("INSERT INTO " + scratch + " (" + shared + ") SELECT " + shared + " FROM " + name);
  db.Exec("DROP TABLE " + name);
  db.Exec("ALTER TABLE " + scratch + " RENAME TO " + name);
  // Dropping the old table dropped its indexes, so they are recreated under the same names on the
  // renamed table.
  for (const IndexDef& index : table.indexes) db.Exec(CreateIndexSql(table, index));
  // Ids are never reused: keep the sequence at least where it was.
  if (sequence) {
    // max() keeps whichever value is larger. For example, if seq was 120 but the rows above Id 100
    // had been deleted, copying the rows leaves seq at 100, and this step puts it back to 120.
    db::Statement st = db.Prepare("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ?");
    st.BindAll(*sequence, name);
    st.Execute();
    // No row is changed when no row was copied into the empty scratch table, because then SQLite
    // never created its sequence row; the row is inserted instead.
    if (db.Changes() == 0) {
      db::Statement ins = db.Prepare("INSERT INTO main.sqlite_sequence (name, seq) VALUES (?, ?)");
      ins.BindAll(name, *sequence);
      ins.Execute();
    }
  }
  // Nothing of the rebuild is committed until every step above has succeeded.
  transaction.Commit();
}

}  // namespace vorl::kfx
