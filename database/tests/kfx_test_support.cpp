/*
 * Test helpers for the database tests: byte-level file reads and writes, a check that an open is
 * refused with nothing posted and the file untouched, running a body in a forked child to collect
 * its text, and raw SQL through plain SQLite. DesyncIndex chains three RawExec calls to hide an
 * index, change its table and restore the index, so its entries no longer match the rows.
 */
#include "kfx_test_support.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorl::dbtest {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A refusal must return false, leave the module disconnected, post nothing to the host and leave
// every byte of the file as it was.
void KfxTest::ExpectRefused(const std::string& path) {
  const std::string before = ReadBytes(path);
  EXPECT_FALSE(dm.AbrirKFX(path));
  EXPECT_FALSE(dm.Connected());
  EXPECT_TRUE(host.Take().empty());
  EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

// The detail may appear anywhere in the message, after the fixed "damaged" opening.
void KfxTest::ExpectDamaged(const std::string& path, const std::string& detail) {
  ExpectRefused(path);
  EXPECT_EQ(dm.OpenError().rfind("El archivo de la base de datos está dañado", 0), 0u) << dm.OpenError();
  EXPECT_NE(dm.OpenError().find(detail), std::string::npos) << dm.OpenError();
}

std::string InChildProcess(const std::function<std::string()>& body) {
  int report[2];
  if (::pipe(report) != 0) throw std::runtime_error("pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const std::string text = body();
    [[maybe_unused]] auto n = ::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[512];
  // The read only ends at end of file, which comes when the child exits, because the parent
  // already closed its own write end.
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  return text;
}

// Opens with plain sqlite3_open, so none of the program's connection settings apply, which is what
// lets writable_schema edits through.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open " + path);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message + " in " + sql);
}

namespace {

// Doubles each single quote: O'Neill becomes 'O''Neill'.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += (c == '\'' ? std::string("''") : std::string(1, c));
  return out + "'";
}

}  // namespace

void DesyncIndex(const std::string& path, const std::string& index, const std::string& change) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT tbl_name, rootpage, sql FROM sqlite_schema WHERE name = ?", -1,
                     &st, nullptr);
  sqlite3_bind_text(st, 1, index.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(st) != SQLITE_ROW) {
    sqlite3_finalize(st);
    sqlite3_close(db);
    throw std::runtime_error("no index " + index);
  }
  const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  // The root page is kept so the restored index entry points at the same, now stale, b-tree.
  const std::string root = std::to_string(sqlite3_column_int64(st, 1));
  const std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
  sqlite3_finalize(st);
  sqlite3_close(db);

  // With the index gone from the schema, the change on the next step leaves its entries untouched.
  RawExec(path, "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name = " +
                    Quote(index));
  RawExec(path, change);
  RawExec(path, "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema (type, name, tbl_name, "
                "rootpage, sql) VALUES ('index', " + Quote(index) + ", " + Quote(table) + ", " +
                root + ", " + Quote(sql) + ")");
}

}  // namespace vorl::dbtest
