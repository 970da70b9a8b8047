#include "transaction.h"

#include <sqlite3.h>

#include "connection.h"
#include "database_error.h"

namespace vorl::db {
namespace {
// Savepoint names only need to differ between nested scopes; a counter is
// enough since everything runs on one thread.
unsigned long long nextSavepoint = 0;
}  // namespace

Transaction::Transaction(Connection& connection) : connection_(&connection) {
  if (connection_->IsOpen() && sqlite3_get_autocommit(connection_->Handle()) != 0) {
    connection_->Exec("BEGIN");
  } else {
    name_ = "vorl_sp_" + std::to_string(++nextSavepoint);
    connection_->Exec("SAVEPOINT " + name_);
  }
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit() {
  if (done_) throw DatabaseError("Transaction already finished");
  connection_->Exec(name_.empty() ? std::string("COMMIT") : "RELEASE " + name_);
  done_ = true;
}

void Transaction::Rollback() noexcept {
  if (done_) return;
  done_ = true;
  if (!connection_->IsOpen()) return;
  try {
    if (name_.empty()) {
      // SQLite may have ended the transaction itself after certain errors.
      if (sqlite3_get_autocommit(connection_->Handle()) == 0) connection_->Exec("ROLLBACK");
    } else {
      connection_->Exec("ROLLBACK TO " + name_);
      connection_->Exec("RELEASE " + name_);
    }
  } catch (...) {
    // Nothing more can be done from a destructor; SQLite has already undone
    // the work when the savepoint itself is gone.
  }
}

}  // namespace vorl::db
