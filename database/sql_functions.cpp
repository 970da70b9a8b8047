#include "sql_functions.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <climits>
#include <cstring>
#include <optional>

#include "currency.h"
#include "database_error.h"

namespace vorl::db {
namespace {

void ToAmount(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  std::optional<Currency> amount = Currency::TryFromDouble(sqlite3_value_double(argv[0]));
  if (!amount) {
    sqlite3_result_error(ctx, "Valor fuera de rango.", -1);
    return;
  }
  sqlite3_result_int64(ctx, amount->Raw());
}

int CompareNames(void* collator, int lenA, const void* a, int lenB, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator),
                                        static_cast<const char*>(a), lenA,
                                        static_cast<const char*>(b), lenB, &status);
  if (U_FAILURE(status)) {
    // Invalid text: fall back to byte order so sorting stays consistent.
    int common = lenA < lenB ? lenA : lenB;
    int c = std::memcmp(a, b, static_cast<std::size_t>(common));
    if (c != 0) return c;
    return lenA - lenB;
  }
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void CloseCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

}  // namespace

void RegisterSqlFunctions(sqlite3* db) {
  int rc = sqlite3_create_function_v2(db, kToAmountFunction, 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, ToAmount, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqliteError(db, rc, "TO_AMOUNT");

  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("es", &status);
  if (U_FAILURE(status) || collator == nullptr)
    throw DatabaseError(std::string("Cannot open the Spanish collation: ") + u_errorName(status));
  rc = sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, collator, CompareNames,
                                   CloseCollator);
  if (rc != SQLITE_OK) {
    ucol_close(collator);
    ThrowSqliteError(db, rc, "collation");
  }
}

}  // namespace vorl::db
