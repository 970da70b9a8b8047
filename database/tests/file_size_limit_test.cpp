// A save that meets the process's file-size limit: the write fails (the
// program ignores SIGXFSZ, as this test does), the save is rolled back and
// the message says why. In a child process, so the limit binds it alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = size + 16 * 1024;
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    std::string message = "no failure";
    TdmWuq other;
    if (!other.AbrirKFX(path)) {
      message = "not opened";
    } else {
      try {
        db::Transaction save(other.Db());
        for (int i = 1; i <= 20000; ++i) other.AddValor(i, 3, Currency::FromInt(i));
        save.Commit();
      } catch (const db::DatabaseError& e) {
        message = e.what();
      }
      other.CerrarKFX();
    }
    [[maybe_unused]] auto n = ::write(report[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
  EXPECT_EQ(message.rfind("No se pudo leer o escribir el archivo de la base de datos", 0), 0u)
      << message;

  // Nothing of the failed save reached the file, and it is sound.
  ASSERT_TRUE(dm.AbrirKFX(path));
  db::Statement count = dm.NewQuery("SELECT COUNT(*) FROM Vals");
  ASSERT_TRUE(count.Step());
  EXPECT_EQ(count.ColumnInt(0), 0);
}

}  // namespace
