/*
 * Implements the callbacks behind the SQL names declared in the header. TO_AMOUNT converts through
 * Currency::TryFromDouble, VORL_SKELETON calls kfx::NameSkeleton, and the ES collation compares
 * with an ICU Spanish collator. VORL_EACH is an aggregate: it passes each row's values, after the
 * first argument, to a TRowSink that was bound as a typed SQLite pointer. RegisterSqlFunctions
 * installs all of these on one connection. After that, the collator belongs to SQLite, which
 * closes it through CloseCollator when the collation is dropped.
 */
#include "sql_functions.h"

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <climits>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "currency.h"
#include "database_error.h"
#include "name_skeleton.h"

namespace vorl::db {
namespace {

void ToAmount(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // sqlite3_value_double also converts integer and text arguments. Raw() is the fixed-point
  // integer that is stored.
  std::optional<Currency> amount = Currency::TryFromDouble(sqlite3_value_double(argv[0]));
  if (!amount) {
    sqlite3_result_error(ctx, "Valor fuera de rango.", -1);
    return;
  }
  sqlite3_result_int64(ctx, amount->Raw());
}

void Skeleton(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
  // A non-NULL value whose text comes back null means SQLite could not allocate the conversion.
  if (text == nullptr) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  try {
    const std::string skeleton =
        kfx::NameSkeleton(std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
    // SQLITE_TRANSIENT makes SQLite copy the text, because `skeleton` is destroyed when the
    // function returns.
    sqlite3_result_text(ctx, skeleton.data(), static_cast<int>(skeleton.size()), SQLITE_TRANSIENT);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

int CompareNames(void* collator, int lenA, const void* a, int lenB, const void* b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(static_cast<UCollator*>(collator),
                                        static_cast<const char*>(a), lenA,
                                        static_cast<const char*>(b), lenB, &status);
  if (U_FAILURE(status)) {
    // Invalid text: fall back to byte order so sorting stays consistent.
    int common = lenA < lenB ? lenA : lenB;
    // In the byte-order fallback, "ab" against "abc" compares equal over two bytes, and the length
    // difference then puts "ab" first.
    int c = std::memcmp(a, b, static_cast<std::size_t>(common));
    if (c != 0) return c;
    return lenA - lenB;
  }
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// sqlite3_value_pointer returns the pointer only when it was bound under this same type name. A
// plain value, or a pointer bound under another type, reads as no sink.
constexpr const char* kRowSinkType = "vorl_row_sink";

// The aggregate's state: the sink, looked up once, and the rows handed over.
struct TEachState {
  TRowSink* sink;
  sqlite3_int64 count;
};

void EachRow(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // SQLite zero-fills this state on its first allocation, so `sink` starts null and `count` starts
  // at 0 for each run of the statement.
  auto* state = static_cast<TEachState*>(sqlite3_aggregate_context(ctx, sizeof(TEachState)));
  if (state == nullptr) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (state->sink == nullptr) {
    state->sink = static_cast<TRowSink*>(sqlite3_value_pointer(argv[0], kRowSinkType));
    if (state->sink == nullptr) {
      sqlite3_result_error(ctx, "VORL_EACH sin destino.", -1);
      return;
    }
  }
  try {
    // The first argument is the sink itself, so it is skipped.
    state->sink->Row(argc - 1, argv + 1);
    ++state->count;
  } catch (const std::exception& e) {
    // No exception may cross SQLite's C callback, so any exception is turned into the statement's
    // error.
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(ctx, "VORL_EACH: error desconocido.", -1);
  }
}

void EachRowCount(sqlite3_context* ctx) {
  // Size 0 asks for no allocation: with no rows the state was never created, and the result is 0.
  auto* state = static_cast<TEachState*>(sqlite3_aggregate_context(ctx, 0));
  sqlite3_result_int64(ctx, state ? state->count : 0);
}

void CloseCollator(void* collator) { ucol_close(static_cast<UCollator*>(collator)); }

}  // namespace

void BindRowSink(sqlite3_stmt* statement, int position, TRowSink* sink) {
  // No destructor is passed, so SQLite never frees the sink; the caller keeps ownership.
  const int rc = sink ? sqlite3_bind_pointer(statement, position, sink, kRowSinkType, nullptr)
                      : sqlite3_bind_null(statement, position);
  if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(statement), rc, kEachRowFunction);
}

TBoundRowSink::TBoundRowSink(sqlite3_stmt* statement, int position, TRowSink& sink)
    : statement_(statement), position_(position) {
  BindRowSink(statement, position, &sink);
}

TBoundRowSink::~TBoundRowSink() {
  // The statement is reset first so it holds no running state, and then the pointer is unbound so
  // it cannot outlive the sink.
  sqlite3_reset(statement_);
  sqlite3_bind_null(statement_, position_);
}

void RegisterSqlFunctions(sqlite3* db) {
  int rc = sqlite3_create_function_v2(db, kToAmountFunction, 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                      nullptr, ToAmount, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqliteError(db, rc, "TO_AMOUNT");

  // Innocuous: the index of the catalogues keeps it up to date from TEMP triggers.
  rc = sqlite3_create_function_v2(db, kSkeletonFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                  nullptr, Skeleton, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) ThrowSqliteError(db, rc, kSkeletonFunction);

  // An argument count of -1 accepts any number of values. DIRECTONLY keeps the function out of
  // triggers and views.
  rc = sqlite3_create_function_v2(db, kEachRowFunction, -1, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                  nullptr, nullptr, EachRow, EachRowCount, nullptr);
  if (rc != SQLITE_OK) ThrowSqliteError(db, rc, kEachRowFunction);

  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open("es", &status);
  if (U_FAILURE(status) || collator == nullptr)
    throw DatabaseError(std::string("Cannot open the Spanish collation: ") + u_errorName(status));
  // On success SQLite owns the collator and closes it through CloseCollator. When registration
  // fails, that destroy callback is not run, so the collator is closed here.
  rc = sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, collator, CompareNames,
                                   CloseCollator);
  if (rc != SQLITE_OK) {
    ucol_close(collator);
    ThrowSqliteError(db, rc, "collation");
  }
}

}  // namespace vorl::db
