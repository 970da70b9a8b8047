// Creating a new file: its tables, seed rows, settings rows and constraints,
// and that a failed creation leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_permissions.h"
#include "kfx_schema.h"
#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;
namespace fs = std::filesystem;

namespace {

using CreateTest = KfxTest;

TEST_F(CreateTest, NewFileHoldsSeedNutrientsAndSettings) {
  std::string path = folder.File("NUEVO.KFX");
  ASSERT_TRUE(dm.CrearNuevo(path));
  EXPECT_EQ(host.Take(), std::vector<std::string>{"info Base de datos creada!!"});
  EXPECT_FALSE(dm.Connected());
  // Only the finished file remains in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

  db::Connection db(path, db::OpenMode::ReadOnly);
  db::Statement nut = db.Prepare("SELECT Id, Nombre, Unidad, IdT FROM Nut ORDER BY Id");
  ASSERT_TRUE(nut.Step());
  EXPECT_EQ(nut.ColumnText(1), "Precio");
  EXPECT_EQ(nut.ColumnText(2), "");
  EXPECT_EQ(nut.ColumnInt(3), 1);
  ASSERT_TRUE(nut.Step());
  EXPECT_EQ(nut.ColumnText(1), "Materia Seca");
  EXPECT_EQ(nut.ColumnText(2), "%");
  EXPECT_EQ(nut.ColumnInt(3), 2);
  EXPECT_FALSE(nut.Step());

  db::Statement def = db.Prepare("SELECT Nombre, Valor FROM DEF ORDER BY rowid");
  std::vector<std::pair<std::string, std::optional<std::string>>> rows;
  while (def.Step()) rows.emplace_back(def.ColumnText(0), def.ColumnOptText(1));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::optional<std::string>>{"AFver", "250309"}));
  EXPECT_EQ(rows[1].second, "1");
  EXPECT_EQ(rows[2].second, "1");
  EXPECT_EQ(rows[3], (std::pair<std::string, std::optional<std::string>>{"Autor", "O'Neill"}));
  EXPECT_EQ(rows[4].first, "Comentario");
  EXPECT_EQ(rows[4].second->rfind("Creado el ", 0), 0u);
  EXPECT_GT(rows[4].second->size(), std::string("Creado el ").size());
  EXPECT_EQ(rows[5], (std::pair<std::string, std::optional<std::string>>{"Serie", std::nullopt}));
  EXPECT_EQ(rows[6], (std::pair<std::string, std::optional<std::string>>{"Titulo", std::nullopt}));

  for (auto tables : {kfx::TablesBeforeSeed(), kfx::TablesAfterSeed()})
    for (const kfx::TableDef& t : tables) EXPECT_TRUE(db.TableExists(t.name)) << t.name;
  // Every index is there, under its table's name.
  for (const char* index : {"Vals_Nut", "Nut_NombreD", "Nut_UnidadD", "MIns_InsVal",
                            "Mezclas_IdGNom", "Ins_NombreD", "Grupos_Nombre", "Formulas_IdGNom",
                            "EN_Unico", "EI_Unico"}) {
    db::Statement st = db.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?");
    st.Bind(1, index);
    EXPECT_TRUE(st.Step()) << index;
  }
}

// The C locale's short date is month first; a Spanish reader takes it day
// first, so the creation date is then written day/month/year.
TEST_F(CreateTest, CreationDateIsDayFirstUnderTheCLocale) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
  }
  const struct {
    const char* lcAll;
    const char* lang;
  } cases[] = {{"C", nullptr}, {"POSIX", nullptr}, {"C.UTF-8", nullptr}, {nullptr, "C"}, {nullptr, nullptr}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lang ? c.lang : "-"));
    ::unsetenv("LC_TIME");
    if (c.lcAll) ::setenv("LC_ALL", c.lcAll, 1);
    else ::unsetenv("LC_ALL");
    if (c.lang) ::setenv("LANG", c.lang, 1);
    else ::unsetenv("LANG");
    const std::string path = folder.File("FECHA" + std::to_string(++n) + ".KFX");
    ASSERT_TRUE(dm.CrearNuevo(path));
    host.Take();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char today[16] = {};
    std::strftime(today, sizeof today, "%d/%m/%Y", &local);
    db::Connection db(path, db::OpenMode::ReadOnly);
    db::Statement def = db.Prepare("SELECT Valor FROM DEF WHERE Nombre = 'Comentario'");
    ASSERT_TRUE(def.Step());
    EXPECT_EQ(def.ColumnText(0), std::string("Creado el ") + today);
  }
  for (const Saved& s : saved) {
    if (s.value) ::setenv(s.name, s.value->c_str(), 1);
    else ::unsetenv(s.name);
  }
}

TEST_F(CreateTest, SchemaRefusesWhatTheFormatForbids) {
  std::string path = NewFile();
  db::Connection db(path, db::OpenMode::ReadWrite);
  struct Case {
    const char* sql;
    bool duplicate;
  };
  db.Exec("INSERT INTO RNut (IdF, IdN, \"Min\", \"Max\") VALUES (1, 1, 0, 5)");
  db.Exec("INSERT INTO EN (IdG, IdN) VALUES (1, 1)");
  const Case refused[] = {
      {"INSERT INTO RIns (IdF, IdI, \"Min\") VALUES (1, 1, -1)", false},
      {"INSERT INTO RIns (IdF, IdI, \"Max\") VALUES (1, 2, -10000)", false},
      {"INSERT INTO RNut (IdF, IdN, Resul) VALUES (1, 2, -1)", false},
      {"INSERT INTO RNut (IdF, IdN) VALUES (1, NULL)", false},
      {"INSERT INTO RNut (IdF, IdN) VALUES (1, 1)", true},
      {"INSERT INTO EN (IdG, IdN) VALUES (1, 1)", true},
      {"INSERT INTO Ins (Nombre) VALUES ('123456789012345678901234567890123456')", false},
      {"INSERT INTO Grupos (Nombre) VALUES ('12345678901234567890123456')", false},
      {"INSERT INTO MIns (IdM, IdI, Red) VALUES (1, 1, 40000)", false},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.sql);
    if (c.duplicate)
      EXPECT_THROW(db.Exec(c.sql), db::DuplicateKeyError);
    else
      EXPECT_THROW(
          try { db.Exec(c.sql); } catch (const db::DuplicateKeyError&) { FAIL(); },
          db::ConstraintError);
  }
  // Names count characters, not bytes; a NULL limit is no limit.
  db.Exec("INSERT INTO Ins (Nombre) VALUES ('ÁÉÍÓÚáéíóúñÑÁÉÍÓÚáéíóúñÑÁÉÍÓÚáéíóúñ')");
  db.Exec("INSERT INTO RIns (IdF, IdI, \"Min\", \"Max\") VALUES (1, 3, 0, NULL)");
}

TEST_F(CreateTest, ReplacesAnExistingFile) {
  std::string path = folder.File("X.KFX");
  WriteBytes(path, "old contents");
  WriteBytes(path + "-journal", "a journal of the old file");
  ASSERT_TRUE(dm.CrearNuevo(path));
  EXPECT_FALSE(fs::exists(path + "-journal"));
  EXPECT_TRUE(dm.AbrirKFX(path));
}

// The new file is built beside the target and renamed over it, which needs
// only the folder's permission: a file the user may not write is refused.
TEST_F(CreateTest, ExistingFileWithoutWritePermissionIsNotReplaced) {
  if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  std::string path = folder.File("AJENO.KFX");
  WriteBytes(path, "contents of someone else");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_FALSE(dm.CrearNuevo(path));
  EXPECT_TRUE(host.Take().empty());
  EXPECT_EQ(ReadBytes(path), "contents of someone else");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// A symbolic link keeps naming the file: the new file replaces the file it
// names, and a link that names no file is refused.
TEST_F(CreateTest, SymbolicLinksAreWrittenThrough) {
  fs::create_directory(folder.Path() / "datos");
  const std::string real = folder.File("datos/REAL.KFX");
  const std::string link = folder.File("ENLACE.KFX");
  WriteBytes(real, "old contents");
  fs::create_symlink("datos/REAL.KFX", link);
  ASSERT_TRUE(dm.CrearNuevo(link));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "datos/REAL.KFX");
  EXPECT_TRUE(dm.AbrirKFX(real));
  dm.CerrarKFX();
  host.Take();

  const std::string dangling = folder.File("ROTO.KFX");
  fs::create_symlink("datos/NADA.KFX", dangling);
  EXPECT_FALSE(dm.CrearNuevo(dangling));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(folder.Path() / "datos" / "NADA.KFX"));
}

TEST_F(CreateTest, FailureLeavesNothingAndReportsFalse) {
  const std::string cases[] = {
      folder.File("missing/NUEVO.KFX"),  // folder does not exist
      folder.Path().string(),            // a folder, not a file
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(dm.CrearNuevo(path));
    EXPECT_TRUE(host.Take().empty());
    EXPECT_FALSE(dm.Connected());
  }
  // An author longer than the settings row holds is cut to fit, not a
  // failure.
  dm.SetUserName(std::string(100, 'n'));
  std::string path = folder.File("LARGO.KFX");
  ASSERT_TRUE(dm.CrearNuevo(path));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST_F(CreateTest, FailureInsideTheFolderRemovesThePartialFile) {
  // A target name whose scratch file cannot become the target: the target is
  // a non-empty folder, so the final rename fails after the file was built.
  std::string path = folder.File("DIR.KFX");
  fs::create_directory(path);
  WriteBytes(path + "/inside", "x");
  EXPECT_FALSE(dm.CrearNuevo(path));
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename(), "DIR.KFX");
}

}  // namespace
