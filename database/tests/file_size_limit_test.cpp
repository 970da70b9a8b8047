// A save that meets the process's file-size limit: the write fails (the
// program ignores SIGXFSZ, as this test does), the save is rolled back and
// the message says why. In a child process, so the limit binds it alone.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;

namespace {

using FileSizeLimitTest = KfxTest;

TEST_F(FileSizeLimitTest, SaveAtTheLimitIsRolledBackWithAMessage) {
  const std::string path = NewFile();
  const auto size = std::filesystem::file_size(path);
  const std::string message = InChildProcess([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = size + 16 * 1024;
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    TdmWuq other;
    if (!other.AbrirKFX(path)) return std::string("not opened");
    try {
      db::Transaction save(other.Db());
      for (int i = 1; i <= 20000; ++i) other.AddValor(i, 3, Currency::FromInt(i));
      save.Commit();
    } catch (const db::DatabaseError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  });
  EXPECT_EQ(message.rfind("No se pudo leer o escribir el archivo de la base de datos", 0), 0u)
      << message;

  // Nothing of the failed save reached the file, and it is sound.
  ASSERT_TRUE(dm.AbrirKFX(path));
  db::Statement count = dm.NewQuery("SELECT COUNT(*) FROM Vals");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInt(0), 0);
}

}  // namespace
