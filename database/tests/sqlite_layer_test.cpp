// The thin SQLite layer: binding, reading, errors, transactions, the amount
// function and the name collation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "connection.h"
#include "database_error.h"
#include "sql_functions.h"
#include "statement.h"
#include "test_files.h"
#include "transaction.h"

using namespace vorl;
using namespace vorl::db;

namespace {

class SqliteLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = Connection(folder.File("t.db"), OpenMode::ReadWriteCreate);
    db.Exec("CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT UNIQUE, "
            "Valor INTEGER CHECK (Valor >= 0), R REAL)");
  }
  int Count() {
    Statement st = db.Prepare("SELECT COUNT(*) FROM T");
    st.Step();
    return st.ColumnInt(0);
  }

  dbtest::TempFolder folder;
  Connection db;
};

TEST_F(SqliteLayerTest, BindsByPositionAndReadsBack) {
  Statement ins = db.Prepare("INSERT INTO T (Nombre, Valor, R) VALUES (?, ?, ?)");
  ins.BindAll(std::string("O'Neill"), Currency::Parse("12.3456"), 2.5).Execute();
  ins.BindAll("Ácido", Currency::FromRaw(-0), nullptr).Execute();
  ins.BindAll(std::optional<std::string>(), std::optional<Currency>(), 0.0).Execute();

  Statement sel = db.Prepare("SELECT Nombre, Valor, R FROM T ORDER BY Id");
  ASSERT_TRUE(sel.Step());
  EXPECT_EQ(sel.ColumnText(0), "O'Neill");
  EXPECT_EQ(sel.ColumnCurrency(1), Currency::Parse("12.3456"));
  EXPECT_EQ(sel.ColumnInt64(1), 123456);
  EXPECT_DOUBLE_EQ(sel.ColumnDouble(2), 2.5);
  ASSERT_TRUE(sel.Step());
  EXPECT_EQ(sel.ColumnText(0), "Ácido");
  EXPECT_TRUE(sel.IsNull(2));
  ASSERT_TRUE(sel.Step());
  EXPECT_FALSE(sel.ColumnOptText(0).has_value());
  EXPECT_FALSE(sel.ColumnOptCurrency(1).has_value());
  EXPECT_EQ(sel.ColumnText(0), "");
  EXPECT_FALSE(sel.Step());
}

TEST_F(SqliteLayerTest, ErrorsAreTyped) {
  db.Execute("INSERT INTO T (Nombre, Valor) VALUES (?, ?)", "a", 1);
  EXPECT_THROW(db.Execute("INSERT INTO T (Nombre, Valor) VALUES (?, ?)", "a", 2),
               DuplicateKeyError);
  EXPECT_THROW(db.Execute("INSERT INTO T (Id, Nombre) VALUES (?, ?)", 1, "b"), DuplicateKeyError);
  try {
    db.Execute("INSERT INTO T (Nombre, Valor) VALUES (?, ?)", "c", -1);
    FAIL() << "negative value accepted";
  } catch (const DuplicateKeyError&) {
    FAIL() << "a CHECK failure is not a duplicate";
  } catch (const ConstraintError& e) {
    EXPECT_NE(std::string(e.what()).find("CHECK"), std::string::npos);
  }
  EXPECT_THROW(db.Prepare("SELECT nope FROM T"), DatabaseError);
  EXPECT_THROW(db.Prepare("SELECT ?").Bind(2, 1), DatabaseError);
  EXPECT_EQ(Count(), 1);
  // A statement that failed in Step can run again.
  Statement ins = db.Prepare("INSERT INTO T (Nombre) VALUES (?)");
  ins.Bind(1, "a");
  EXPECT_THROW(ins.Execute(), DuplicateKeyError);
  ins.Bind(1, "z");
  ins.Execute();
  EXPECT_EQ(Count(), 2);
}

TEST_F(SqliteLayerTest, AmountColumnRefusesFloatingPoint) {
  db.Execute("INSERT INTO T (Nombre, R) VALUES ('x', 1.5)");
  Statement sel = db.Prepare("SELECT R FROM T");
  ASSERT_TRUE(sel.Step());
  EXPECT_THROW(sel.ColumnCurrency(0), DatabaseError);
}

TEST_F(SqliteLayerTest, TransactionCommitsOrRollsBack) {
  {
    Transaction t(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('kept')");
    t.Commit();
  }
  {
    Transaction t(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('lost')");
  }
  EXPECT_EQ(Count(), 1);
  // A failure part way leaves nothing of the group.
  try {
    Transaction t(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('first')");
    db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('second', -5)");
    t.Commit();
  } catch (const ConstraintError&) {
  }
  EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteLayerTest, NestedTransactions) {
  {
    Transaction outer(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('outer')");
    {
      Transaction inner(db);
      db.Execute("INSERT INTO T (Nombre) VALUES ('inner-undone')");
    }
    {
      Transaction inner(db);
      db.Execute("INSERT INTO T (Nombre) VALUES ('inner-kept')");
      inner.Commit();
    }
    EXPECT_EQ(Count(), 2);
    outer.Commit();
  }
  EXPECT_EQ(Count(), 2);
  {
    // An inner commit does not survive the outer rollback.
    Transaction outer(db);
    Transaction inner(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('gone')");
    inner.Commit();
  }
  EXPECT_EQ(Count(), 2);
  // The file really holds the committed rows.
  db.Close();
  db = Connection(folder.File("t.db"), OpenMode::ReadOnly);
  EXPECT_EQ(Count(), 2);
}

TEST_F(SqliteLayerTest, ToAmountRoundsHalfEvenAndRefusesOverflow) {
  struct Case {
    const char* expr;
    std::optional<std::int64_t> raw;
  };
  const Case cases[] = {
      {"TO_AMOUNT(2.5 * 3.1234)", 78085},
      {"TO_AMOUNT(0.03125)", 312},     // exactly 312.5 raw: halves go to even
      {"TO_AMOUNT(0.09375)", 938},     // exactly 937.5 raw
      {"TO_AMOUNT(-0.03125)", -312},
      {"TO_AMOUNT(7)", 70000},
      {"TO_AMOUNT(NULL)", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    Statement st = db.Prepare(std::string("SELECT ") + c.expr);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnOptInt64(0), c.raw);
  }
  for (const char* bad : {"TO_AMOUNT(1e300)", "TO_AMOUNT(-1e16)", "TO_AMOUNT(9e999)"}) {
    SCOPED_TRACE(bad);
    Statement st = db.Prepare(std::string("SELECT ") + bad);
    EXPECT_THROW(st.Step(), DatabaseError);
  }
  // Inside an update the error stops the statement and changes nothing.
  db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('a', 5), ('b', 7)");
  EXPECT_THROW(db.Execute("UPDATE T SET Valor = TO_AMOUNT(CASE Nombre WHEN 'b' THEN 1e300 "
                          "ELSE 1 END)"),
               DatabaseError);
  Statement st = db.Prepare("SELECT SUM(Valor) FROM T");
  st.Step();
  EXPECT_EQ(st.ColumnInt64(0), 12);
}

TEST_F(SqliteLayerTest, NamesSortTheSpanishWay) {
  for (const char* name : {"Zinc", "arroz", "Ácido", "Maíz", "avena", "Nabo", "ñame", "Lisina"})
    db.Execute("INSERT INTO T (Nombre) VALUES (?)", name);
  Statement st = db.Prepare(std::string("SELECT Nombre FROM T ORDER BY Nombre COLLATE ") +
                            kNameCollation);
  std::vector<std::string> names;
  while (st.Step()) names.push_back(st.ColumnText(0));
  const std::vector<std::string> expected = {"Ácido", "arroz", "avena", "Lisina",
                                             "Maíz",  "Nabo",  "ñame",  "Zinc"};
  EXPECT_EQ(names, expected);
}

TEST_F(SqliteLayerTest, ClosedOrMissingFilesFail) {
  Connection closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_THROW(closed.Prepare("SELECT 1"), DatabaseError);
  EXPECT_THROW(closed.Exec("SELECT 1"), DatabaseError);
  EXPECT_THROW(Connection(folder.File("missing.db"), OpenMode::ReadWrite), DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

TEST_F(SqliteLayerTest, StatementOutlivingItsConnectionIsSafe) {
  Statement st = db.Prepare("SELECT COUNT(*) FROM T");
  db.Close();
  EXPECT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnInt(0), 0);
}

}  // namespace
