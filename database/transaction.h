#pragma once
// Runs a group of statements as one: Commit() keeps them, leaving the scope
// without Commit() (an exception, an early return) undoes them. Built on
// SAVEPOINTs, so a Transaction inside another one is safe: the inner one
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
  std::string name_;
  bool done_ = false;
};

}  // namespace vorl::db
