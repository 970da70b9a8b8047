#include "transaction.h"

#include "connection.h"
#include "database_error.h"

namespace vorl::db {
namespace {
// Savepoint names only need to differ between nested scopes; a counter is
// enough since everything runs on one thread.
unsigned long long nextSavepoint = 0;
}  // namespace

Transaction::Transaction(Connection& connection)
    : connection_(&connection), name_("vorl_sp_" + std::to_string(++nextSavepoint)) {
  connection_->Exec("SAVEPOINT " + name_);
}

Transaction::~Transaction() { Rollback(); }

void Transaction::Commit() {
  if (done_) throw DatabaseError("Transaction already finished");
  connection_->Exec("RELEASE " + name_);
  done_ = true;
}

void Transaction::Rollback() noexcept {
  if (done_) return;
  done_ = true;
  if (!connection_->IsOpen()) return;
  try {
    connection_->Exec("ROLLBACK TO " + name_);
    connection_->Exec("RELEASE " + name_);
  } catch (...) {
    // Nothing more can be done from a destructor; SQLite has already undone
    // the work when the savepoint itself is gone.
  }
}

}  // namespace vorl::db
