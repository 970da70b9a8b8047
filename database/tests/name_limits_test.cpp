// The name limits the windows cut and refuse by are the schema's own: a text
// of exactly the limit (counted in characters, not bytes) is stored, one
// character more is refused by the file.
#include <gtest/gtest.h>

#include "kfx_test_support.h"
#include "name_limits.h"

namespace vorl::dbtest {
namespace {

class NameLimitsTest : public KfxTest {};

// n characters of two bytes each in UTF-8.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "ñ";
  return s;
}

TEST_F(NameLimitsTest, EachLimitIsTheSchemasCheck) {
  NewFile();
  ASSERT_TRUE(dm.AbrirKFX(folder.File("AVES.KFX")));
  for (const kfx::TNameLimit& limit : kfx::kNameLimits) {
    SCOPED_TRACE(std::string(limit.Table) + "." + std::string(limit.Column));
    // Rels needs its nutrient; the other tables take the text alone.
    const std::string sql = std::string("INSERT INTO ") + std::string(limit.Table) + " (" +
                            (limit.Table == "Rels" ? "IdN, " : "") + std::string(limit.Column) +
                            ") VALUES (" + (limit.Table == "Rels" ? "1, " : "") + "?)";
    EXPECT_NO_THROW(dm.Db().Execute(sql, Letters(limit.MaxLength)));
    EXPECT_THROW(dm.Db().Execute(sql, Letters(limit.MaxLength + 1)), db::ConstraintError);
  }
  // The working copy of a formula keeps the stored formula's limit.
  EXPECT_NO_THROW(dm.Db().Execute("INSERT INTO temp.TF (Nombre) VALUES (?)",
                                  Letters(kfx::kFormulaName.MaxLength)));
  EXPECT_THROW(dm.Db().Execute("INSERT INTO temp.TF (Nombre) VALUES (?)",
                               Letters(kfx::kFormulaName.MaxLength + 1)),
               db::ConstraintError);
}

}  // namespace
}  // namespace vorl::dbtest
