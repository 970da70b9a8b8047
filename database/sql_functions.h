#pragma once
// SQL functions and the collation the program registers on every connection.
// None of them is used in the schema, so any SQLite tool still reads a file.
struct sqlite3;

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

// Registers both on `db`; throws DatabaseError on failure.
void RegisterSqlFunctions(sqlite3* db);

}  // namespace vorl::db
