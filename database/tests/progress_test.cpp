// What long operations tell the user while they run: each names its step,
// says how far it is, also from inside SQLite's statements, and ends it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "kfx_test_support.h"
#include "progress.h"

using namespace vorl;
using namespace vorl::dbtest;
namespace fs = std::filesystem;

namespace {

const std::string kChecking = "Comprobando la base de datos...";
const std::string kCopying = "Copiando la base de datos...";

class RecordingProgress : public db::TProgress {
public:
  void Begin(const std::string& name) override {
    log.push_back("begin " + name);
    open.push_back(name);
  }
  void Advance(std::int64_t done, std::int64_t total) override {
    ASSERT_FALSE(open.empty()) << "told how far outside a step";
    ++advances[open.back()];
    if (total > 0) last[open.back()] = {done, total};
    lastDone = done;
  }
  void AdvanceInStatement(std::int64_t done, std::int64_t total) override {
    if (done > lastDone) ++movesInStatement[open.back()];
    Advance(done, total);
    ++inStatement[open.back()];
  }
  void End() override {
    ASSERT_FALSE(open.empty());
    log.push_back("end " + open.back());
    open.pop_back();
  }
  void Clear() {
    log.clear();
    advances.clear();
    inStatement.clear();
    movesInStatement.clear();
    last.clear();
    lastDone = 0;
  }

  std::vector<std::string> log;
  std::vector<std::string> open;
  std::map<std::string, int> advances;
  std::map<std::string, int> inStatement;  // of the advances, those from inside a statement
  std::map<std::string, int> movesInStatement;  // of those, the ones that went further
  std::int64_t lastDone = 0;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> last;  // with a known total
};

class ProgressTest : public KfxTest {
protected:
  ProgressTest() { dm.SetProgress(&progress); }
  RecordingProgress progress;
};

// A statement that runs a while (many steps of SQLite's machine).
void RunLong(db::Connection& db) {
  db::Statement st = db.Prepare(
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT count(*) FROM c");
  st.Step();
}

TEST_F(ProgressTest, OpeningNamesItsCheckAndTellsHowFarToTheEnd) {
  const std::string path = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(path)) << dm.OpenError();
  EXPECT_EQ(progress.log, (std::vector<std::string>{"begin " + kChecking, "end " + kChecking}));
  ASSERT_TRUE(progress.last.contains(kChecking));
  const auto [done, total] = progress.last[kChecking];
  EXPECT_GT(total, 0);
  EXPECT_EQ(done, total);
  // Between the reads of the check, the program may let its windows paint.
  EXPECT_GT(progress.advances[kChecking], progress.inStatement[kChecking]);
  dm.CerrarKFX();

  // A file refused by the check ends its step too.
  progress.Clear();
  DesyncIndex(path, "Ins_Nombre", "INSERT INTO Ins (Nombre) VALUES ('Maíz')");
  EXPECT_FALSE(dm.AbrirKFX(path));
  EXPECT_EQ(progress.log, (std::vector<std::string>{"begin " + kChecking, "end " + kChecking}));
  EXPECT_TRUE(progress.open.empty());
}

// The reads of the check say how far they are while they run, from inside
// their statements, not only when each ends.
TEST_F(ProgressTest, TheCheckTellsHowFarFromInsideItsReads) {
  const std::string path = NewFile();
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db::Transaction t(db);
    for (int i = 0; i < 10000; ++i) db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Insumo " + std::to_string(i));
    t.Commit();
  }
  ASSERT_TRUE(dm.AbrirKFX(path)) << dm.OpenError();
  EXPECT_GT(progress.movesInStatement[kChecking], 0);
}

// An upgrade and the indexes an older file gains are steps of their own.
TEST_F(ProgressTest, UpgradingAndPreparingAnOlderFileAreNamed) {
  struct Case {
    const char* what;
    const char* change;
    const char* step;
  };
  const Case kCases[] = {
      {"an older format", "UPDATE DEF SET Valor = '241006' WHERE Nombre = 'AFver'", "Actualizando la base de datos..."},
      {"a missing index", "DROP INDEX Vals_Content", "Preparando la base de datos..."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = NewFile("antiguo.KFX");
    db::Connection(path, db::OpenMode::ReadWrite).Exec(c.change);
    progress.Clear();
    ASSERT_TRUE(dm.AbrirKFX(path)) << dm.OpenError();
    EXPECT_EQ(progress.log, (std::vector<std::string>{"begin " + kChecking, "end " + kChecking,
                                                      std::string("begin ") + c.step, std::string("end ") + c.step}));
    dm.CerrarKFX();
    fs::remove(path);
  }
}

// "Guardar como...": the copy tells how far it is, page by page; opening
// it then reads all its pages but compares no index with its table a
// second time. Any other open, and the copy once changed, compare them.
TEST_F(ProgressTest, TheCopyJustMadeOpensWithoutASecondComparison) {
  const std::string path = NewFile();
  ASSERT_TRUE(dm.AbrirKFX(path));
  const std::string copy = folder.File("COPIA.KFX");
  progress.Clear();
  dm.GuardarComo(copy);
  EXPECT_EQ(progress.log, (std::vector<std::string>{"begin " + kCopying, "end " + kCopying}));
  ASSERT_TRUE(progress.last.contains(kCopying));
  EXPECT_EQ(progress.last[kCopying].first, progress.last[kCopying].second);
  EXPECT_EQ(progress.last[kCopying].second * 4096, static_cast<std::int64_t>(fs::file_size(copy)));
  dm.CerrarKFX();

  const auto compared = [&](const std::string& file) {
    progress.Clear();
    EXPECT_TRUE(dm.AbrirKFX(file)) << dm.OpenError();
    dm.CerrarKFX();
    EXPECT_EQ(progress.log, (std::vector<std::string>{"begin " + kChecking, "end " + kChecking}));
    return progress.last.contains(kChecking);
  };
  EXPECT_FALSE(compared(copy));
  EXPECT_TRUE(compared(copy)) << "only the open right after the copy";

  ASSERT_TRUE(dm.AbrirKFX(path));
  dm.GuardarComo(folder.File("OTRA.KFX"));
  dm.CerrarKFX();
  EXPECT_TRUE(compared(path)) << "another file";
  EXPECT_TRUE(compared(folder.File("OTRA.KFX"))) << "the copy, after another file";

  ASSERT_TRUE(dm.AbrirKFX(path));
  dm.GuardarComo(folder.File("CAMBIADA.KFX"));
  dm.CerrarKFX();
  db::Connection(folder.File("CAMBIADA.KFX"), db::OpenMode::ReadWrite).Exec("INSERT INTO Ins (Nombre) VALUES ('x')");
  EXPECT_TRUE(compared(folder.File("CAMBIADA.KFX"))) << "the copy, changed since";
}

// The quick check still reads every page of the copy: a page damaged after
// the copy was made is found, even with the copy's size and time put back.
TEST_F(ProgressTest, TheCopyJustMadeIsStillCheckedPageByPage) {
  const std::string path = NewFile();
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db::Transaction t(db);
    for (int i = 0; i < 300; ++i) db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Insumo " + std::to_string(i));
    t.Commit();
  }
  ASSERT_TRUE(dm.AbrirKFX(path));
  const std::string copy = folder.File("COPIA.KFX");
  dm.GuardarComo(copy);
  dm.CerrarKFX();
  struct stat before {};
  ASSERT_EQ(::stat(copy.c_str(), &before), 0);
  std::string bytes = ReadBytes(copy);
  ASSERT_GT(bytes.size(), 6 * 4096u);
  for (std::size_t i = 4 * 4096; i < 6 * 4096; ++i) bytes[i] = '\xff';
  WriteBytes(copy, bytes);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  EXPECT_FALSE(dm.AbrirKFX(copy));
  EXPECT_EQ(dm.OpenError().rfind("El archivo de la base de datos está dañado", 0), 0u) << dm.OpenError();
}

// SQLite's progress handler moves a step on while one of its statements
// runs, saying so; an inner step takes it over and hands it back when it
// ends.
TEST(ProgressStepTest, SqliteMovesTheInnermostStepOn) {
  TempFolder folder;
  db::Connection db(folder.File("x.db"), db::OpenMode::ReadWriteCreate);
  RecordingProgress progress;
  {
    db::TProgressStep outer(&progress, db.Handle(), "fuera");
    RunLong(db);
    EXPECT_GT(progress.advances["fuera"], 0);
    EXPECT_EQ(progress.inStatement["fuera"], progress.advances["fuera"]);
    {
      db::TProgressStep inner(&progress, db.Handle(), "dentro");
      const int before = progress.advances["fuera"];
      RunLong(db);
      EXPECT_GT(progress.advances["dentro"], 0);
      EXPECT_EQ(progress.advances["fuera"], before);
    }
    const int before = progress.advances["fuera"];
    RunLong(db);
    EXPECT_GT(progress.advances["fuera"], before);
  }
  EXPECT_EQ(progress.log, (std::vector<std::string>{"begin fuera", "begin dentro", "end dentro", "end fuera"}));
  progress.Clear();
  RunLong(db);
  EXPECT_TRUE(progress.advances.empty()) << "no step, no handler";

  // Without anywhere to show it, a step shows nothing and costs nothing.
  db::TProgressStep nowhere(nullptr, db.Handle(), "nada");
  nowhere.Advance(1, 2);
  RunLong(db);
}

}  // namespace
