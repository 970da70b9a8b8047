// Copying a database file under a new name: an exact copy, never over an
// existing file, nothing left behind by a failure, and the reason in Spanish.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_permissions.h"
#include "kfx_copy.h"
#include "kfx_test_support.h"
#include "progress.h"

using namespace vorl;
using namespace vorl::dbtest;
namespace fs = std::filesystem;

namespace {

using CopyTest = KfxTest;

std::string ReasonOf(const std::string& source, const std::string& target) {
  try {
    CopiarKFX(source, target);
  } catch (const db::DatabaseError& e) {
    return e.what();
  }
  return "copied";
}

std::string Refusal(const std::string& reason) {
  return "No se pudo copiar la base de datos: " + reason +
         ". Escoja otro nombre o carpeta y vuelva a intentarlo.";
}

std::size_t FilesIn(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST_F(CopyTest, CopiesExactlyAndNeverReplaces) {
  const std::string source = NewFile();
  const std::string target = folder.File("COPIA.KFX");
  EXPECT_EQ(ReasonOf(source, target), "copied");
  EXPECT_TRUE(ReadBytes(target) == ReadBytes(source));
  EXPECT_TRUE(dm.AbrirKFX(target));
  dm.CerrarKFX();

  WriteBytes(target, "someone's file");
  EXPECT_EQ(ReasonOf(source, target), Refusal("el archivo ya existe"));
  EXPECT_EQ(ReadBytes(target), "someone's file");
  EXPECT_EQ(ReasonOf(folder.File("NADA.KFX"), folder.File("B.KFX")),
            Refusal("la carpeta o el archivo no existe"));
  EXPECT_EQ(ReasonOf(source, folder.File("no/existe/B.KFX")),
            Refusal("la carpeta o el archivo no existe"));
  EXPECT_EQ(FilesIn(folder.Path()), 2u);
}

// From the open connection: the copy holds what the connection reads, after
// its file was deleted, and a failed copy leaves the connection as it was.
TEST_F(CopyTest, CopiesFromTheOpenConnectionWhateverHappenedToItsName) {
  const std::string source = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(source));
  dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Insumo guardado");
  fs::remove(source);
  auto kept = [](db::Connection& db) {
    db::Statement st = db.Prepare("SELECT COUNT(*) FROM Ins WHERE Nombre = 'Insumo guardado'");
    return st.Step() ? st.ColumnInt(0) : -1;
  };
  EXPECT_THROW(CopiarKFX(dm.Db(), folder.File("no/existe/B.KFX")), db::DatabaseError);
  EXPECT_EQ(kept(dm.Db()), 1);
  const std::string target = folder.File("COPIA.KFX");
  CopiarKFX(dm.Db(), target);
  EXPECT_EQ(FilesIn(folder.Path()), 1u) << "no scratch file or journal left";
  dm.CerrarKFX();
  db::Connection copy(target, db::OpenMode::ReadOnly);
  EXPECT_EQ(kept(copy), 1);
  EXPECT_THROW(CopiarKFX(copy, target), db::DatabaseError);
}

// Another program holding the file for writing longer than the copy waits:
// the copy does not finish, and no file of it is left under any name.
TEST_F(CopyTest, ACopyKeptFromItsLastPageLeavesNothing) {
  const std::string source = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(source));
  db::Connection other(source, db::OpenMode::ReadWrite);
  other.Exec("BEGIN EXCLUSIVE");
  sqlite3_busy_timeout(dm.Db().Handle(), 20);
  EXPECT_THROW(CopiarKFX(dm.Db(), folder.File("COPIA.KFX")), db::DatabaseError);
  EXPECT_EQ(FilesIn(folder.Path()), 1u) << "no copy, scratch file or journal left";
  other.Exec("ROLLBACK");
}

TEST_F(CopyTest, FolderWithoutWritePermission) {
  if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  const std::string source = NewFile();
  fs::create_directory(folder.Path() / "cerrada");
  fs::permissions(folder.Path() / "cerrada", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(ReasonOf(source, folder.File("cerrada/B.KFX")),
            Refusal("no tiene permiso para escribir o leer allí"));
  EXPECT_EQ(FilesIn(folder.Path() / "cerrada"), 0u);
}

// The disk runs out part way (here: the process's file-size limit, with
// SIGXFSZ ignored as the program does), copying by name and from the open
// connection: the reason, and no partial file.
TEST_F(CopyTest, FailedWriteLeavesNothing) {
  const std::string source = NewFile();
  {
    db::Connection db(source, db::OpenMode::ReadWrite);
    db::Transaction t(db);
    for (int i = 0; i < 3000; ++i) db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Insumo " + std::to_string(i));
    t.Commit();
  }
  ASSERT_GT(fs::file_size(source), 64u * 1024);
  struct Case {
    const char* name;
    std::function<void(const std::string& target)> copy;
  };
  const Case cases[] = {
      {"by name", [&](const std::string& target) { CopiarKFX(source, target); }},
      {"from the open connection",
       [&](const std::string& target) {
         db::Connection db(source, db::OpenMode::ReadOnly);
         CopiarKFX(db, target);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string reason = InChildProcess([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit rl{16 * 1024, 16 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &rl);
      try {
        c.copy(folder.File("COPIA.KFX"));
      } catch (const db::DatabaseError& e) {
        return std::string(e.what());
      }
      return std::string("copied");
    });
    EXPECT_EQ(reason, Refusal("el archivo supera el tamaño permitido"));
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
  }
}

// What a copy killed midway left beside its target (its scratch file and
// journal, or a journal alone) goes with the next copy to that name; a
// scratch file whose copy still runs, another target's, and the user's own
// files stay.
TEST_F(CopyTest, AStaleScratchCopyOfTheTargetIsRemoved) {
  const std::string source = NewFile();
  const std::vector<std::string> stale = {".COPIA.KFX.copia-a1B2c3", ".COPIA.KFX.copia-a1B2c3-journal",
                                          ".COPIA.KFX.copia-Zz9xY8-journal"};
  const std::vector<std::string> kept = {".COPIA.KFX.copia-enCur5", "COPIA.KFX.backup", ".OTRA.KFX.copia-a1B2c3",
                                         ".COPIA.KFX.copia-abc", "AVES.KFX"};
  for (const std::string& name : stale) WriteBytes(folder.File(name), "partial copy");
  for (const std::string& name : kept)
    if (name != "AVES.KFX") WriteBytes(folder.File(name), "kept");
  // The copy to the same name that is still running holds its scratch file.
  const int running = ::open(folder.File(kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);

  const std::string target = folder.File("COPIA.KFX");
  EXPECT_EQ(ReasonOf(source, target), "copied");
  ::close(running);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.Path())) left.push_back(entry.path().filename().string());
  std::vector<std::string> expected = kept;
  expected.push_back("COPIA.KFX");
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(ReadBytes(target) == ReadBytes(source));
}

// A name as long as the file system takes (240 bytes here, up to 255) is
// copied to: the scratch name beside it carries only as much of it as fits,
// and what a copy killed midway left under that shorter name still goes.
TEST_F(CopyTest, ANameAsLongAsTheFileSystemTakesIsCopiedTo) {
  const std::string source = NewFile();
  const std::string longName = std::string(236, 'm') + ".KFX";
  const std::string stale = "." + std::string(233, 'm') + ".copia-a1B2c3";
  WriteBytes(folder.File(stale), "partial copy");
  const std::string target = folder.File(longName);
  EXPECT_EQ(ReasonOf(source, target), "copied");
  EXPECT_TRUE(ReadBytes(target) == ReadBytes(source));
  EXPECT_FALSE(fs::exists(folder.File(stale)));
  fs::remove(target);
  {
    db::Connection db(source, db::OpenMode::ReadOnly);
    EXPECT_NO_THROW(CopiarKFX(db, target));
  }
  EXPECT_TRUE(fs::exists(target));
  EXPECT_EQ(FilesIn(folder.Path()), 2u);
}

// A copy to a name while another copy to the same name is being written
// leaves that one's scratch file alone: it is held while it is written.
TEST_F(CopyTest, AScratchFileIsNotRemovedWhileItsCopyIsWritten) {
  const std::string source = NewFile();
  const std::string target = folder.File("COPIA.KFX");
  auto scratchFiles = [&] {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      if (entry.path().filename().string().starts_with(".COPIA.KFX.copia-")) ++n;
    return n;
  };
  // While the first copy is being written, a second one to the same name.
  class TSecondCopy : public db::TProgress {
  public:
    std::function<void()> During;
    void Begin(const std::string&) override {}
    void Advance(std::int64_t, std::int64_t) override {
      if (During) std::exchange(During, nullptr)();
    }
    void AdvanceInStatement(std::int64_t, std::int64_t) override {}
    void End() override {}
  } second;
  bool ran = false;
  second.During = [&] {
    ran = true;
    ASSERT_GE(scratchFiles(), 1u);
    EXPECT_EQ(ReasonOf(source, target), "copied");
    EXPECT_GE(scratchFiles(), 1u) << "the copy being written lost its scratch file";
  };
  db::Connection db(source, db::OpenMode::ReadOnly);
  // The first copy then finds the name taken, and leaves nothing behind.
  EXPECT_THROW(CopiarKFX(db, target, &second), db::DatabaseError);
  EXPECT_TRUE(ran);
  EXPECT_EQ(scratchFiles(), 0u);
  EXPECT_TRUE(ReadBytes(target) == ReadBytes(source));
}

}  // namespace
