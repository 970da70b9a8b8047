/*
 * Wraps one sqlite3_stmt: it is prepared in the constructor, finalized in the destructor, and can
 * be moved but not copied. Each Bind checks SQLite's result code and throws. Step reports a row or
 * the end of the results and resets the statement on any error. Execute steps to the end and
 * resets. Amount columns are accepted only as stored fixed-point integers or NULL; any other
 * stored type produces a user-facing message built by NotAnAmountText.
 */
#include "statement.h"

#include <sqlite3.h>

#include <climits>
#include <utility>

#include "database_error.h"
#include "utf8.h"

namespace vorl::db {

Statement::Statement(sqlite3* db, std::string_view sql) {
  if (db == nullptr) throw DatabaseError("No hay una base de datos abierta.");
  // sqlite3_prepare_v2 takes the length as an int.
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) throw DatabaseError("SQL text too long");
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    ThrowSqliteError(db, rc);
  }
  // Text made only of blanks or comments prepares without error but yields no statement.
  if (stmt_ == nullptr) throw DatabaseError("Empty SQL statement");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The moved-from object holds null, and finalizing null does nothing.
Statement::Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

int Statement::ParameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

void Statement::Check(int rc, int position) const {
  if (rc == SQLITE_OK) return;
  // SQLite's own message does not name the parameter, so the position is added here.
  if (rc == SQLITE_RANGE)
    throw DatabaseError("Parameter " + std::to_string(position) + " out of range", rc);
  ThrowSqliteError(sqlite3_db_handle(stmt_), rc);
}

Statement& Statement::Bind(int position, std::int64_t value) {
  Check(sqlite3_bind_int64(stmt_, position, value), position);
  return *this;
}

Statement& Statement::Bind(int position, double value) {
  Check(sqlite3_bind_double(stmt_, position, value), position);
  return *this;
}

Statement& Statement::Bind(int position, std::string_view value) {
  // The 64-bit length avoids a cast, and SQLITE_TRANSIENT makes SQLite copy the text, so `value`
  // need not outlive the call.
  Check(sqlite3_bind_text64(stmt_, position, value.data(), value.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8),
        position);
  return *this;
}

Statement& Statement::Bind(int position, std::nullptr_t) {
  Check(sqlite3_bind_null(stmt_, position), position);
  return *this;
}

bool Statement::Step() {
  if (stmt_ == nullptr) throw DatabaseError("Statement not prepared");
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Reset so the statement can be used again, then report the step's error.
  sqlite3* db = sqlite3_db_handle(stmt_);
  sqlite3_reset(stmt_);
  ThrowSqliteError(db, rc);
}

void Statement::Execute() {
  while (Step()) {
  }
  // Reset leaves the bindings in place; the next use can bind again or rerun with the same values.
  Reset();
}

void Statement::Reset() noexcept { sqlite3_reset(stmt_); }

void Statement::ClearBindings() noexcept { sqlite3_clear_bindings(stmt_); }

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::ColumnName(int column) const {
  const char* name = sqlite3_column_name(stmt_, column);
  return name ? name : "";
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::ColumnInt64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

int Statement::ColumnInt(int column) const { return sqlite3_column_int(stmt_, column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::ColumnText(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  // NULL reads as an empty string here; ColumnOptText tells the two apart.
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Currency Statement::ColumnCurrency(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      // NULL reads as the default Currency.
      return Currency();
    case SQLITE_INTEGER:
      return Currency::FromRaw(sqlite3_column_int64(stmt_, column));
    // REAL, TEXT and BLOB values end here and throw.
    default:
      // Amounts are stored as whole fixed-point integers; anything else would
      // be silently truncated or taken at another scale here.
      throw StoredAmountError(NotAnAmountText(column) + " Corrija ese valor con este programa.");
  }
}

bool Statement::HoldsAmount(int column) const {
  const int type = sqlite3_column_type(stmt_, column);
  // Accepts exactly the types that ColumnCurrency reads without throwing.
  return type == SQLITE_INTEGER || type == SQLITE_NULL;
}

std::string Statement::NotAnAmountText(int column, const std::string& what) const {
  // The stored table, also for the working copies of a formula.
  std::string table;
  if (const char* t = sqlite3_column_table_name(stmt_, column)) table = t;
  // Working-copy tables are named after the stored tables they mirror, so the user sees a table
  // that actually exists in the file.
  if (table == "TRI") table = "RIns";
  else if (table == "TRN") table = "RNut";
  std::string name = ColumnName(column);
  if (const char* origin = sqlite3_column_origin_name(stmt_, column)) name = origin;
  const bool blob = sqlite3_column_type(stmt_, column) == SQLITE_BLOB;
  return db::NotAnAmountText(what, table, name, blob, blob ? std::string() : ColumnText(column));
}

std::string NotAnAmountText(const std::string& what, const std::string& table, const std::string& column,
                            bool blob, std::string_view value) {
  std::string shown = "un dato binario";
  if (!blob) {
    // A short, printable picture of the value, cut between characters.
    std::string text;
    // Control bytes become spaces, while bytes of 0x80 and above are kept, so UTF-8 characters
    // survive. The 40 is a count of bytes.
    for (char c : value) text += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    if (text.size() > 40) {
      text = std::string(Utf8PrefixBytes(text, 40));
      text += "…";
    }
    shown = "«" + text + "»";
  }
  std::string text = what + " no es un importe: ";
  // With a table known: "X no es un importe: la tabla RIns guarda en la columna Min «abc», ...".
  // Without one: "... la columna Min guarda «abc», ...".
  text += table.empty() ? "la columna " + column : "la tabla " + table + " guarda en la columna " + column;
  if (table.empty()) text += " guarda";
  text += " " + shown + ", un valor que este programa no escribe (otro programa lo guardó así).";
  return text;
}

std::optional<std::int64_t> Statement::ColumnOptInt64(int column) const {
  if (IsNull(column)) return std::nullopt;
  return ColumnInt64(column);
}

std::optional<std::string> Statement::ColumnOptText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return ColumnText(column);
}

std::optional<Currency> Statement::ColumnOptCurrency(int column) const {
  // One look at the type: this runs for every amount of every row read.
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return Currency::FromRaw(sqlite3_column_int64(stmt_, column));
    default:
      // REAL, TEXT and BLOB values fall through to ColumnCurrency, which throws.
      return ColumnCurrency(column);  // reports the column that holds no amount
  }
}

}  // namespace vorl::db
