#pragma once
// SQL functions and the collation the program registers on every connection.
// None of them is used in the schema, so any SQLite tool still reads a file.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace vorl::db {

// Collation for names, ordered as a Spanish-speaking user expects ("arroz"
// before "Zinc", "Ácido" among the A's): ORDER BY Nombre COLLATE ES.
inline constexpr const char* kNameCollation = "ES";

// TO_AMOUNT(x): x rounded to four decimals, halves to even, returned as the
// stored fixed-point INTEGER (x × 10 000). NULL gives NULL; a value outside
// the range of an amount (or not a number) is an SQL error. Products and
// quotients of amounts computed in a statement go through it before being
// stored, e.g. TO_AMOUNT((V.Valor / 10000.0) * (M.Perc / 10000.0) / 100.0).
inline constexpr const char* kToAmountFunction = "TO_AMOUNT";

// VORL_SKELETON(x): how name x reads on screen (kfx::NameSkeleton); NULL
// gives NULL. Kept by the name look-alike index of the catalogues.
inline constexpr const char* kSkeletonFunction = "VORL_SKELETON";

// VORL_EACH(sink, a, b, c, ...): hands every row's values to the TRowSink
// bound as the first parameter (BindRowSink), without returning the rows one
// by one: a large read (the content matrix) costs a fraction of stepping
// through it. An aggregate: one result row, the number of rows handed over.
// Only callable from a statement, never from the schema.
inline constexpr const char* kEachRowFunction = "VORL_EACH";

// Receives the values of VORL_EACH. Row() may throw: the message becomes
// the statement's error and the statement stops.
class TRowSink {
public:
  virtual ~TRowSink() = default;
  virtual void Row(int count, sqlite3_value** values) = 0;
};

// Binds `sink` at `position` of `statement` for VORL_EACH; nullptr unbinds.
void BindRowSink(sqlite3_stmt* statement, int position, TRowSink* sink);

// Binds `sink` at `position` of a statement for as long as it lives; then
// resets the statement and unbinds the sink, so that a statement kept
// prepared never points at a sink that is gone.
class TBoundRowSink {
public:
  TBoundRowSink(sqlite3_stmt* statement, int position, TRowSink& sink);
  ~TBoundRowSink();
  TBoundRowSink(const TBoundRowSink&) = delete;
  TBoundRowSink& operator=(const TBoundRowSink&) = delete;

private:
  sqlite3_stmt* statement_;
  int position_;
};

// Registers all of them on `db`; throws DatabaseError on failure.
void RegisterSqlFunctions(sqlite3* db);

}  // namespace vorl::db
