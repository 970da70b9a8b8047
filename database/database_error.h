#pragma once
// Errors of the database layer. Each kind of failure has its own type so the
// windows can tell a refused duplicate from any other failure; every one
// carries the text the user sees.
#include <stdexcept>
#include <string>

struct sqlite3;

namespace vorl::db {

class DatabaseError : public std::runtime_error {
public:
  explicit DatabaseError(const std::string& message, int code = 0)
      : std::runtime_error(message), code_(code) {}
  // SQLite's extended result code, 0 when the error did not come from SQLite.
  int Code() const { return code_; }

private:
  int code_;
};

// A value the schema refuses: a CHECK (negative amount, over-long name) or a
// NOT NULL constraint.
class ConstraintError : public DatabaseError {
public:
  using DatabaseError::DatabaseError;
};

// A value the user gave that is refused as it stands: a blank, taken or
// over-long name, a control character, a value a CHECK of the schema
// refuses. Nothing is written; the same value is refused again, so the user
// has to change it.
class InputError : public ConstraintError {
public:
  using ConstraintError::ConstraintError;
};

// A name that another item of its catalogue holds, or one that reads like
// it on screen: a paste of names counts it and goes on.
class NameTakenError : public InputError {
public:
  using InputError::InputError;
};

// A column where an amount is stored that holds something else: a real or
// a text that another tool wrote. The text names the table, the column, the
// value and, where the reader knows it, the item whose row it is.
class StoredAmountError : public DatabaseError {
public:
  using DatabaseError::DatabaseError;
};

// A row whose key (primary key or unique index) already exists.
class DuplicateKeyError : public ConstraintError {
public:
  using ConstraintError::ConstraintError;
};

// What a user reads for a file that is no database of the program: empty,
// another program's database, or no SQLite file at all (text, zip, noise).
inline constexpr const char* kNotOurDatabase =
    "El archivo no es una base de datos del programa. Abra un archivo .KFX creado con el programa, o una copia "
    "de respaldo.";

// The message a user sees for an SQLite failure: what happened and what to
// do, in Spanish, chosen by the (extended) result code; then, on a second
// line, SQLite's own text for support. `systemError` is the errno behind an
// I/O failure (0 when unknown).
std::string SqliteErrorText(int code, const std::string& technical, int systemError = 0);

// Throws the error type that matches an SQLite result code. `db` may be null.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int rc, const std::string& context = {});

}  // namespace vorl::db
