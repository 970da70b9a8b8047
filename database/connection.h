#pragma once
// One open SQLite database file. Move-only; closes itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "statement.h"

struct sqlite3;

namespace vorl::db {

enum class OpenMode {
  ReadWrite,        // an existing file, for reading and writing
  ReadOnly,         // an existing file, reading only (TEMP tables stay writable)
  ReadWriteCreate,  // created when missing
  // An existing file, reading only, that nothing writes meanwhile: SQLite
  // takes no locks and makes no -wal or -shm file beside it.
  ReadOnlyImmutable,
};

class Connection {
public:
  Connection() = default;
  // Opens `path`; throws DatabaseError when it cannot be opened. Registers the
  // program's SQL functions and the name collation on the new connection,
  // which runs in SQLite's defensive mode with an untrusted schema.
  Connection(const std::string& path, OpenMode mode);
  ~Connection();
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  bool IsReadOnly() const { return readOnly_; }
  const std::string& Path() const { return path_; }
  sqlite3* Handle() const { return db_; }

  // Closes the file; statements still alive keep it open until they go.
  void Close() noexcept;
  // Whether a statement of this connection is still alive (a Close now would
  // leave SQLite holding the file open).
  bool HasLiveStatements() const;

  // A prepared statement on this connection (one SQL statement).
  Statement Prepare(std::string_view sql);
  // Runs one or more statements that take no parameters.
  void Exec(const std::string& sql);
  // Runs one statement with its parameters bound by position; returns the
  // number of rows it changed.
  template <class... Args>
  int Execute(std::string_view sql, const Args&... args) {
    Statement st = Prepare(sql);
    st.BindAll(args...);
    st.Execute();
    return Changes();
  }

  std::int64_t LastInsertRowId() const;
  int Changes() const;
  // Whether a table (or TEMP table) of this name exists.
  bool TableExists(std::string_view name);

private:
  sqlite3* db_ = nullptr;
  bool readOnly_ = false;
  std::string path_;
};

// Text in SQL quotes, a quote inside it doubled: a name in double quotes,
// a literal (where nothing can be bound) in single ones.
std::string QuotedSql(std::string_view text, char quote = '"');

}  // namespace vorl::db
