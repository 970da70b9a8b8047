// The format versions a file may carry and what opening does with each:
// accept, upgrade step by step, or refuse.
#include <gtest/gtest.h>

#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;

namespace {

// Compared by contents, not by pointer, so a row whose AFver is "<NULL>" stores an SQL NULL in DEF
// rather than that text.
constexpr const char* kNullValue = "<NULL>";

// One row of the matrix: how the file is built before opening, and which upgrade steps opening is
// expected to have run, each judged from its visible effect in the checks below.
struct VersionCase {
  const char* name;
  const char* afver;    // DEF row AFver: nullptr none, kNullValue a NULL value
  const char* version;  // DEF row Version (the older key): nullptr none
  bool oldNames;        // narrow names and a minimum on Vals.Valor (oldest files)
  enum { Opens, Incompatible, Unreadable } outcome;
  bool step1, step2, step3, step4;
  const char* afverAfter;  // the AFver value the file holds after opening
};

// Row order matters: the later tests take kCases[12] as the oldest layout with no version rows.
// Worked rows: "200904" runs step 3 alone, while "241006" and "200905" run step 4 alone; each ends
// at AFver 250309.
const VersionCase kCases[] = {
    // name                      AFver       Version   old    outcome                    1      2      3      4      AFver after
    {"current",                  "250309",   nullptr,  false, VersionCase::Opens,        false, false, false, false, "250309"},
    {"newer",                    "260000",   nullptr,  false, VersionCase::Opens,        false, false, false, false, "260000"},
    {"between 241006 and 250309","250000",   nullptr,  false, VersionCase::Incompatible, false, false, false, false, "250000"},
    {"just above 241006",        "241007",   nullptr,  false, VersionCase::Incompatible, false, false, false, false, "241007"},
    {"241006",                   "241006",   nullptr,  false, VersionCase::Opens,        false, false, false, true,  "250309"},
    {"200905",                   "200905",   nullptr,  false, VersionCase::Opens,        false, false, false, true,  "250309"},
    {"200904",                   "200904",   nullptr,  false, VersionCase::Opens,        false, false, true,  false, "250309"},
    {"200800",                   "200800",   nullptr,  false, VersionCase::Opens,        false, false, true,  false, "250309"},
    {"200720 with old key",      "200720",   "200720", false, VersionCase::Opens,        false, true,  true,  false, "250309"},
    {"200718",                   "200718",   nullptr,  true,  VersionCase::Opens,        true,  true,  true,  false, "250309"},
    {"old key only",             nullptr,    "200500", true,  VersionCase::Opens,        true,  true,  true,  false, "250309"},
    {"old key 241006",           nullptr,    "241006", false, VersionCase::Opens,        false, false, false, true,  "250309"},
    {"no version",               nullptr,    nullptr,  true,  VersionCase::Opens,        true,  true,  true,  false, "250309"},
    {"AFver NULL, old key",      kNullValue, "241006", false, VersionCase::Opens,        false, false, false, true,  "250309"},
    {"not a number",             "25O309",   nullptr,  false, VersionCase::Unreadable,   false, false, false, false, "25O309"},
};

class UpgradeTest : public KfxTest {
protected:
  // A file in an older layout, made from a new one.
  std::string MakeFile(const VersionCase& c) {
    // NewFile builds a file in the current layout and clears the host's record, so the events
    // checked later come from the open alone.
    std::string path = NewFile(std::string(c.name) + ".KFX");
    db::Connection db(path, db::OpenMode::ReadWrite);
    // All layout edits commit together at Commit below, so the file on disk is either current or
    // fully old.
    db::Transaction t(db);
    if (c.oldNames) {
      // Nut is rebuilt by copy and rename to give it the narrow-name check; the copy is
      // positional, so Nut must have these four columns in this order.
      db.Exec("DROP TABLE Ins; DROP TABLE Vals;"
              "CREATE TABLE Ins (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
              "  Nombre TEXT CHECK (length(Nombre) <= 25), Red INTEGER DEFAULT 0, "
              "  IdT INTEGER DEFAULT 0);"
              "CREATE TABLE Vals (IdI INTEGER, IdN INTEGER, Valor INTEGER CHECK (Valor >= 0), "
              "  PRIMARY KEY (IdI, IdN));"
              "CREATE TABLE Nut2 (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
              "  Nombre TEXT CHECK (length(Nombre) <= 25), Unidad TEXT, IdT INTEGER);"
              "INSERT INTO Nut2 SELECT * FROM Nut; DROP TABLE Nut; "
              "ALTER TABLE Nut2 RENAME TO Nut;");
    }
    // Deleting id 9 leaves the autoincrement sequence at 9, and Nut row 3 with IdT 5 is what step
    // 4 must reset. The AFver row is deleted so that only the case's own DEF rows remain.
    db.Exec("INSERT INTO Ins (Id, Nombre) VALUES (1, 'Maíz'), (9, 'borrado');"
            "DELETE FROM Ins WHERE Id = 9;"
            "INSERT INTO Vals (IdI, IdN, Valor) VALUES (1, 1, 5000);"
            "INSERT INTO Nut (Id, Nombre, Unidad, IdT) VALUES (3, 'Lisina', '%', 5);"
            "DELETE FROM DEF WHERE Nombre = 'AFver';");
    if (c.afver != nullptr) {
      if (std::string(c.afver) == kNullValue)
        db.Exec("INSERT INTO DEF (Nombre, Valor) VALUES ('AFver', NULL)");
      else
        db.Execute("INSERT INTO DEF (Nombre, Valor) VALUES ('AFver', ?)", c.afver);
    }
    if (c.version != nullptr)
      db.Execute("INSERT INTO DEF (Nombre, Valor) VALUES ('Version', ?)", c.version);
    t.Commit();
    return path;
  }

  // Returns every row of that name, so a duplicate shows as a second entry rather than hiding
  // behind the first.
  static std::vector<std::string> DefValues(db::Connection& db, const char* nombre) {
    db::Statement st = db.Prepare("SELECT Valor FROM DEF WHERE Nombre = ?");
    st.Bind(1, nombre);
    std::vector<std::string> values;
    while (st.Step()) values.push_back(st.ColumnText(0));
    return values;
  }

  static bool HasColumn(db::Connection& db, const char* table, const char* column) {
    db::Statement st = db.Prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ?");
    st.BindAll(table, column);
    return st.Step();
  }

  // Only a constraint error counts as a refusal; any other error propagates and fails the test.
  static bool Accepts(db::Connection& db, const std::string& sql) {
    try {
      db.Exec(sql);
      return true;
    } catch (const db::ConstraintError&) {
      return false;
    }
  }
};

TEST_F(UpgradeTest, VersionMatrix) {
  for (const VersionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = MakeFile(c);
    // Snapshot of the bytes, so that a refused open can be shown to have written nothing.
    std::string before = ReadBytes(path);
    bool opened = dm.AbrirKFX(path);
    std::vector<std::string> events = host.Take();

    // Incompatible files give exactly one error; a version that is not a number gives no message
    // at all.
    if (c.outcome != VersionCase::Opens) {
      EXPECT_FALSE(opened);
      EXPECT_FALSE(dm.Connected());
      EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
      if (c.outcome == VersionCase::Incompatible)
        EXPECT_EQ(events, std::vector<std::string>{
                              "error Error al cargar Base de datos: La base de datos que intenta "
                              "cargar es incompatible con el software"});
      else
        EXPECT_TRUE(events.empty());
      // A refused file is not connected, so there is nothing to close before the next case.
      continue;
    }

    ASSERT_TRUE(opened);
    // A successful open posts these two commands in this order, whether or not it upgraded.
    EXPECT_EQ(events, (std::vector<std::string>{"post 7,0", "post 1,0"}));
    // The header holds AFver as a number, e.g. "260000" is kept as 260000, while older files end
    // at 250309.
    EXPECT_EQ(DatabaseHeader.Version, std::stoi(c.afverAfter));
    db::Connection& db = dm.Db();
    // Exactly one AFver row must remain: an upgrade replaces the value, including a NULL one,
    // instead of adding a row.
    EXPECT_EQ(DefValues(db, "AFver"), std::vector<std::string>{c.afverAfter});
    // The Version row is only checked when the case wrote one; it is gone exactly when step 2 ran.
    if (c.version != nullptr) {
      EXPECT_EQ(DefValues(db, "Version").empty(), c.step2);
    }
    // Step 3 shows as the Rels table gone and the Expre column present in Nut.
    EXPECT_EQ(!db.TableExists("Rels") && HasColumn(db, "Nut", "Expre"), c.step3);
    db::Statement idt = db.Prepare("SELECT IdT FROM Nut WHERE Id = 3");
    ASSERT_TRUE(idt.Step());
    EXPECT_EQ(idt.ColumnInt(0) == 0, c.step4);
    idt = db::Statement();
    if (c.oldNames) {
      // A 35-character name breaks the old 25-character limit, and -1 breaks the old minimum; both
      // are accepted only after step 1's rebuild.
      bool wide = Accepts(db, "INSERT INTO Ins (Nombre) VALUES ('" + std::string(35, 'x') + "')");
      bool noMinimum = Accepts(db, "INSERT INTO Vals (IdI, IdN, Valor) VALUES (2, 1, -1)");
      EXPECT_EQ(wide && noMinimum, c.step1);
      // The rows and the id sequence survive the rebuild: deleted ids stay used.
      db::Statement rows = db.Prepare("SELECT MAX(Id), (SELECT Valor FROM Vals WHERE IdI = 1) "
                                      "FROM Ins");
      ASSERT_TRUE(rows.Step());
      // 10 is the 35-character row inserted above, taking the id after the deleted 9.
      EXPECT_EQ(rows.ColumnInt(0), 10);
      EXPECT_EQ(rows.ColumnInt(1), 5000);
    }
    dm.CerrarKFX();
    host.Take();

    // Opened again, the file needs nothing more: a rerun of the last step
    // would put this nutrient type back to 0.
    db::Connection(path, db::OpenMode::ReadWrite).Exec("UPDATE Nut SET IdT = 7 WHERE Id = 3");
    ASSERT_TRUE(dm.AbrirKFX(path));
    db::Statement again = dm.NewQuery("SELECT IdT FROM Nut WHERE Id = 3");
    ASSERT_TRUE(again.Step());
    EXPECT_EQ(again.ColumnInt(0), 7);
    again = db::Statement();
    dm.CerrarKFX();
    host.Take();
  }
}

TEST_F(UpgradeTest, FailedUpgradeLeavesTheFileAsItWas) {
  // An old file whose values cannot take the current key (two values for
  // one ingredient and nutrient): the step that must succeed fails after
  // earlier steps ran.
  VersionCase c = kCases[12];  // no version, old names
  std::string path = MakeFile(c);
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    // Vals without a key can hold two values for (1, 1), which the key added by the rebuild
    // refuses. The block closes this connection before the bytes are read.
    db.Exec("DROP TABLE Vals; CREATE TABLE Vals (IdI INTEGER, IdN INTEGER, Valor INTEGER);"
            "INSERT INTO Vals VALUES (1, 1, 5), (1, 1, 6);");
  }
  std::string before = ReadBytes(path);
  EXPECT_FALSE(dm.AbrirKFX(path));
  // This failure is silent: no message is posted, unlike an incompatible version.
  EXPECT_TRUE(host.Take().empty());
  EXPECT_FALSE(dm.Connected());
  // Unchanged bytes show that the steps run before the failure were rolled back too.
  EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

TEST_F(UpgradeTest, RebuildNeverDropsUnknownColumns) {
  // An old file whose ingredients carry a column the current layout lacks:
  // widening their names is skipped (a tolerated failure), the column kept.
  std::string path = MakeFile(kCases[12]);
  db::Connection(path, db::OpenMode::ReadWrite)
      .Exec("ALTER TABLE Ins ADD COLUMN Extra TEXT; UPDATE Ins SET Extra = 'dato'");
  ASSERT_TRUE(dm.AbrirKFX(path));
  db::Statement st = dm.NewQuery("SELECT Extra FROM Ins WHERE Id = 1");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnText(0), "dato");
  st = db::Statement();
  // The long name still refused shows Ins kept its narrow layout; the -1 accepted on the next line
  // shows Vals was still rebuilt.
  EXPECT_FALSE(Accepts(dm.Db(), "INSERT INTO Ins (Nombre) VALUES ('" + std::string(35, 'x') + "')"));
  EXPECT_TRUE(Accepts(dm.Db(), "INSERT INTO Vals (IdI, IdN, Valor) VALUES (2, 1, -1)"));
}

}  // namespace
