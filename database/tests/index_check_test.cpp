// The comparison of every index with its table at open: damage that leaves
// the entries' sum as the table's (out of order, a repeated unique key) is
// refused too, agreeing indexes of every kind of value are accepted, and
// tables the comparison leaves to SQLite's own check are still checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;
namespace fs = std::filesystem;

namespace {

class IndexCheckTest : public KfxTest {
protected:
  std::string Sql(const std::string& path, const std::string& name) {
    db::Connection db(path, db::OpenMode::ReadOnly);
    db::Statement st = db.Prepare("SELECT sql FROM sqlite_schema WHERE name = ?");
    st.Bind(1, name);
    EXPECT_TRUE(st.Step()) << name;
    return st.ColumnText(0);
  }
  // The first finding of SQLite's quick or full check.
  static std::string Check(const std::string& path, const char* pragma) {
    db::Connection db(path, db::OpenMode::ReadOnly);
    db::Statement st = db.Prepare(pragma);
    return st.Step() ? st.ColumnText(0) : std::string();
  }
  void ExpectOpens(const std::string& path) {
    EXPECT_TRUE(dm.AbrirKFX(path)) << dm.OpenError();
    dm.CerrarKFX();
    host.Take();
  }
};

// Every entry there, each with its own row, so the index reads the same
// count and sum as its table: the order, or the uniqueness, is what is
// wrong. Each index is built as another one and then declared as the
// program's, as a bad write to the file's schema would leave it.
TEST_F(IndexCheckTest, EntriesOutOfOrderAndRepeatedUniqueKeysAreRefused) {
  struct Case {
    const char* what;
    const char* index;
    const char* rows;
    const char* builtAs;
    const char* detail;
  };
  const Case kCases[] = {
      {"entries out of order", "Ins_Nombre", "INSERT INTO Ins (Nombre) VALUES ('Avena'), ('Cebada'), ('Trigo')",
       "CREATE INDEX Ins_Nombre ON Ins (Nombre DESC)", "el índice «Ins_Nombre» de la tabla «Ins» no está en orden"},
      {"descending entries in ascending order", "Ins_NombreD",
       "INSERT INTO Ins (Nombre) VALUES ('Avena'), ('Cebada'), ('Trigo')", "CREATE INDEX Ins_NombreD ON Ins (Nombre)",
       "el índice «Ins_NombreD» de la tabla «Ins» no está en orden"},
      {"a key repeated in a unique index", "EN_Unico",
       "INSERT INTO Grupos (Nombre) VALUES ('Aves'); INSERT INTO EN (IdG, IdN) VALUES (1, 1), (1, 1)",
       "CREATE INDEX EN_Unico ON EN (IdG, IdN)", "el índice único «EN_Unico» de la tabla «EN» repite un valor"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = NewFile("orden.KFX");
    const std::string declared = Sql(path, c.index);
    RawExec(path, std::string("DROP INDEX ") + c.index + "; " + c.rows + "; " + c.builtAs);
    RawExec(path, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" + declared + "' WHERE name = '" +
                      c.index + "'");
    EXPECT_EQ(Check(path, "PRAGMA quick_check(1)"), "ok") << "the damage is one a quick check misses";
    EXPECT_NE(Check(path, "PRAGMA integrity_check(1)"), "ok") << "SQLite's full check finds it";
    ExpectDamaged(path, c.detail);
    fs::remove(path);
  }
}

// Indexes that agree with their tables are accepted whatever they hold:
// every kind of value, mixed in one column, in both directions, with
// NULLs repeated in a unique index, numbers at the ends of their ranges,
// reals equal to integers, texts and blobs that differ only in length.
TEST_F(IndexCheckTest, AgreeingIndexesOfEveryKindOfValueAreAccepted) {
  const std::string path = NewFile("valores.KFX");
  RawExec(path,
          "CREATE TABLE Extra (a, b TEXT, c REAL, d BLOB, e INTEGER);"
          "CREATE INDEX Extra_a ON Extra (a);"
          "CREATE INDEX Extra_ba ON Extra (b DESC, a);"
          "CREATE UNIQUE INDEX Extra_c ON Extra (c);"
          "CREATE INDEX Extra_dce ON Extra (d, c DESC, e);"
          "CREATE UNIQUE INDEX Extra_e ON Extra (e DESC);"
          "INSERT INTO Extra (a, b, c, d, e) VALUES"
          " (NULL, NULL, NULL, NULL, NULL), (NULL, 'x', NULL, x'', 1),"
          " (0, '', 0.0, x'00', 2), (-1, 'a', -1.5, x'0000', 3), (1, 'a' || char(0) || 'b', 1, x'ff', 4),"
          " (1.0, 'ab', 2.5, 1, 5), (1.5, 'ñandú', 1e300, 1.5, 6), (9223372036854775807, 'Ñ', -1e300, 'texto', 7),"
          " (-9223372036854775808, 'b', 9.3e18, '', 8), (9.3e18, 'a', -9.3e18, x'41', 9),"
          " (-9.3e18, 'aa', 3, 'A', 10), (x'', 'x', 4, NULL, 11), (x'00', 'y', 0.5, 0, 12), ('', 'z', 7, -0.0, 13),"
          " ('1', 'z ', 8, 1e300, 9223372036854775807), (1e300, 'Z', 9, x'0001', -9223372036854775808)");
  ASSERT_EQ(Check(path, "PRAGMA integrity_check"), "ok");
  ExpectOpens(path);

  // The same table once damaged: refused, in this program's own words, so
  // it was the comparison that read it.
  DesyncIndex(path, "Extra_dce", "UPDATE Extra SET e = 99 WHERE e = 5");
  ExpectDamaged(path, "el índice «Extra_dce» no coincide con su tabla «Extra»");
}

// Tables whose indexes another tool made in ways the comparison does not
// read (collations, expressions, partial indexes, tables without row ids):
// SQLite's own full check reads each of them, so intact they open and
// damaged they are refused, with SQLite's finding below the refusal.
TEST_F(IndexCheckTest, TablesOfOtherKindsGetSqlitesOwnCheck) {
  struct Case {
    const char* what;
    const char* schema;
    const char* index;
    const char* change;
  };
  const Case kCases[] = {
      {"a collation", "CREATE TABLE Otra (x TEXT COLLATE NOCASE); CREATE INDEX Otra_x ON Otra (x)", "Otra_x",
       "UPDATE Otra SET x = 'zz' WHERE x = 'b'"},
      {"an expression", "CREATE TABLE Otra (x TEXT); CREATE INDEX Otra_x ON Otra (length(x))", "Otra_x",
       "UPDATE Otra SET x = 'bbbb' WHERE x = 'b'"},
      {"a partial index", "CREATE TABLE Otra (x TEXT); CREATE INDEX Otra_x ON Otra (x) WHERE x > 'a'", "Otra_x",
       "UPDATE Otra SET x = 'zz' WHERE x = 'b'"},
      {"no row ids", "CREATE TABLE Otra (x TEXT PRIMARY KEY, y) WITHOUT ROWID; CREATE INDEX Otra_y ON Otra (y)",
       "Otra_y", "UPDATE Otra SET y = 9 WHERE x = 'b'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = NewFile("otra.KFX");
    RawExec(path, std::string(c.schema) + "; INSERT INTO Otra (x) VALUES ('a'), ('b'), ('c')");
    ExpectOpens(path);
    DesyncIndex(path, c.index, c.change);
    ExpectDamaged(path, std::string("from index ") + c.index);
    fs::remove(path);
  }
}

}  // namespace
