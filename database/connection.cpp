/*
 * Wraps one SQLite connection handle. The constructor opens the file in the asked mode, sets up
 * the connection and registers the program's SQL functions; the destructor, Close and move
 * assignment all go through Close, so the handle is released once. Failed opens and Exec calls
 * become DatabaseError through SqliteErrorText and ThrowSqliteError. Prepare, Execute and
 * TableExists build Statements on the same handle, and a statement still alive keeps the file open
 * after Close.
 */
#include "connection.h"

#include <sqlite3.h>

#include <utility>

#include "database_error.h"
#include "sql_functions.h"

namespace vorl::db {

namespace {

// "file:" URI of a path, every byte but the unreserved ones and '/' escaped.
std::string FileUri(const std::string& path, const char* query) {
  // Each escaped byte becomes '%' and two upper-case hex digits, high nibble first: a space (0x20)
  // becomes %20, so the path "/a b" yields "file:/a%20b?immutable=1".
  static const char* const kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Letters, digits, '-', '.', '_', '~' and '/' pass unchanged. Every other byte is escaped,
    // including each byte of a multi-byte UTF-8 character and '?', '#' or '%', so no part of the
    // path can be read as the start of the query.
    if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  // The query is appended after escaping and is not escaped itself.
  return uri + "?" + query;
}

}  // namespace

Connection::Connection(const std::string& path, OpenMode mode) {
  // NOMUTEX leaves the connection unserialized, so it must not be used from two threads at once;
  // EXRESCODE makes the open itself report extended codes.
  int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  std::string name = path;
  switch (mode) {
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case OpenMode::ReadOnlyImmutable:
      flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
      // Only this mode needs the URI form, because immutable is a URI parameter; the other modes
      // pass the plain path.
      name = FileUri(path, "immutable=1");
      break;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still return a handle. Its message and extended code are more precise than
    // rc alone, and it must be closed; with no handle, only rc is known.
    const std::string technical = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    throw DatabaseError(SqliteErrorText(code, technical, systemError), code);
  }
  db_ = db;
  // path_ keeps the caller's path, not the URI built for immutable mode.
  path_ = path;
  // Read back from SQLite rather than taken from mode, so a ReadWrite open that SQLite fell back
  // to read-only (a write-protected file) reports true.
  readOnly_ = sqlite3_db_readonly(db, "main") == 1;
  try {
    sqlite3_extended_result_codes(db_, 1);
    // A file is outside input: its schema may not change behind SQL's back
    // (writable_schema and the like) nor run functions with side effects.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // A second program holding the file briefly should not fail us at once.
    sqlite3_busy_timeout(db_, 2000);
    // If this throws, the catch closes the handle: the destructor never runs for an object whose
    // constructor threw.
    RegisterSqlFunctions(db_);
  } catch (...) {
    Close();
    throw;
  }
}

Connection::~Connection() { Close(); }

// The moved-from connection is left closed (null handle), so its destructor does nothing.
Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      readOnly_(std::exchange(other.readOnly_, false)),
      path_(std::move(other.path_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The current file is closed before the other's handle is taken; the self-check keeps Close
    // from dropping the handle being moved in.
    Close();
    db_ = std::exchange(other.db_, nullptr);
    readOnly_ = std::exchange(other.readOnly_, false);
    path_ = std::move(other.path_);
  }
  return *this;
}

void Connection::Close() noexcept {
  if (db_ == nullptr) return;
  // close_v2 defers the close until the last statement is finalized instead
  // of failing, so a forgotten statement can never leave a dangling handle.
  sqlite3_close_v2(db_);
  db_ = nullptr;
  // A closed connection then reports like a default-constructed one.
  readOnly_ = false;
  path_.clear();
}

bool Connection::HasLiveStatements() const {
  return db_ != nullptr && sqlite3_next_stmt(db_, nullptr) != nullptr;
}

Statement Connection::Prepare(std::string_view sql) { return Statement(db_, sql); }

void Connection::Exec(const std::string& sql) {
  if (db_ == nullptr) throw DatabaseError("No hay una base de datos abierta.");
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  // The text sqlite3_exec allocated is freed unread; the message is taken from the connection
  // through ThrowSqliteError.
  sqlite3_free(error);
  if (rc != SQLITE_OK) ThrowSqliteError(db_, rc);
}

std::int64_t Connection::LastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

// Counts the rows of the most recent INSERT, UPDATE or DELETE, which Execute reads right after
// stepping.
int Connection::Changes() const { return sqlite3_changes(db_); }

bool Connection::TableExists(std::string_view name) {
  // Both the main and TEMP schemas are searched, matching without case. ?1 appears twice but binds
  // one value, and Step is true at the first row found.
  Statement st = Prepare(
      "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
      "UNION ALL "
      "SELECT 1 FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  st.Bind(1, name);
  return st.Step();
}

// Example: QuotedSql("O'Neil", '\'') gives 'O''Neil', and with the default quote a"b becomes
// "a""b".
std::string QuotedSql(std::string_view text, char quote) {
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}

}  // namespace vorl::db
