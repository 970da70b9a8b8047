#pragma once
// A prepared SQLite statement with parameters bound by position ('?', first
// position 1) and columns read by index (first column 0). Move-only; the
// statement is finalized by the destructor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "currency.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vorl::db {

class Statement {
public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool IsValid() const { return stmt_ != nullptr; }
  sqlite3_stmt* Handle() const { return stmt_; }
  int ParameterCount() const;

  // Binding. Amounts go in as their raw fixed-point integer; flags as 0/1.
  Statement& Bind(int position, std::int64_t value);
  Statement& Bind(int position, int value) { return Bind(position, static_cast<std::int64_t>(value)); }
  Statement& Bind(int position, double value);
  Statement& Bind(int position, std::string_view value);
  Statement& Bind(int position, const std::string& value) { return Bind(position, std::string_view(value)); }
  Statement& Bind(int position, const char* value) { return Bind(position, std::string_view(value)); }
  Statement& Bind(int position, std::nullptr_t);
  Statement& Bind(int position, Currency value) { return Bind(position, value.Raw()); }
  Statement& Bind(int position, bool value) { return Bind(position, static_cast<std::int64_t>(value ? 1 : 0)); }
  template <class T>
  Statement& Bind(int position, const std::optional<T>& value) {
    return value ? Bind(position, *value) : Bind(position, nullptr);
  }
  // Binds the arguments to positions 1, 2, 3, ...
  template <class... Args>
  Statement& BindAll(const Args&... args) {
    int position = 0;
    (Bind(++position, args), ...);
    return *this;
  }

  // Advances to the next row: true when a row is there, false when done.
  bool Step();
  // Runs the statement to its end, ignoring any rows.
  void Execute();
  // Ready to run again; bindings are kept unless cleared.
  void Reset() noexcept;
  void ClearBindings() noexcept;

  // Columns of the current row.
  int ColumnCount() const;
  std::string ColumnName(int column) const;
  bool IsNull(int column) const;
  std::int64_t ColumnInt64(int column) const;
  int ColumnInt(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnText(int column) const;  // "" for NULL
  Currency ColumnCurrency(int column) const;  // the stored raw integer
  std::optional<std::int64_t> ColumnOptInt64(int column) const;
  std::optional<std::string> ColumnOptText(int column) const;
  std::optional<Currency> ColumnOptCurrency(int column) const;
  // Whether a column read as an amount holds one (a whole number scaled by
  // 10 000) or nothing. A real or a text that another tool wrote does not:
  // read as an amount it throws StoredAmountError, and it is never taken
  // for an amount of another size.
  bool HoldsAmount(int column) const;
  // What the user reads about such a column: `what` ("La cantidad de
  // «Trigo»") is no amount, the table and column that hold it and the
  // value; the caller adds what to do.
  std::string NotAnAmountText(int column, const std::string& what = "Un valor guardado") const;

private:
  void Check(int rc, int position) const;

  sqlite3_stmt* stmt_ = nullptr;
};

// The same text for a value read elsewhere (a row handed over inside a
// statement): `table` and `column` hold it ("" for a column of no table);
// `value` is its text, shown short and printable, or a blob.
std::string NotAnAmountText(const std::string& what, const std::string& table, const std::string& column,
                            bool blob, std::string_view value);

}  // namespace vorl::db
