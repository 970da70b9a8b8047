#include "database_error.h"

#include <sqlite3.h>

namespace vorl::db {

void ThrowSqliteError(sqlite3* db, int rc, const std::string& context) {
  // The connection's message is the most precise one; it only belongs to this
  // failure when the connection reports the same primary code.
  std::string message;
  int code = rc;
  if (db != nullptr && (sqlite3_extended_errcode(db) & 0xff) == (rc & 0xff)) {
    message = sqlite3_errmsg(db);
    code = sqlite3_extended_errcode(db);
  } else {
    message = sqlite3_errstr(rc);
  }
  if (!context.empty()) message = context + ": " + message;

  if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
    throw DuplicateKeyError(message, code);
  if ((code & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(message, code);
  throw DatabaseError(message, code);
}

}  // namespace vorl::db
