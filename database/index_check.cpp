#include "index_check.h"

#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "connection.h"
#include "database_error.h"
#include "progress.h"
#include "sql_functions.h"

namespace vorl::db {
namespace {


bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

// --- The hash of one entry ---

using TKey = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

// The values of one entry, each with its kind, into `out`: an index holds
// a copy of its row's values, so a value of another kind or size is damage.
void PutValue(std::string& out, sqlite3_value* v) {
  auto put = [&](char kind, const void* bytes, std::size_t size) {
    out += kind;
    out.append(static_cast<const char*>(bytes), size);
  };
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      out += 'n';
      break;
    case SQLITE_INTEGER: {
      const sqlite3_int64 i = sqlite3_value_int64(v);
      put('i', &i, sizeof i);
      break;
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      put('r', &d, sizeof d);
      break;
    }
    default: {
      const bool text = sqlite3_value_type(v) == SQLITE_TEXT;
      const void* bytes = text ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
      const std::uint32_t size = static_cast<std::uint32_t>(sqlite3_value_bytes(v));
      put(text ? 't' : 'b', &size, sizeof size);
      if (size > 0) out.append(static_cast<const char*>(bytes), size);
    }
  }
}

// What an index is compared by: how many entries, and the sum of their hashes.
struct TDigest {
  std::int64_t count = 0;
  std::uint64_t sum = 0;
};

class THasher {
public:
  explicit THasher(const TKey& key) : key_(key) {}
  // Adds the entry of columns `at` of `values` and the row id to `digest`.
  void Add(TDigest& digest, sqlite3_value** values, const std::vector<int>& at, sqlite3_value* rowid) {
    buffer_.clear();
    for (int i : at) PutValue(buffer_, values[i]);
    PutValue(buffer_, rowid);
    std::uint64_t h = 0;
    crypto_shorthash(reinterpret_cast<unsigned char*>(&h), reinterpret_cast<const unsigned char*>(buffer_.data()),
                     buffer_.size(), key_.data());
    ++digest.count;
    digest.sum += h;
  }

private:
  const TKey& key_;
  std::string buffer_;
};

// --- The order of an index (binary collation) ---

// One value kept from the entry before, compared as SQLite orders an index:
// NULL, then numbers by value, then texts, then blobs, byte by byte.
struct TKept {
  int type = SQLITE_NULL;
  sqlite3_int64 i = 0;
  double r = 0;
  std::string bytes;

  void Set(sqlite3_value* v) {
    type = sqlite3_value_type(v);
    switch (type) {
      case SQLITE_INTEGER: i = sqlite3_value_int64(v); break;
      case SQLITE_FLOAT: r = sqlite3_value_double(v); break;
      case SQLITE_TEXT: {
        const unsigned char* t = sqlite3_value_text(v);
        bytes.assign(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_value_bytes(v)));
        break;
      }
      case SQLITE_BLOB: {
        const void* b = sqlite3_value_blob(v);
        const int n = sqlite3_value_bytes(v);
        bytes.assign(n > 0 ? static_cast<const char*>(b) : "", static_cast<std::size_t>(n));
        break;
      }
      default: break;
    }
  }
};

int Rank(int type) {
  switch (type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return 1;
    case SQLITE_TEXT: return 2;
    default: return 3;
  }
}

// An integer against a real, exactly (the long double holds any 64-bit integer).
int CompareIntReal(sqlite3_int64 i, double r) {
  const long double x = static_cast<long double>(i);
  return x < r ? -1 : (x > r ? 1 : 0);
}

int Compare(const TKept& a, const TKept& b) {
  if (Rank(a.type) != Rank(b.type)) return Rank(a.type) < Rank(b.type) ? -1 : 1;
  switch (Rank(a.type)) {
    case 0: return 0;
    case 1:
      if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
      if (a.type == SQLITE_FLOAT && b.type == SQLITE_FLOAT) return a.r < b.r ? -1 : (a.r > b.r ? 1 : 0);
      if (a.type == SQLITE_INTEGER) return CompareIntReal(a.i, b.r);
      return -CompareIntReal(b.i, a.r);
    default: {
      const std::size_t common = std::min(a.bytes.size(), b.bytes.size());
      const int c = common == 0 ? 0 : std::memcmp(a.bytes.data(), b.bytes.data(), common);
      if (c != 0) return c < 0 ? -1 : 1;
      return a.bytes.size() < b.bytes.size() ? -1 : (a.bytes.size() > b.bytes.size() ? 1 : 0);
    }
  }
}

// --- What is read of a table and its indexes ---

struct TIndexPlan {
  std::string name;
  bool unique = false;
  std::vector<int> columns;  // positions in the table's read columns
  std::vector<bool> descending;
};

struct TTablePlan {
  std::string name;
  std::string rowid;                 // a name of the row id no column hides
  std::vector<std::string> columns;  // the columns some index holds
  std::vector<TIndexPlan> indexes;
};

// How often the readers tell how far they are, in rows.
constexpr std::int64_t kReportEvery = 4096;

// Receives every row of a table: its read columns, then its row id.
class TTableSink : public TRowSink {
public:
  TTableSink(const TTablePlan& plan, THasher& hasher, TProgressStep* step, std::int64_t total)
      : plan_(plan), hasher_(hasher), step_(step), total_(total), digests_(plan.indexes.size()) {}

  void Row(int count, sqlite3_value** v) override {
    sqlite3_value* rowid = v[count - 1];
    for (std::size_t j = 0; j < plan_.indexes.size(); ++j) hasher_.Add(digests_[j], v, plan_.indexes[j].columns, rowid);
    if (step_ != nullptr && ++rows_ % kReportEvery == 0)
      step_->AdvanceInStatement(step_->Done() + kReportEvery, total_);
  }
  const std::vector<TDigest>& Digests() const { return digests_; }

private:
  const TTablePlan& plan_;
  THasher& hasher_;
  TProgressStep* step_;
  std::int64_t total_;
  std::int64_t rows_ = 0;
  std::vector<TDigest> digests_;
};

// Receives every entry of one index, in its order: its key columns, then
// the row id.
class TIndexSink : public TRowSink {
public:
  TIndexSink(const TIndexPlan& index, THasher& hasher, TProgressStep* step, std::int64_t total)
      : index_(index), hasher_(hasher), step_(step), total_(total), at_(index.columns.size()),
        previous_(index.columns.size() + 1), current_(index.columns.size() + 1) {
    for (std::size_t k = 0; k < at_.size(); ++k) at_[k] = static_cast<int>(k);
  }

  void Row(int count, sqlite3_value** v) override {
    const std::size_t keys = at_.size();
    hasher_.Add(digest_, v, at_, v[count - 1]);
    if (!outOfOrder_ && !duplicate_) {
      for (std::size_t k = 0; k <= keys; ++k) current_[k].Set(v[k]);
      if (digest_.count > 1) CheckOrder();
      std::swap(previous_, current_);
    }
    if (step_ != nullptr && digest_.count % kReportEvery == 0)
      step_->AdvanceInStatement(step_->Done() + kReportEvery, total_);
  }

  const TDigest& Digest() const { return digest_; }
  bool OutOfOrder() const { return outOfOrder_; }
  bool Duplicate() const { return duplicate_; }

private:
  // Each entry after the one before: by key, in each column's direction,
  // then by row id; equal keys without a NULL are refused in a UNIQUE index.
  void CheckOrder() {
    const std::size_t keys = at_.size();
    bool hasNull = false;
    for (std::size_t k = 0; k < keys; ++k) {
      hasNull = hasNull || current_[k].type == SQLITE_NULL;
      int c = Compare(previous_[k], current_[k]);
      if (index_.descending[k]) c = -c;
      if (c < 0) return;
      if (c > 0) {
        outOfOrder_ = true;
        return;
      }
    }
    if (index_.unique && !hasNull) {
      duplicate_ = true;
      return;
    }
    if (Compare(previous_[keys], current_[keys]) >= 0) outOfOrder_ = true;
  }

  const TIndexPlan& index_;
  THasher& hasher_;
  TProgressStep* step_;
  std::int64_t total_;
  std::vector<int> at_;
  std::vector<TKept> previous_, current_;
  TDigest digest_;
  bool outOfOrder_ = false;
  bool duplicate_ = false;
};

std::string Count(std::int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Runs "SELECT VORL_EACH(?, ...) ..." with `sink` bound.
void Feed(Connection& db, const std::string& sql, TRowSink& sink) {
  Statement st = db.Prepare(sql);
  const TBoundRowSink bound(st.Handle(), 1, sink);
  st.Step();
}

std::string ColumnList(const std::vector<std::string>& names, const std::vector<int>& at) {
  std::string list;
  for (int i : at) list += ", " + QuotedSql(names[static_cast<std::size_t>(i)]);
  return list;
}

// The plan of reading `table`, or nothing when it must get SQLite's own
// check (see the header).
std::optional<TTablePlan> PlanFor(Connection& db, const std::string& table) {
  {
    Statement st = db.Prepare("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?");
    st.Bind(1, table);
    if (!st.Step() || st.ColumnInt(0) != 0) return std::nullopt;
  }
  TTablePlan plan;
  plan.name = table;
  std::vector<std::string> names;
  {
    Statement st = db.Prepare("SELECT name, hidden FROM pragma_table_xinfo(?, 'main') ORDER BY cid");
    st.Bind(1, table);
    while (st.Step()) {
      if (st.ColumnInt(1) != 0) return std::nullopt;  // a generated column
      names.push_back(st.ColumnText(0));
    }
  }
  for (const char* rowid : {"rowid", "_rowid_", "oid"})
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, rowid); })) {
      plan.rowid = rowid;
      break;
    }
  if (plan.rowid.empty()) return std::nullopt;

  Statement list = db.Prepare("SELECT name, \"unique\", partial FROM pragma_index_list(?, 'main') ORDER BY name");
  list.Bind(1, table);
  while (list.Step()) {
    if (list.ColumnInt(2) != 0) return std::nullopt;
    TIndexPlan index;
    index.name = list.ColumnText(0);
    index.unique = list.ColumnInt(1) != 0;
    Statement cols = db.Prepare(
        "SELECT cid, coll, \"desc\" FROM pragma_index_xinfo(?, 'main') WHERE key = 1 ORDER BY seqno");
    cols.Bind(1, index.name);
    while (cols.Step()) {
      const int cid = cols.ColumnInt(0);
      if (cid < 0 || static_cast<std::size_t>(cid) >= names.size()) return std::nullopt;
      if (!SameName(cols.ColumnText(1), "BINARY")) return std::nullopt;
      const std::string& column = names[static_cast<std::size_t>(cid)];
      auto at = std::find(plan.columns.begin(), plan.columns.end(), column);
      if (at == plan.columns.end()) at = plan.columns.insert(plan.columns.end(), column);
      index.columns.push_back(static_cast<int>(at - plan.columns.begin()));
      index.descending.push_back(cols.ColumnInt(2) != 0);
    }
    if (index.columns.empty()) return std::nullopt;
    plan.indexes.push_back(std::move(index));
  }
  return plan;
}

std::string IndexScanSql(const TTablePlan& plan, const TIndexPlan& index) {
  std::vector<int> all(index.columns.size());
  std::vector<std::string> names;
  for (int c : index.columns) names.push_back(plan.columns[static_cast<std::size_t>(c)]);
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
  return "SELECT " + std::string(kEachRowFunction) + "(?" + ColumnList(names, all) + ", " + plan.rowid +
         ") FROM main." + QuotedSql(plan.name) + " INDEXED BY " + QuotedSql(index.name);
}

// Whether SQLite reads `sql` from the index alone, whole, in its order.
bool ReadsIndexAlone(Connection& db, const std::string& sql, const std::string& table, const std::string& index) {
  Statement plan = db.Prepare("EXPLAIN QUERY PLAN " + sql);
  std::vector<std::string> steps;
  while (plan.Step()) steps.push_back(plan.ColumnText(3));
  const std::string scan = " USING COVERING INDEX " + index;
  return steps.size() == 1 && (steps[0] == "SCAN main." + table + scan || steps[0] == "SCAN " + table + scan);
}

// SQLite's own full check of one table and its indexes: "" when it finds
// nothing, else its first finding.
std::string SqliteCheck(Connection& db, const std::string& table) {
  Statement st = db.Prepare("PRAGMA main.integrity_check(" + QuotedSql(table, '\'') + ")");
  const std::string verdict = st.Step() ? st.ColumnText(0) : std::string();
  return verdict == "ok" ? std::string() : verdict;
}

std::string CheckTable(Connection& db, const std::string& table, const TKey& key, TProgressStep* step,
                       std::int64_t total) {
  const std::optional<TTablePlan> plan = PlanFor(db, table);
  if (!plan || plan->indexes.empty()) return SqliteCheck(db, table);
  std::vector<std::string> scans;
  for (const TIndexPlan& index : plan->indexes) {
    scans.push_back(IndexScanSql(*plan, index));
    if (!ReadsIndexAlone(db, scans.back(), table, index.name)) return SqliteCheck(db, table);
  }
  THasher hasher(key);
  std::vector<int> all(plan->columns.size());
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<int>(k);
  // Between two reads the program may let its windows paint.
  const auto between = [&] {
    if (step != nullptr) step->Advance(step->Done(), total);
  };
  TTableSink rows(*plan, hasher, step, total);
  Feed(db,
       "SELECT " + std::string(kEachRowFunction) + "(?" + ColumnList(plan->columns, all) + ", " + plan->rowid +
           ") FROM main." + QuotedSql(table) + " NOT INDEXED",
       rows);
  between();
  for (std::size_t j = 0; j < plan->indexes.size(); ++j) {
    const TIndexPlan& index = plan->indexes[j];
    TIndexSink entries(index, hasher, step, total);
    Feed(db, scans[j], entries);
    between();
    const std::string named = "«" + index.name + "»";
    const std::string ofTable = " de la tabla «" + table + "»";
    if (entries.Duplicate()) return "el índice único " + named + ofTable + " repite un valor";
    if (entries.OutOfOrder()) return "el índice " + named + ofTable + " no está en orden";
    const TDigest& expected = rows.Digests()[j];
    const std::string differs = "el índice " + named + " no coincide con su tabla «" + table + "»";
    if (entries.Digest().count != expected.count)
      return differs + ": tiene " + Count(entries.Digest().count, "entrada", "entradas") + " para " +
             Count(expected.count, "fila", "filas");
    if (entries.Digest().sum != expected.sum) return differs;
  }
  return {};
}

}  // namespace

std::string CompareIndexesWithTables(Connection& db, TProgressStep* step) {
  if (sodium_init() < 0) throw DatabaseError("No se pudo preparar la comprobación de la base de datos.");
  TKey key;
  randombytes_buf(key.data(), key.size());

  // The tables that have indexes, and how many rows all reads will meet
  // (the largest row id stands for a table's rows: counting them would be a
  // read of its own).
  std::vector<std::pair<std::string, std::int64_t>> tables;
  std::int64_t total = 0;
  {
    Statement st = db.Prepare(
        "SELECT tbl_name, count(*) FROM main.sqlite_schema WHERE type = 'index' GROUP BY tbl_name ORDER BY tbl_name");
    while (st.Step()) tables.emplace_back(st.ColumnText(0), st.ColumnInt64(1));
  }
  for (auto& [table, reads] : tables) {
    std::int64_t rows = 0;
    try {
      Statement st = db.Prepare("SELECT max(rowid) FROM main." + QuotedSql(table));
      if (st.Step()) rows = std::max<std::int64_t>(0, st.ColumnInt64(0));
    } catch (const DatabaseError&) {
      // A table without row ids: its check says how far it is by itself.
    }
    reads = rows * (reads + 1);
    total += reads;
  }
  if (step != nullptr) step->Advance(0, total);
  std::int64_t done = 0;
  for (const auto& [table, reads] : tables) {
    if (std::string verdict = CheckTable(db, table, key, step, total); !verdict.empty()) return verdict;
    done += reads;
    if (step != nullptr) step->Advance(std::max(done, step->Done()), total);
  }
  return {};
}

}  // namespace vorl::db
