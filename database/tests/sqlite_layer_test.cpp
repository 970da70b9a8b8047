// The thin SQLite layer: binding, reading, errors, transactions, the amount
// function and the name collation.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "connection.h"
#include "testing/file_permissions.h"
#include "database_error.h"
#include "sql_functions.h"
#include "statement.h"
#include "test_files.h"
#include "transaction.h"

using namespace vorl;
using namespace vorl::db;

namespace {

// Each test gets a fresh t.db in its own temporary folder. Table T has a UNIQUE Nombre and a CHECK
// (Valor >= 0), the two constraints the error tests trip.
class SqliteLayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = Connection(folder.File("t.db"), OpenMode::ReadWriteCreate);
    db.Exec("CREATE TABLE T (Id INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT UNIQUE, "
            "Valor INTEGER CHECK (Valor >= 0), R REAL)");
  }
  // Uses a fresh statement on the same connection, so it also counts rows of a transaction still
  // open on it; the nested-transaction test relies on this.
  int Count() {
    Statement st = db.Prepare("SELECT COUNT(*) FROM T");
    st.Step();
    return st.ColumnInt(0);
  }

  // Declared before db, so the folder is built first and destroyed last. The connection therefore
  // closes before the folder is removed.
  dbtest::TempFolder folder;
  Connection db;
};

// BindAll binds its arguments to parameters 1, 2, 3 in order. A nullptr or an empty optional binds
// NULL.
TEST_F(SqliteLayerTest, BindsByPositionAndReadsBack) {
  Statement ins = db.Prepare("INSERT INTO T (Nombre, Valor, R) VALUES (?, ?, ?)");
  ins.BindAll(std::string("O'Neill"), Currency::Parse("12.3456"), 2.5).Execute();
  ins.BindAll("Ácido", Currency::FromRaw(-0), nullptr).Execute();
  // Empty optionals bind NULL for both Nombre and Valor.
  ins.BindAll(std::optional<std::string>(), std::optional<Currency>(), 0.0).Execute();

  Statement sel = db.Prepare("SELECT Nombre, Valor, R FROM T ORDER BY Id");
  ASSERT_TRUE(sel.Step());
  EXPECT_EQ(sel.ColumnText(0), "O'Neill");
  EXPECT_EQ(sel.ColumnCurrency(1), Currency::Parse("12.3456"));
  // The amount is stored as a raw integer at four decimals: 12.3456 becomes 123456.
  EXPECT_EQ(sel.ColumnInt64(1), 123456);
  EXPECT_DOUBLE_EQ(sel.ColumnDouble(2), 2.5);
  ASSERT_TRUE(sel.Step());
  EXPECT_EQ(sel.ColumnText(0), "Ácido");
  EXPECT_TRUE(sel.IsNull(2));
  ASSERT_TRUE(sel.Step());
  // A NULL read through the optional accessors is empty. Read through ColumnText it gives "".
  EXPECT_FALSE(sel.ColumnOptText(0).has_value());
  EXPECT_FALSE(sel.ColumnOptCurrency(1).has_value());
  EXPECT_EQ(sel.ColumnText(0), "");
  EXPECT_FALSE(sel.Step());
}

// Errors are typed by constraint. UNIQUE and primary-key conflicts throw DuplicateKeyError. A
// CHECK failure is a ConstraintError that the DuplicateKeyError handler must not catch, which is
// why that handler comes first.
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
  // An unknown column fails at prepare. Binding parameter 2 of a one-parameter statement fails at
  // bind.
  EXPECT_THROW(db.Prepare("SELECT nope FROM T"), DatabaseError);
  EXPECT_THROW(db.Prepare("SELECT ?").Bind(2, 1), DatabaseError);
  // None of the failed statements inserted anything; only the first "a" row exists.
  EXPECT_EQ(Count(), 1);
  // A statement that failed in Step can run again.
  Statement ins = db.Prepare("INSERT INTO T (Nombre) VALUES (?)");
  ins.Bind(1, "a");
  // Fails on the existing "a". The same statement, rebound, then inserts "z".
  EXPECT_THROW(ins.Execute(), DuplicateKeyError);
  ins.Bind(1, "z");
  ins.Execute();
  EXPECT_EQ(Count(), 2);
}

// A REAL in an amount column is refused instead of being converted to some raw value.
TEST_F(SqliteLayerTest, AmountColumnRefusesFloatingPoint) {
  db.Execute("INSERT INTO T (Nombre, R) VALUES ('x', 1.5)");
  Statement sel = db.Prepare("SELECT R FROM T");
  ASSERT_TRUE(sel.Step());
  EXPECT_THROW(sel.ColumnCurrency(0), DatabaseError);
}

// A real or a text another tool stored where an amount belongs is no
// amount: it is never read at another scale, and the refusal says in
// Spanish which table and column hold what value.
TEST_F(SqliteLayerTest, AValueThatIsNotAnAmountIsNamed) {
  // Each case gives the SQL literal stored in Valor, whether HoldsAmount accepts it, and the
  // quoted text the refusal must show. Integers and NULL pass. 1e300 is shown as «1.0e+300». The
  // tab between a and b appears as a space. A long text is cut at a character boundary and ends in
  // "…", so no two-byte ñ is split.
  const struct {
    const char* stored;
    bool amount;
    const char* shown;
  } cases[] = {{"125000", true, ""}, {"NULL", true, ""}, {"12.5", false, "«12.5»"}, {"'x'", false, "«x»"},
               {"X'00'", false, "un dato binario"}, {"1e300", false, "«1.0e+300»"},
               {"'a' || char(9) || 'b'", false, "«a b»"},  // no control character reaches the message
               // A long text is cut between characters.
               {"'aññññññññññññññññññññññññññññññ'", false, "«añññññññññññññññññññ…»"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    db.Exec("DELETE FROM T");
    // The literal is spliced into the SQL so each keeps its storage class: 12.5 stays REAL, 'x'
    // TEXT, X'00' BLOB.
    db.Exec(std::string("INSERT INTO T (Nombre, Valor) VALUES ('a', ") + c.stored + ")");
    // The column is aliased Cantidad, but the message must name the source table T and column
    // Valor, not the alias.
    Statement sel = db.Prepare("SELECT Valor AS Cantidad FROM T");
    ASSERT_TRUE(sel.Step());
    EXPECT_EQ(sel.HoldsAmount(0), c.amount);
    if (c.amount) {
      EXPECT_NO_THROW(sel.ColumnOptCurrency(0));
      continue;
    }
    // Both ColumnCurrency and ColumnOptCurrency must refuse. The unary + turns each captureless
    // lambda into a function pointer so both fit one initializer list.
    for (auto read : {+[](const Statement& st) { st.ColumnCurrency(0); },
                      +[](const Statement& st) { st.ColumnOptCurrency(0); }}) {
      try {
        read(sel);
        ADD_FAILURE() << "read as an amount";
      } catch (const StoredAmountError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("no es un importe: la tabla T guarda en la columna Valor " + std::string(c.shown)),
                  std::string::npos) << text;
      }
    }
    // With a subject given, the subject replaces the opening of the message, before "no es un
    // importe".
    EXPECT_NE(sel.NotAnAmountText(0, "La cantidad de «a»").find("La cantidad de «a» no es un importe"),
              std::string::npos);
  }
  // A value computed by the statement has a column but no table.
  Statement computed = db.Prepare("SELECT 2.5 AS Doble");
  // A computed value has no origin table, so the message names only the column alias.
  ASSERT_TRUE(computed.Step());
  EXPECT_NE(computed.NotAnAmountText(0).find("no es un importe: la columna Doble guarda «2.5»"), std::string::npos)
      << computed.NotAnAmountText(0);
}

// A Transaction that leaves scope without Commit is rolled back.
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
    // Fails the CHECK and throws out of the scope before Commit. The destructor then undoes
    // 'first' as well.
    db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('second', -5)");
    t.Commit();
  } catch (const ConstraintError&) {
  }
  // Still one row: only 'kept' survives.
  EXPECT_EQ(Count(), 1);
}

TEST_F(SqliteLayerTest, NestedTransactions) {
  {
    // A Transaction opened inside another becomes a savepoint of it. An inner scope without Commit
    // undoes only its own row.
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
    // The rows are 'outer' and 'inner-kept'.
    EXPECT_EQ(Count(), 2);
    outer.Commit();
  }
  EXPECT_EQ(Count(), 2);
  {
    // An inner commit does not survive the outer rollback.
    Transaction outer(db);
    // The inner commit releases into the outer. The outer, destroyed without Commit, undoes both.
    Transaction inner(db);
    db.Execute("INSERT INTO T (Nombre) VALUES ('gone')");
    inner.Commit();
  }
  EXPECT_EQ(Count(), 2);
  // The file really holds the committed rows.
  db.Close();
  // Reopening read-only reads the file itself, showing that the two committed rows were written.
  db = Connection(folder.File("t.db"), OpenMode::ReadOnly);
  EXPECT_EQ(Count(), 2);
}

// TO_AMOUNT turns a number into a raw amount at four decimals, rounding halves to even. For
// example, 2.5 * 3.1234 = 7.8085 gives 78085, and 0.03125 gives 312.5 raw, rounded to 312.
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
  // Out of range: 1e300, and -1e16, whose raw -1e20 is beyond the int64 limit of about 9.22e18.
  // 9e999 exceeds the double range.
  for (const char* bad : {"TO_AMOUNT(1e300)", "TO_AMOUNT(-1e16)", "TO_AMOUNT(9e999)"}) {
    SCOPED_TRACE(bad);
    Statement st = db.Prepare(std::string("SELECT ") + bad);
    EXPECT_THROW(st.Step(), DatabaseError);
  }
  // Inside an update the error stops the statement and changes nothing.
  db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('a', 5), ('b', 7)");
  // Row 'a' alone would become 1, but row 'b' fails. The sum must still be the original 5 + 7 =
  // 12, so the whole statement changed nothing.
  EXPECT_THROW(db.Execute("UPDATE T SET Valor = TO_AMOUNT(CASE Nombre WHEN 'b' THEN 1e300 "
                          "ELSE 1 END)"),
               DatabaseError);
  Statement st = db.Prepare("SELECT SUM(Valor) FROM T");
  st.Step();
  EXPECT_EQ(st.ColumnInt64(0), 12);
}

// Under kNameCollation, case and accents are ignored and ñ sorts after n. So Ácido sorts among the
// a's, Maíz among the m's, and ñame after Nabo.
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
  // A default Connection is closed, and preparing or executing on it throws.
  Connection closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_THROW(closed.Prepare("SELECT 1"), DatabaseError);
  EXPECT_THROW(closed.Exec("SELECT 1"), DatabaseError);
  // ReadWrite does not create, so opening a missing file throws and leaves no file behind.
  EXPECT_THROW(Connection(folder.File("missing.db"), OpenMode::ReadWrite), DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

// The statement is prepared and its connection then closed; the test expects the statement to
// still step and read the empty count.
TEST_F(SqliteLayerTest, StatementOutlivingItsConnectionIsSafe) {
  Statement st = db.Prepare("SELECT COUNT(*) FROM T");
  db.Close();
  EXPECT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnInt(0), 0);
}

// Every failure reaches the user as a Spanish explanation chosen by SQLite's
// result code, with SQLite's own text kept on a second line.
struct MessageCase {
  // The name only labels the trace. The code is an SQLite extended result code. systemError is an
  // errno that adds a cause: ENOENT adds "la carpeta o el archivo no existe" and EFBIG adds "el
  // archivo supera el tamaño permitido".
  const char* name;
  int code;
  int systemError;
  const char* firstLine;
};

// SQLITE_LOCKED_SHAREDCACHE shares the busy text. The READONLY subcodes DBMOVED, ROLLBACK and
// DIRECTORY each get their own text. SQLITE_MISUSE falls to the generic line.
const MessageCase kMessages[] = {
    {"full", SQLITE_FULL, 0,
     "El disco está lleno; no se guardaron los cambios. Libere espacio en el disco y vuelva a "
     "intentarlo."},
    {"read-only", SQLITE_READONLY, 0,
     "El archivo de la base de datos es de solo lectura; no se guardaron los cambios. Revise los "
     "permisos del archivo o guarde una copia con otro nombre."},
    {"moved", SQLITE_READONLY_DBMOVED, 0,
     "El archivo de la base de datos fue movido o borrado mientras estaba abierto; no se guardaron "
     "los cambios. Cierre la base de datos y ábrala de nuevo desde su lugar actual."},
    {"interrupted save", SQLITE_READONLY_ROLLBACK, 0,
     "El archivo de la base de datos quedó con un guardado interrumpido que hay que deshacer, y "
     "para eso se necesita permiso de escritura; no se completó la operación. Abra el archivo una "
     "vez con permiso para escribir en él y en su carpeta, o use una copia de respaldo."},
    {"read-only folder", SQLITE_READONLY_DIRECTORY, 0,
     "La carpeta de la base de datos es de solo lectura; no se guardaron los cambios. Revise los "
     "permisos de la carpeta o guarde una copia con otro nombre en otra carpeta."},
    {"busy", SQLITE_BUSY, 0,
     "La base de datos está en uso por otro programa; no se completó la operación. Espere un "
     "momento o cierre el otro programa y vuelva a intentarlo."},
    {"locked", SQLITE_LOCKED_SHAREDCACHE, 0,
     "La base de datos está en uso por otro programa; no se completó la operación. Espere un "
     "momento o cierre el otro programa y vuelva a intentarlo."},
    {"corrupt", SQLITE_CORRUPT_INDEX, 0,
     "El archivo de la base de datos está dañado. Deje de usarlo y abra una copia de respaldo."},
    {"not a database", SQLITE_NOTADB, 0,
     "El archivo no es una base de datos del programa. Abra un archivo .KFX creado con el programa, o una copia "
     "de respaldo."},
    {"cannot open", SQLITE_CANTOPEN, ENOENT,
     "No se pudo abrir el archivo de la base de datos: la carpeta o el archivo no existe. Revise "
     "que el archivo y su carpeta existan y que tenga permiso para usarlos."},
    {"write failed", SQLITE_IOERR_WRITE, EFBIG,
     "No se pudo leer o escribir el archivo de la base de datos: el archivo supera el tamaño "
     "permitido. No se guardaron los cambios; revise el disco y vuelva a intentarlo."},
    {"read failed", SQLITE_IOERR_READ, 0,
     "No se pudo leer o escribir el archivo de la base de datos. No se guardaron los cambios; "
     "revise el disco y vuelva a intentarlo."},
    {"duplicate", SQLITE_CONSTRAINT_UNIQUE, 0, "El dato ya existe en la base de datos. Escoja otro."},
    {"check", SQLITE_CONSTRAINT_CHECK, 0,
     "Un valor no es válido para la base de datos (negativo, demasiado largo o vacío). Corrija el "
     "dato y vuelva a intentarlo."},
    {"no such column", SQLITE_ERROR, 0,
     "La base de datos no tiene la forma que el programa espera: puede ser de otra versión o estar "
     "dañada. No se completó la operación."},
    {"no memory", SQLITE_NOMEM, 0,
     "No hay memoria suficiente para completar la operación. Cierre otras ventanas o programas y "
     "vuelva a intentarlo."},
    {"unknown", SQLITE_MISUSE, 0, "Error de la base de datos; no se completó la operación."},
};

// Each message is the Spanish first line, a newline, then "Detalle: " and SQLite's text.
TEST(SqliteErrorTextTest, ExplainsEachCodeAndKeepsTheTechnicalText) {
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SqliteErrorText(c.code, "technical text", c.systemError),
              std::string(c.firstLine) + "\nDetalle: technical text");
  }
}

// The first line of an error's message, and whether the second carries
// SQLite's text.
std::string FirstLine(const DatabaseError& e, const std::string& technical) {
  // Checks that the message has a second line and that SQLite's technical text appears after the
  // break, then returns only the first line.
  const std::string text = e.what();
  const auto cut = text.find('\n');
  EXPECT_NE(cut, std::string::npos) << text;
  EXPECT_NE(text.find(technical, cut), std::string::npos) << text;
  return text.substr(0, cut);
}

template <class Action>
std::string FailureOf(Action action, const std::string& technical) {
  try {
    action();
  } catch (const DatabaseError& e) {
    return FirstLine(e, technical);
  }
  ADD_FAILURE() << "no failure";
  return {};
}

// Looks up a case's expected first line by its name. An unknown name gives "", which then fails
// the comparison.
const char* FirstLineOf(const char* name) {
  for (const MessageCase& c : kMessages)
    if (std::string(c.name) == name) return c.firstLine;
  return "";
}

// Each failure below is caused through SQLite itself rather than passed in as a code.
TEST_F(SqliteLayerTest, RealFailuresReachTheUserInSpanish) {
  db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('a', 1)");
  EXPECT_EQ(FailureOf([&] { db.Prepare("SELECT nope FROM T"); }, "no such column: nope"),
            FirstLineOf("no such column"));
  EXPECT_EQ(FailureOf([&] { db.Execute("INSERT INTO T (Nombre, Valor) VALUES ('b', -1)"); },
                      "CHECK constraint failed"),
            FirstLineOf("check"));
  EXPECT_EQ(FailureOf([&] { db.Execute("INSERT INTO T (Nombre) VALUES ('a')"); },
                      "UNIQUE constraint failed"),
            FirstLineOf("duplicate"));
  EXPECT_EQ(FailureOf([&] { Connection(folder.File("no/existe.db"), OpenMode::ReadWrite); },
                      "unable to open database file"),
            FirstLineOf("cannot open"));

  // The file may not grow: the disk is full as far as SQLite knows.
  db.Exec("PRAGMA max_page_count = " + std::to_string([&] {
            Statement st = db.Prepare("PRAGMA page_count");
            st.Step();
            return st.ColumnInt(0);
          }()));
  // max_page_count was set to the current page count. The 100000-byte zeroblob needs new pages, so
  // SQLite reports the disk as full.
  EXPECT_EQ(FailureOf([&] { db.Execute("INSERT INTO T (Nombre) VALUES (zeroblob(100000))"); },
                      "database or disk is full"),
            FirstLineOf("full"));

  Connection reader(folder.File("t.db"), OpenMode::ReadOnly);
  EXPECT_EQ(FailureOf([&] { reader.Execute("INSERT INTO T (Nombre) VALUES ('r')"); },
                      "attempt to write a readonly database"),
            FirstLineOf("read-only"));

  // Another connection holds the write lock and we do not wait.
  Connection other(folder.File("t.db"), OpenMode::ReadWrite);
  // BEGIN IMMEDIATE takes the write lock. With a busy timeout of 0 on db, its insert fails at once
  // with SQLITE_BUSY instead of waiting.
  other.Exec("BEGIN IMMEDIATE");
  sqlite3_busy_timeout(db.Handle(), 0);
  EXPECT_EQ(FailureOf([&] { db.Execute("INSERT INTO T (Nombre) VALUES ('l')"); },
                      "database is locked"),
            FirstLineOf("busy"));
  // Releases the lock so the rename step that follows sees no other writer.
  other.Exec("ROLLBACK");

  // The file renamed under an open connection.
  std::filesystem::rename(folder.File("t.db"), folder.File("moved.db"));
  // After the rename, writing through the still-open connection gives SQLite's read-only text. The
  // first line must still name the move.
  EXPECT_EQ(FailureOf([&] { db.Execute("INSERT INTO T (Nombre) VALUES ('m')"); },
                      "attempt to write a readonly database"),
            FirstLineOf("moved"));
}

// A save cut off half way leaves its journal beside the file; reading the
// file then needs to roll that journal back, which a reader cannot.
TEST_F(SqliteLayerTest, AnInterruptedSaveNamesItsCause) {
  // A one-page cache makes SQLite spill dirty pages into t.db before commit. During the open
  // transaction, the file and its rollback journal then hold a half-written state.
  db.Exec("PRAGMA cache_size = 1");
  db.Exec("BEGIN");
  for (int i = 0; i < 50; ++i) db.Execute("INSERT INTO T (Nombre) VALUES (hex(randomblob(2000)))");
  // The file and its journal as a crash in the middle of the save leaves them.
  std::filesystem::copy_file(folder.File("t.db"), folder.File("cut.db"));
  // The journal is copied under the name matching cut.db, so SQLite treats it as a hot journal of
  // that file.
  std::filesystem::copy_file(folder.File("t.db-journal"), folder.File("cut.db-journal"));
  // The original is rolled back; only the copied pair stays interrupted.
  db.Exec("ROLLBACK");
  EXPECT_EQ(FailureOf([&] {
              // The read-only reader finds the hot journal. Rolling it back needs write access,
              // which it lacks.
              Connection reader(folder.File("cut.db"), OpenMode::ReadOnly);
              reader.Prepare("SELECT COUNT(*) FROM T").Step();
            }, "attempt to write a readonly database"),
            FirstLineOf("interrupted save"));
}

// The folder made read-only while the file is open: no journal can be made
// beside the file, and the folder is named as the cause.
TEST_F(SqliteLayerTest, AFolderWithoutWritePermissionNamesTheFolder) {
  // Skipped where this process can write regardless of file modes, as the skip message says.
  if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  namespace fs = std::filesystem;
  const fs::path& dir = folder.Path();
  // Removes every write bit from the folder. The insert needs to create its journal beside the
  // file and cannot.
  fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string first =
      FailureOf([&] { db.Execute("INSERT INTO T (Nombre) VALUES ('d')"); }, "readonly database");
  // Owner write is restored right after the failure. The TempFolder destructor also adds owner
  // permissions before removing the folder.
  fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(first, FirstLineOf("read-only folder"));
}

}  // namespace
