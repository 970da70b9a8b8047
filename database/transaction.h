#pragma once
// Runs a group of statements as one: Commit() keeps them, leaving the scope
// without Commit() (an exception, an early return) undoes them. The outermost
// one is a plain transaction (a rollback leaves the file byte for byte as it
// was); one inside another is a SAVEPOINT, so nesting is safe: the inner one
// commits into the outer, and only the outermost commit reaches the file.
#include <string>

namespace vorl::db {

class Connection;

class Transaction {
public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  // Undoes now instead of at the end of the scope.
  void Rollback() noexcept;

private:
  Connection* connection_;
  std::string name_;  // the savepoint; empty for the outermost transaction
  bool done_ = false;
};

}  // namespace vorl::db
