// Saves the file system refuses: they fail with the reason in Spanish and
// leave what was there. They need a process that the file modes bind, so
// they skip themselves where nothing is refused (root with its file-mode
// capabilities; CI runs them again with those dropped).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "file_permissions.h"
#include "workbook.h"

namespace vorl::reports {
namespace {
namespace fs = std::filesystem;

class SaveRefusals : public ::testing::Test {
protected:
  void SetUp() override {
    if (!vorl::testing::FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    book_.AddSheet().Cells().Cell(1, 1).SetValue(1.0);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, ignored);
    for (const auto& entry : fs::directory_iterator(folder_, ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    fs::remove_all(folder_, ignored);
  }
  // The message of the failed save of `path`.
  std::string Refusal(const std::string& path) {
    try {
      book_.SaveAs(path);
    } catch (const WorkbookError& e) {
      return e.what();
    }
    return "saved";
  }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t FilesIn(const std::string& folder) const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
  }

  const std::string folder_ = ::testing::TempDir() + "/xls_refusals_" + std::to_string(::getpid());
  Workbook book_;
};

TEST_F(SaveRefusals, AReadOnlyFileOfTheSameNameIsNotReplaced) {
  const std::string path = folder_ + "/Sol-250309-143005.xls";
  { std::ofstream(path) << "informe anterior"; }
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(Refusal(path), "No se pudo guardar el archivo " + path +
                               ": ya existe un archivo con ese nombre y no tiene permiso para modificarlo.");
  EXPECT_TRUE(Contents(path) == "informe anterior") << "the file was replaced";
  EXPECT_EQ(FilesIn(folder_), 1u);
}

TEST_F(SaveRefusals, AFolderWithoutWritePermission) {
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string path = folder_ + "/Sens-250309-143005.xls";
  EXPECT_EQ(Refusal(path),
            "No se pudo guardar el archivo " + path + ": no tiene permiso para escribir o leer allí.");
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_EQ(FilesIn(folder_), 0u);
}

TEST_F(SaveRefusals, AWritableFileIsReplacedInAFolderWithoutWritePermissionNeither) {
  // Replacing goes through a new file beside the old one, which this folder
  // refuses: the old file stays as it was.
  const std::string path = folder_ + "/Batch-250309-143005.xls";
  { std::ofstream(path) << "lote anterior"; }
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(Refusal(path),
            "No se pudo guardar el archivo " + path + ": no tiene permiso para escribir o leer allí.");
  EXPECT_TRUE(Contents(path) == "lote anterior") << "the file was replaced";
}

}  // namespace
}  // namespace vorl::reports
