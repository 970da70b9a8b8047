#pragma once
// Small pieces the data-model operations share: checked ids, exact amount
// arithmetic for values computed from stored amounts, and a guard that
// leaves a kept statement ready for its next use.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "connection.h"
#include "currency.h"
#include "database_error.h"
#include "statement.h"

struct sqlite3_value;

namespace vorl::ops {

// The id of the row just inserted by the last statement; read right after
// that insert, before any other. Refuses an insert that added no row (the
// connection's last id would then belong to an older row).
std::int32_t InsertedId(db::Connection& db, const std::string& whatIsMissing);

// Runs `insert`, which adds a row to `table` (one of the program's tables
// with an id counter, "Ins", "TF", ...). A counter another tool left at the
// largest 64-bit id makes SQLite answer "disk full": that refusal says
// instead that no more rows can be made, as for a counter past 32 bits.
void InsertCounted(db::Connection& db, std::string_view table, const std::function<void()>& insert);

// Refuses a write under group `group` when the group no longer exists (it
// was deleted while a window that had it open stayed open).
void RequireGroup(db::Connection& db, std::optional<std::int64_t> group, const std::string& refusal);

// A 32-bit id from a column, or from a value a VORL_EACH sink receives.
std::int32_t ColumnId(const db::Statement& st, int column);
std::int32_t ValueId(sqlite3_value* value);
// A stored amount; nothing for NULL and for a value that is no amount (a
// real or a text another tool wrote), for the readers that name such a
// value themselves or leave what depends on it uncomputed.
std::optional<Currency> AmountOrNothing(const db::Statement& st, int column);

// The ids in the first column of a statement that takes one integer.
std::vector<std::int32_t> IdsOf(db::Connection& db, const char* sql, std::int32_t key);

// Refuses a blank name ("El nombre <what> no puede quedar vacío."), a name
// with a control or format character (CheckNoControlCharacters) and one
// that would look blank (kfx::HasVisibleCharacter).
void CheckName(const std::string& Nombre, const char* what);
// Refuses a text with a control character (kfx::HasControlCharacter) or a
// format character (kfx::HasFormatCharacter); `what` is its subject ("La
// unidad").
void CheckNoControlCharacters(const std::string& Text, const char* what);

// Runs an UPDATE of one row; refuses with `whatIsMissing` when the row no
// longer exists (no row changed).
template <class... Args>
void UpdateExisting(db::Connection& db, const std::string& whatIsMissing, std::string_view sql,
                    const Args&... args) {
  if (db.Execute(sql, args...) == 0) throw db::DatabaseError(whatIsMissing);
}

// Rewrites column `to` of every used item of mix `mix` from its column
// `from` through `f` (an empty `from` gives an empty `to`), in one
// transaction. The column names are the program's own.
void RewriteUsedMixItems(db::Connection& db, std::int32_t mix, const char* from, const char* to,
                         const std::function<Currency(Currency)>& f);

// Rounds a raw-scaled double (amount x 10 000) to the nearest integer,
// halves to even; CurrencyError when it is not finite or out of range.
Currency RoundRaw(double raw);

// An amount times a plain factor: exact on the raw value, halves to even.
Currency ScaleAmount(Currency amount, double factor);

// Whether a raw amount (amount x 10 000) held in a wider type fits an amount.
bool FitsAmount(__int128 raw);
// num / den (den > 0), halves to even.
__int128 DivHalfEven(__int128 num, __int128 den);

// Sum of products of two amounts divided by `divisor`, rounded once at the
// end (halves to even), as one statement summing the products would give.
class ProductSum {
public:
  void Add(Currency a, Currency b);
  Currency DividedBy(std::int64_t divisor) const;

private:
  __int128 sum_ = 0;  // scaled by 10 000 x 10 000
};

// Resets a kept statement when the call using it ends, also on failure.
class ResetOnExit {
public:
  explicit ResetOnExit(db::Statement& st) : st_(st) {}
  ~ResetOnExit() {
    st_.Reset();
    st_.ClearBindings();
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
  db::Statement& st_;
};

}  // namespace vorl::ops
