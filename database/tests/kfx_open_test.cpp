// Opening and closing a file: header, messages to the main window, working
// tables, read-only files, and refusal of files that are not ours.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "file_permissions.h"
#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;
namespace fs = std::filesystem;

namespace {

using OpenTest = KfxTest;

const std::vector<std::string> kOpened = {"post 7,0", "post 1,0"};
const std::vector<std::string> kOpenedReadOnly = {"post 7,0", "post 1,0", "post 14,0"};

TEST_F(OpenTest, NewFileOpensWithoutUpgrade) {
  std::string path = NewFile();
  std::string before = ReadBytes(path);
  DatabaseHeader = TKFXrec{};
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(host.Take(), kOpened);
  EXPECT_TRUE(dm.Connected());
  EXPECT_FALSE(dm.ReadOnly());
  EXPECT_EQ(dm.DatabaseFileName(), path);
  EXPECT_EQ(DatabaseHeader.Version, kKFXVersion);
  EXPECT_EQ(DatabaseHeader.Titulo, "AVES.KFX");
  EXPECT_EQ(DatabaseHeader.Autor, "O'Neill");
  EXPECT_EQ(DatabaseHeader.Serie, "");
  EXPECT_EQ(DatabaseHeader.Comentario.rfind("Creado el ", 0), 0u);
  for (const char* table : {"TF", "TRI", "TRN"}) EXPECT_TRUE(dm.Db().TableExists(table)) << table;
  dm.CerrarKFX();
  EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

TEST_F(OpenTest, TitleIsTheFileNameWhateverDefSays) {
  std::string path = NewFile("Pollos 2024.KFX");
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db.Exec("UPDATE DEF SET Valor = 'Otro título' WHERE Nombre = 'Titulo'");
    db.Exec("UPDATE DEF SET Valor = 'S-1' WHERE Nombre = 'Serie'");
  }
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(DatabaseHeader.Titulo, "Pollos 2024.KFX");
  EXPECT_EQ(DatabaseHeader.Serie, "S-1");
}

TEST_F(OpenTest, CloseAndReopen) {
  std::string path = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(path));
  host.Take();
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Maíz");
  dm.Db().Execute("INSERT INTO TF (Nombre, RIdF) VALUES ('copia', 1)");
  dm.Db().Execute("INSERT INTO TRI (IdF, IdI, \"Min\", \"Max\") VALUES (1, 1, 0, 100)");
  dm.findIns = std::make_unique<db::Statement>(dm.NewQuery("SELECT Id FROM Ins WHERE Nombre = ?"));
  dm.newRI = std::make_unique<db::Statement>(dm.NewQuery("SELECT * FROM TRI"));
  dm.newRI->Step();  // a cached statement left mid-way must not block the close

  dm.CerrarKFX();
  EXPECT_EQ(host.Take(), std::vector<std::string>{"close windows"});
  EXPECT_FALSE(dm.Connected());
  EXPECT_EQ(dm.findIns, nullptr);
  EXPECT_EQ(dm.newRI, nullptr);
  EXPECT_THROW(dm.Db(), db::DatabaseError);
  // Closing a closed module only asks the windows to close.
  dm.CerrarKFX();
  EXPECT_EQ(host.Take(), std::vector<std::string>{"close windows"});

  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(host.Take(), kOpened);
  db::Statement ins = dm.NewQuery("SELECT Nombre FROM Ins");
  ASSERT_TRUE(ins.Step());
  EXPECT_EQ(ins.ColumnText(0), "Maíz");
  // Working tables start empty at every open, and are not part of the file.
  db::Statement tf = dm.NewQuery("SELECT COUNT(*) FROM TF");
  tf.Step();
  EXPECT_EQ(tf.ColumnInt(0), 0);
  db::Statement inFile = dm.NewQuery("SELECT COUNT(*) FROM main.sqlite_schema WHERE name = 'TF'");
  inFile.Step();
  EXPECT_EQ(inFile.ColumnInt(0), 0);
}

// A relative name means the program's folder, whatever the current folder:
// creating, opening and the name the open file is known by (which "Guardar
// como" copies) all agree.
TEST_F(OpenTest, RelativeNamesLieInTheProgramFolder) {
  const fs::path programFolder = fs::read_symlink("/proc/self/exe").parent_path();
  const std::string name = "vorl-relativo-" + std::to_string(::getpid()) + ".KFX";
  const fs::path inProgramFolder = programFolder / name;
  const fs::path saved = fs::current_path();
  fs::current_path(folder.Path());
  struct Restore {
    fs::path cwd, file;
    ~Restore() {
      std::error_code ec;
      fs::current_path(cwd, ec);
      fs::remove(file, ec);
    }
  } restore{saved, inProgramFolder};

  ASSERT_TRUE(dm.CrearNuevo(name));
  EXPECT_TRUE(fs::exists(inProgramFolder));
  EXPECT_FALSE(fs::exists(folder.Path() / name));
  // A file of that name in the current folder is not the one opened.
  NewFile(name);
  db::Connection(folder.File(name), db::OpenMode::ReadWrite)
      .Exec("UPDATE DEF SET Valor = 'carpeta actual' WHERE Nombre = 'Autor'");
  ASSERT_TRUE(dm.AbrirKFX(name));
  EXPECT_EQ(dm.DatabaseFileName(), inProgramFolder.string());
  EXPECT_EQ(DatabaseHeader.Autor, "O'Neill");
}

TEST_F(OpenTest, SecondOpenWithoutCloseIsRefused) {
  std::string first = NewFile("A.KFX");
  std::string second = NewFile("B.KFX");
  ASSERT_TRUE(dm.AbrirKFX(first));
  host.Take();
  EXPECT_FALSE(dm.AbrirKFX(second));
  EXPECT_TRUE(host.Take().empty());
  EXPECT_EQ(dm.DatabaseFileName(), first);
}

TEST_F(OpenTest, WorkingTablesOnDiskSwitch) {
  std::string path = NewFile();
  dm.SetWorkingTablesInMemory(false);
  ASSERT_TRUE(dm.AbrirKFX(path));
  db::Statement st = dm.NewQuery("PRAGMA temp_store");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnInt(0), 1);  // FILE
  dm.Db().Execute("INSERT INTO TRN (IdF, IdN, \"Min\") VALUES (1, 2, 5)");
  EXPECT_THROW(dm.Db().Execute("INSERT INTO TRN (IdF, IdN, \"Min\") VALUES (1, 2, 6)"),
               db::DuplicateKeyError);
  EXPECT_THROW(dm.Db().Execute("INSERT INTO TRN (IdF, IdN, \"Min\") VALUES (1, 3, -1)"),
               db::ConstraintError);
}

TEST_F(OpenTest, ReadOnlyFileOpensAndWarns) {
  std::string path = NewFile();
  std::string before = ReadBytes(path);
  dm.SetForceReadOnly(true);
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(host.Take(), kOpenedReadOnly);
  EXPECT_TRUE(dm.ReadOnly());
  EXPECT_THROW(dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES ('x')"), db::DatabaseError);
  // The working copy of a formula stays editable.
  dm.Db().Execute("INSERT INTO TF (Nombre) VALUES ('copia')");
  {
    db::Transaction t(dm.Db());
    dm.Db().Execute("INSERT INTO TRI (IdF, IdI) VALUES (1, 1)");
    t.Commit();
  }
  dm.CerrarKFX();
  EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

TEST_F(OpenTest, FileWithoutWritePermissionOpensReadOnly) {
  if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  std::string path = NewFile();
  fs::permissions(path, fs::perms::owner_read);
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(host.Take(), kOpenedReadOnly);
  EXPECT_EQ(dm.ReadOnlyReason().rfind("No tiene permiso para escribir", 0), 0u);
  dm.CerrarKFX();
  host.Take();
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_EQ(host.Take(), kOpenedReadOnly);
}

// The same program run by another user, or on another machine sharing the
// folder: a child process with its own database module, which opens the
// file, says how, and keeps it open until this object goes.
class OtherProgram {
public:
  explicit OtherProgram(const std::string& path) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(fromChild[0]);
      char how = 'x';
      {
        TdmWuq other;
        if (other.AbrirKFX(path)) how = other.ReadOnly() ? 'r' : 'w';
        [[maybe_unused]] auto n = ::write(fromChild[1], &how, 1);
        char wait;
        n = ::read(toChild[0], &wait, 1);
        other.CerrarKFX();
      }
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    toChild_ = toChild[1];
    if (::read(fromChild[0], &how_, 1) != 1) how_ = '?';
    ::close(fromChild[0]);
  }
  ~OtherProgram() {
    ::close(toChild_);  // end of file: the child closes and ends
    ::waitpid(pid_, nullptr, 0);
  }
  // 'w' opened for writing, 'r' read-only, 'x' not opened.
  char How() const { return how_; }

private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  char how_ = '?';
};

std::vector<std::string> FolderListing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(OpenTest, FileOpenInAnotherProgramOpensReadOnly) {
  std::string path = NewFile();
  {
    OtherProgram other(path);
    ASSERT_EQ(other.How(), 'w');
    ASSERT_TRUE(dm.AbrirKFX(path));
    EXPECT_EQ(host.Take(), kOpenedReadOnly);
    EXPECT_TRUE(dm.ReadOnly());
    EXPECT_EQ(dm.ReadOnlyReason().rfind("El archivo está abierto en otro programa", 0), 0u)
        << dm.ReadOnlyReason();
    db::Statement st = dm.NewQuery("SELECT COUNT(*) FROM Nut");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnInt(0), 2);
    st = {};
    dm.CerrarKFX();
  }
  // The other program closed: writable again, and nothing left behind.
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_FALSE(dm.ReadOnly());
  EXPECT_EQ(dm.ReadOnlyReason(), "");
  dm.CerrarKFX();
  EXPECT_EQ(FolderListing(folder.Path()), std::vector<std::string>{"AVES.KFX"});
}

TEST_F(OpenTest, AnotherProgramOpeningAFileOpenHereGetsItReadOnly) {
  std::string path = NewFile();
  for (bool readOnlyHere : {false, true}) {
    SCOPED_TRACE(readOnlyHere ? "read-only here" : "writable here");
    dm.SetForceReadOnly(readOnlyHere);
    ASSERT_TRUE(dm.AbrirKFX(path));
    EXPECT_EQ(OtherProgram(path).How(), 'r');
    // SQLite's own locks still work beside the mark: a write here waits for
    // nobody, and the other program's read saw a consistent file.
    if (!readOnlyHere) dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES ('Maíz')");
    dm.CerrarKFX();
    EXPECT_EQ(OtherProgram(path).How(), 'w');
  }
}

TEST_F(OpenTest, CreatingOverAFileOpenInAnotherProgramIsRefused) {
  std::string path = NewFile();
  db::Connection(path, db::OpenMode::ReadWrite).Exec("INSERT INTO Ins (Nombre) VALUES ('Maíz')");
  const std::string before = ReadBytes(path);
  {
    OtherProgram other(path);
    ASSERT_EQ(other.How(), 'w');
    EXPECT_FALSE(dm.CrearNuevo(path));
    EXPECT_TRUE(ReadBytes(path) == before) << "file replaced";
  }
  EXPECT_TRUE(dm.CrearNuevo(path));
}

// A statement that outlives the close keeps SQLite's hold on the file, so
// the mark stays until the process ends.
TEST_F(OpenTest, FileStillReadByALiveStatementStaysMarked) {
  std::string path = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(path));
  db::Statement reading = dm.NewQuery("SELECT Nombre FROM Nut");
  ASSERT_TRUE(reading.Step());
  dm.CerrarKFX();
  EXPECT_EQ(OtherProgram(path).How(), 'r');
  EXPECT_TRUE(reading.Step());
}

// Another tool switched the file to write-ahead logging; reading it
// read-only (on request, or for want of permission) leaves no log or
// shared-memory file behind.
class LoggedFileTest : public KfxTest {
protected:
  std::string LoggedFile() {
    std::string path = NewFile();
    db::Connection db(path, db::OpenMode::ReadWrite);
    db.Exec("PRAGMA journal_mode = WAL; INSERT INTO Ins (Nombre) VALUES ('Maíz')");
    return path;
  }
  void ExpectReadLeavesTheFolderAsItWas(const std::string& path) {
    const std::vector<std::string> before = FolderListing(folder.Path());
    ASSERT_EQ(before, std::vector<std::string>{"AVES.KFX"});
    ASSERT_TRUE(dm.AbrirKFX(path));
    EXPECT_TRUE(dm.ReadOnly());
    {
      db::Statement st = dm.NewQuery("SELECT Nombre FROM Ins");
      ASSERT_TRUE(st.Step());
      EXPECT_EQ(st.ColumnText(0), "Maíz");
    }
    dm.CerrarKFX();
    EXPECT_EQ(FolderListing(folder.Path()), before);
  }
};

TEST_F(LoggedFileTest, ReadOnlyOnRequest) {
  const std::string path = LoggedFile();
  dm.SetForceReadOnly(true);
  ExpectReadLeavesTheFolderAsItWas(path);
}

TEST_F(LoggedFileTest, ReadOnlyForWantOfWritePermission) {
  if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  const std::string path = LoggedFile();
  fs::permissions(path, fs::perms::owner_read);
  ExpectReadLeavesTheFolderAsItWas(path);
}

TEST_F(OpenTest, ReadOnlyFileThatNeedsUpgradeIsRefusedUnchanged) {
  std::string path = NewFile();
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db.Exec("UPDATE DEF SET Valor = '241006' WHERE Nombre = 'AFver'");
  }
  dm.SetForceReadOnly(true);
  ExpectRefused(path);
}

// Damaged files and files of other programs: refused, unchanged, nothing
// posted, no crash.
class DamagedFileTest : public KfxTest {
protected:
  // Either outcome is acceptable, but an accepted file must be usable and a
  // refused one unchanged.
  void ExpectNoHarm(const std::string& path) {
    std::string before = ReadBytes(path);
    if (dm.AbrirKFX(path)) {
      db::Statement st = dm.NewQuery("SELECT COUNT(*) FROM Nut");
      EXPECT_NO_THROW(st.Step());
      dm.CerrarKFX();
    } else {
      EXPECT_FALSE(dm.Connected());
      EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
    }
    host.Take();
  }
};

TEST_F(DamagedFileTest, MissingEmptyAndForeignFiles) {
  ExpectRefused(folder.File("missing.KFX"));
  EXPECT_FALSE(fs::exists(folder.File("missing.KFX")));

  std::string empty = folder.File("empty.KFX");
  WriteBytes(empty, "");
  ExpectRefused(empty);

  std::string text = folder.File("text.KFX");
  WriteBytes(text, "[Archivos]\nFolder=/tmp\n");
  ExpectRefused(text);

  std::string random = folder.File("random.KFX");
  std::mt19937 gen(7);
  std::string bytes(8192, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  WriteBytes(random, bytes);
  ExpectRefused(random);

  // An empty zip archive.
  std::string zip = folder.File("zip.KFX");
  WriteBytes(zip, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  ExpectRefused(zip);

  // SQLite files that are not ours.
  std::string other = folder.File("other.KFX");
  db::Connection(other, db::OpenMode::ReadWriteCreate).Exec("CREATE TABLE Clientes (Id INTEGER)");
  ExpectRefused(other);

  // None of them is called damaged: each is no database of the program.
  for (const std::string& file : {empty, text, random, zip, other}) {
    SCOPED_TRACE(file);
    ExpectRefused(file);
    EXPECT_EQ(dm.OpenError(),
              "El archivo no es una base de datos del programa. Abra un archivo .KFX creado con el programa, o una "
              "copia de respaldo.");
  }

  std::string noDef = NewFile("nodef.KFX");
  db::Connection(noDef, db::OpenMode::ReadWrite).Exec("DROP TABLE DEF");
  ExpectRefused(noDef);

  std::string badDef = NewFile("baddef.KFX");
  db::Connection(badDef, db::OpenMode::ReadWrite)
      .Exec("DROP TABLE DEF; CREATE TABLE DEF (Clave TEXT, Dato TEXT)");
  ExpectRefused(badDef);

  std::string badVersion = NewFile("badver.KFX");
  db::Connection(badVersion, db::OpenMode::ReadWrite)
      .Exec("UPDATE DEF SET Valor = '25O309' WHERE Nombre = 'AFver'");
  ExpectRefused(badVersion);
}

// An index whose entries no longer match its table passes SQLite's quick
// check, and the content matrix is read through one: maize protein would
// read 85 instead of 8.5. Such a file is refused before anything uses it,
// whatever the entry got wrong; SQLite's full check refuses each as well.
TEST_F(DamagedFileTest, IndexesThatDisagreeWithTheirTablesAreRefused) {
  struct Case {
    const char* what;
    const char* index;
    const char* change;
    const char* detail;
  };
  const Case kCases[] = {
      {"a value", "Vals_Content", "UPDATE Vals SET Valor = 85000 WHERE IdI = 1 AND IdN = 3",
       "el índice «Vals_Content» no coincide con su tabla «Vals»"},
      {"a key", "Formulas_IdG", "UPDATE Formulas SET IdG = 9 WHERE Id = 1",
       "el índice «Formulas_IdG» no coincide con su tabla «Formulas»"},
      {"a name", "Ins_Nombre", "UPDATE Ins SET Nombre = 'Trigo' WHERE Id = 1",
       "el índice «Ins_Nombre» no coincide con su tabla «Ins»"},
      {"an entry missing", "Vals_Nut", "INSERT INTO Vals (IdI, IdN, Valor) VALUES (1, 1, 50000)",
       "el índice «Vals_Nut» no coincide con su tabla «Vals»: tiene 1 entrada para 2 filas"},
      {"an extra entry", "Vals_Content", "DELETE FROM Vals WHERE IdI = 1 AND IdN = 3",
       "el índice «Vals_Content» no coincide con su tabla «Vals»: tiene 1 entrada para 0 filas"},
      {"an entry pointing at another row", "Vals_Nut", "UPDATE Vals SET rowid = rowid + 100",
       "el índice «Vals_Nut» no coincide con su tabla «Vals»"},
      {"a row moved to another id", "Ins_Nombre", "UPDATE Ins SET Id = 7 WHERE Id = 1",
       "el índice «Ins_Nombre» no coincide con su tabla «Ins»"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string path = NewFile("indice.KFX");
    {
      db::Connection db(path, db::OpenMode::ReadWrite);
      db.Exec("INSERT INTO Ins (Nombre) VALUES ('Maíz'); INSERT INTO Nut (Nombre, IdT) VALUES "
              "('Proteína', 0); INSERT INTO Vals (IdI, IdN, Valor) VALUES (1, 3, 850000); "
              "INSERT INTO Grupos (Nombre) VALUES ('Aves'); "
              "INSERT INTO Formulas (Nombre, IdG) VALUES ('Inicio', 1)");
    }
    DesyncIndex(path, c.index, c.change);
    {
      db::Connection db(path, db::OpenMode::ReadOnly);
      db::Statement quick = db.Prepare("PRAGMA quick_check");
      ASSERT_TRUE(quick.Step());
      EXPECT_EQ(quick.ColumnText(0), "ok") << "the damage is one a quick check misses";
      db::Statement full = db.Prepare("PRAGMA integrity_check(1)");
      ASSERT_TRUE(full.Step());
      EXPECT_NE(full.ColumnText(0), "ok") << "SQLite's full check finds it";
    }
    ExpectDamaged(path, std::string("\nDetalle: ") + c.detail);
    fs::remove(path);
  }
}

// The program creates no triggers or views: a file holding one is refused
// before anything of it can run, and the connection itself refuses to let a
// file's schema be edited behind SQL's back.
TEST_F(DamagedFileTest, FilesWithTriggersOrViewsAreRefused) {
  const char* kForeign[] = {
      "CREATE TRIGGER vaciar AFTER INSERT ON RIns BEGIN DELETE FROM Vals; END",
      "CREATE TRIGGER vaciar2 AFTER UPDATE ON DEF BEGIN DELETE FROM Vals; END",
      "CREATE VIEW Todo AS SELECT * FROM Vals",
  };
  for (const char* sql : kForeign) {
    SCOPED_TRACE(sql);
    std::string path = NewFile("hostil.KFX");
    {
      db::Connection db(path, db::OpenMode::ReadWrite);
      db.Execute("INSERT INTO Vals (IdI, IdN, Valor) VALUES (1, 1, 5)");
      db.Exec(sql);
    }
    ExpectRefused(path);
    EXPECT_EQ(dm.OpenError().rfind("El archivo contiene disparadores o vistas", 0), 0u)
        << dm.OpenError();
    fs::remove(path);
  }
}

// Ids are carried as 32-bit integers: a file another tool gave a wider id
// (in a row's own key or in a column that points at a row) would have one
// row taken for another, so it is refused with the place of that id.
TEST_F(DamagedFileTest, FilesWithIdsPast32BitsAreRefused) {
  struct Case {
    const char* sql;
    const char* detail;
  };
  const Case kCases[] = {
      {"INSERT INTO Ins (Id, Nombre) VALUES (4294967298, 'Sorgo')", "Ins.Id = 4294967298"},
      {"INSERT INTO Nut (Id, Nombre, Unidad, IdT) VALUES (-2147483649, 'Lisina', '%', 0)", "Nut.Id = -2147483649"},
      {"INSERT INTO Vals (IdI, IdN, Valor) VALUES (1, 4294967297, 5)", "Vals.IdN = 4294967297"},
      {"INSERT INTO Grupos (Nombre, Precio) VALUES ('Aves', 4294967296)", "Grupos.Precio = 4294967296"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sql);
    std::string path = NewFile("ancho.KFX");
    db::Connection(path, db::OpenMode::ReadWrite).Exec(c.sql);
    ExpectRefused(path);
    EXPECT_EQ(dm.OpenError(),
              std::string("El archivo tiene códigos de fila más grandes de los que maneja el programa y no se abre: "
                          "se confundirían unas filas con otras. Use una copia de respaldo del archivo.\nDetalle: ") +
                  c.detail);
    fs::remove(path);
  }
  // The widest ids that fit still open.
  std::string path = NewFile("justo.KFX");
  db::Connection(path, db::OpenMode::ReadWrite)
      .Exec("INSERT INTO Ins (Id, Nombre) VALUES (2147483647, 'Sorgo'); "
            "INSERT INTO Vals (IdI, IdN, Valor) VALUES (2147483647, -2147483648, 5)");
  EXPECT_TRUE(dm.AbrirKFX(path)) << dm.OpenError();
}

// A value another tool wrote past a rule of its table (a text where a small
// number belongs, a negative limit) is no damage to the file: the refusal
// names the table that holds it and says what to do.
TEST_F(DamagedFileTest, ValuesOutsideTheRulesOfTheirTableNameTheTable) {
  struct Case {
    const char* sql;
    const char* table;
  };
  const Case kCases[] = {
      {"INSERT INTO Ins (Nombre, Red) VALUES ('Sorgo', 'x')", "Ins (los insumos)"},
      {"INSERT INTO RIns (IdF, IdI, \"Min\") VALUES (1, 1, -9223372036854775808)",
       "RIns (las restricciones de insumos de las fórmulas)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sql);
    std::string path = NewFile("reglas.KFX");
    db::Connection(path, db::OpenMode::ReadWrite).Exec(std::string("PRAGMA ignore_check_constraints = ON; ") + c.sql);
    ExpectRefused(path);
    EXPECT_EQ(dm.OpenError(), std::string("El archivo no se abre: la tabla ") + c.table +
                                  " tiene un valor fuera del rango que el programa admite, puesto allí por otro "
                                  "programa. Corrija ese valor con el programa que lo escribió, o use una copia de "
                                  "respaldo del archivo.");
    fs::remove(path);
  }
}

TEST_F(DamagedFileTest, ConnectionsAreDefensive) {
  std::string path = NewFile();
  db::Connection db(path, db::OpenMode::ReadWrite);
  db::Statement trusted = db.Prepare("PRAGMA trusted_schema");
  ASSERT_TRUE(trusted.Step());
  EXPECT_EQ(trusted.ColumnInt(0), 0);
  db.Exec("PRAGMA writable_schema = ON");
  EXPECT_THROW(db.Exec("UPDATE sqlite_schema SET sql = 'CREATE TABLE Vals (x)' WHERE name = 'Vals'"),
               db::DatabaseError);
}

TEST_F(DamagedFileTest, TruncatedFiles) {
  std::string good = NewFile("good.KFX");
  {
    // Some rows so the file spans many pages.
    db::Connection db(good, db::OpenMode::ReadWrite);
    db::Transaction t(db);
    for (int i = 0; i < 400; ++i)
      db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Insumo " + std::to_string(i));
    t.Commit();
  }
  const std::string bytes = ReadBytes(good);
  ASSERT_GT(bytes.size(), 8192u);
  for (std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{100}, std::size_t{512},
                           std::size_t{4096}, bytes.size() / 2, bytes.size() - 4096,
                           bytes.size() - 1}) {
    SCOPED_TRACE(size);
    std::string path = folder.File("cut.KFX");
    WriteBytes(path, bytes.substr(0, size));
    ExpectRefused(path);
  }
}

TEST_F(DamagedFileTest, RandomlyDamagedFiles) {
  std::string good = NewFile("good.KFX");
  {
    db::Connection db(good, db::OpenMode::ReadWrite);
    for (int i = 0; i < 50; ++i)
      db.Execute("INSERT INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)", i, 1, i * 10000);
  }
  const std::string bytes = ReadBytes(good);
  std::mt19937 gen(2024);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::string damaged = bytes;
    int flips = 1 + static_cast<int>(gen() % 8);
    for (int f = 0; f < flips; ++f) {
      // Favour the header and the first pages, where the structure lies.
      std::size_t limit = (round % 2 == 0) ? std::min<std::size_t>(bytes.size(), 200) : bytes.size();
      damaged[gen() % limit] = static_cast<char>(gen());
    }
    std::string path = folder.File("flip.KFX");
    WriteBytes(path, damaged);
    ExpectNoHarm(path);
  }
}

}  // namespace
