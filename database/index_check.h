#pragma once
// The check, at every open, that each index of the file agrees with its
// table: the content matrix is read through an index, so a damaged entry
// would silently become a wrong nutrient value in every solve.
#include <string>

namespace vorl::db {

class Connection;
class TProgressStep;

// Compares every index of the main file with its table and returns "" when
// all agree, else what disagrees (in Spanish, for the line under the
// refusal). The file's pages must have passed SQLite's quick check.
//
// It finds what SQLite's full integrity check finds about indexes (an entry
// missing, an extra one, one pointing at another row or holding another
// value, two equal keys in a UNIQUE index) and more (entries out of order,
// which the full check finds only where a look-up trips on them), by two
// sequential reads per index instead of a look-up into the index for every
// row of the table, which on a large file costs many times more. Each index
// is read whole in its own order and its table without any index; each
// entry, and the same columns and row id of each row, are folded into a
// count and a sum of keyed 64-bit hashes (SipHash-2-4, with a key drawn at
// random for each check). Equal counts and sums mean the index holds
// exactly the table's rows: a damaged entry changes its hash, and a change
// that left the sum as it was is as unlikely as guessing a random 64-bit
// number, whatever made it. The read of the index also checks that each
// entry follows the one before in the index's order, and that no two
// entries of a UNIQUE index share a key without a NULL in it.
//
// Tables this comparison does not read the way SQLite writes them (without
// row ids, generated columns, indexes on expressions, partial indexes,
// collations other than the binary one) get SQLite's own full check, table
// by table; the program's files have none of these.
std::string CompareIndexesWithTables(Connection& db, TProgressStep* step);

}  // namespace vorl::db
