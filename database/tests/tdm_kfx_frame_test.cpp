// The module frame: statement helpers and the value-field handlers.
#include <gtest/gtest.h>

#include "kfx_test_support.h"

using namespace vorl;
using namespace vorl::dbtest;

namespace {

using FrameTest = KfxTest;

// With no file open, queries throw DatabaseError instead of running.
TEST_F(FrameTest, QueriesNeedAnOpenFile) {
  EXPECT_FALSE(dm.Connected());
  EXPECT_THROW(dm.NewQuery("SELECT 1"), db::DatabaseError);
  EXPECT_THROW(dm.SimpleQuery("DELETE FROM Ins WHERE Id = ?", 1), db::DatabaseError);
}

// SimpleQuery binds its one integer to parameter 1. A repeated Id throws DuplicateKeyError, and an
// unknown table throws DatabaseError.
TEST_F(FrameTest, SimpleQueryBindsItsIntegerAndReportsErrors) {
  ASSERT_TRUE(dm.AbrirKFX(NewFile()));
  dm.SimpleQuery("INSERT INTO Ins (Id, Nombre) VALUES (?, 'Soya')", 42);
  db::Statement st = dm.NewQuery("SELECT Nombre FROM Ins WHERE Id = ?");
  st.Bind(1, 42);
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.ColumnText(0), "Soya");
  st.Reset();
  EXPECT_THROW(dm.SimpleQuery("INSERT INTO Ins (Id, Nombre) VALUES (?, 'Otra')", 42),
               db::DuplicateKeyError);
  EXPECT_THROW(dm.SimpleQuery("DELETE FROM Nada WHERE Id = ?", 1), db::DatabaseError);
  // Failed statements left nothing behind that blocks closing the file.
  dm.CerrarKFX();
  EXPECT_FALSE(dm.Connected());
}

// Statements from NewQuery are separate. b runs and is destroyed while a has not yet stepped, and
// a still returns its first row. The new file is expected to hold two Nut rows, the first being
// "Precio".
TEST_F(FrameTest, TwoQueriesAreIndependent) {
  ASSERT_TRUE(dm.AbrirKFX(NewFile()));
  db::Statement a = dm.NewQuery("SELECT Nombre FROM Nut ORDER BY Id");
  {
    db::Statement b = dm.NewQuery("SELECT COUNT(*) FROM Nut");
    ASSERT_TRUE(b.Step());
    EXPECT_EQ(b.ColumnInt(0), 2);
  }
  ASSERT_TRUE(a.Step());
  EXPECT_EQ(a.ColumnText(0), "Precio");
}

// ChequearNegativo accepts 0 and rejects even -0.0001. PostErrorText turns a duplicate into the
// Spanish warning and sets warning to true. Another constraint error keeps its own text and sets
// warning to false.
TEST(FrameHandlers, NegativeContentAndPostErrors) {
  EXPECT_NO_THROW(TdmKFX::ChequearNegativo(0));
  try {
    TdmKFX::ChequearNegativo(-0.0001);
    FAIL();
  } catch (const TNegativeValueError& e) {
    EXPECT_STREQ(e.what(), "No se permite un valor negativo para el contenido nutricional.");
  }
  bool warning = false;
  EXPECT_EQ(TdmKFX::PostErrorText(db::DuplicateKeyError("UNIQUE constraint failed"), warning),
            "El dato ya existe, favor escoja otro insumo");
  EXPECT_TRUE(warning);
  EXPECT_EQ(TdmKFX::PostErrorText(db::ConstraintError("CHECK constraint failed"), warning),
            "CHECK constraint failed");
  EXPECT_FALSE(warning);
}

}  // namespace
