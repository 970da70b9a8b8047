#pragma once
// The layout of a .KFX file: its tables in the order a new file creates them,
// their indexes, and the working tables of the formula windows.
//
// Column types: ids are INTEGER PRIMARY KEY AUTOINCREMENT (never reused);
// amounts are INTEGER holding the fixed-point value (x 10 000); flags are
// INTEGER 0/1; dates are TEXT "YYYY-MM-DD HH:MM:SS" local time; a text of at
// most n characters has CHECK (length(col) <= n); amounts that may not be
// negative have CHECK (col >= 0). Only built-in SQL is used, so any SQLite
// tool can read a file.
#include <span>
#include <string>
#include <string_view>

namespace vorl::db {
class Connection;
}

namespace vorl::kfx {

struct IndexDef {
  std::string_view suffix;  // the index is named <table>_<suffix>
  std::string_view columns;
  bool unique = false;
};

struct TableDef {
  std::string_view name;
  std::string_view columns;  // the column list of CREATE TABLE
  std::span<const IndexDef> indexes;
};

// Tables of a file in creation order, split where the seed rows of Nut go.
std::span<const TableDef> TablesBeforeSeed();  // Vals, RNut, RIns, Rels, Nut
std::span<const TableDef> TablesAfterSeed();   // MIns ... DEF
// The tables an open file must have to be one of ours (Rels is optional:
// upgraded files have lost it).
std::span<const std::string_view> RequiredTables();
const TableDef& FindTable(std::string_view name);

// Working tables of the formula windows (TEMP tables of the connection).
std::span<const TableDef> WorkingTables();  // TF, TRI, TRN

// "CREATE TABLE <prefix><name> (...)" and the CREATE INDEX statements.
std::string CreateTableSql(const TableDef& table, std::string_view schema = {});
void CreateTable(db::Connection& db, const TableDef& table, std::string_view schema = {});

// Creates the indexes of table that an older file lacks (those added since
// without a format change: they only speed reads up).
void AddMissingIndexes(db::Connection& db, const TableDef& table);
// Whether an index of `table` the program makes is missing from the file.
bool MissesIndexes(db::Connection& db, const TableDef& table);

// Gives an existing table its current definition, keeping its rows, every
// column both definitions share and its auto-increment sequence. Used by the
// upgrade to widen names and drop old constraints, which SQLite cannot alter
// in place.
void RebuildTable(db::Connection& db, const TableDef& table);

}  // namespace vorl::kfx
