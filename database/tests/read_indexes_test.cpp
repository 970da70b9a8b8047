// The index the content matrix is read through: new files have it, older
// writable files gain it on open, read-only files open without it.
#include <gtest/gtest.h>

#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;

namespace {

using ReadIndexesTest = KfxTest;

bool HasIndex(const std::string& path, const char* name) {
  db::Connection db(path, db::OpenMode::ReadOnly);
  db::Statement st = db.Prepare("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ?");
  st.Bind(1, name);
  return st.Step();
}

TEST_F(ReadIndexesTest, OlderFileGainsContentIndexOnlyWhenWritable) {
  std::string path = NewFile();
  EXPECT_TRUE(HasIndex(path, "Vals_Content"));
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db.Exec("DROP INDEX Vals_Content");
  }
  dm.SetForceReadOnly(true);
  ASSERT_TRUE(dm.AbrirKFX(path));
  dm.CerrarKFX();
  EXPECT_FALSE(HasIndex(path, "Vals_Content"));

  dm.SetForceReadOnly(false);
  ASSERT_TRUE(dm.AbrirKFX(path));
  dm.CerrarKFX();
  EXPECT_TRUE(HasIndex(path, "Vals_Content"));
}

// A file of a newer format opens as it is: whatever indexes it has are its
// own program's choice.
TEST_F(ReadIndexesTest, NewerFormatFileOpensUnchanged) {
  std::string path = NewFile();
  {
    db::Connection db(path, db::OpenMode::ReadWrite);
    db.Exec("DROP INDEX Vals_Content; UPDATE DEF SET Valor = '260000' WHERE Nombre = 'AFver'");
  }
  const std::string before = ReadBytes(path);
  ASSERT_TRUE(dm.AbrirKFX(path));
  EXPECT_FALSE(dm.ReadOnly());
  dm.CerrarKFX();
  EXPECT_FALSE(HasIndex(path, "Vals_Content"));
  EXPECT_TRUE(ReadBytes(path) == before) << "file changed";
}

}  // namespace
