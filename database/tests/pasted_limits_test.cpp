// Pasted limits applied to a working copy: edits, additions, repeats and
// unknown names, and a failure part-way that leaves the copy as it was.
#include <gtest/gtest.h>

#include "pasted_limits.h"
#include "sample_kfx.h"

namespace vorl::dbtest {
namespace {

class PastedLimitsTest : public SampleKfxTest {
protected:
  PastedLimitsTest() : t(dm.GeneraFormulaTemporal(ids.formula)) {}
  std::vector<std::string> Limits(const char* table) {
    return Rows(std::string("SELECT ") + (table[2] == 'I' ? "IdI" : "IdN") + ", \"Min\", \"Max\", Usar FROM " +
                    table + " WHERE IdF = ? ORDER BY 1",
                {t});
  }
  std::string Row(std::int32_t id, const char* min, const char* max, int usar = 1) {
    return std::to_string(id) + "|" + min + "|" + max + "|" + std::to_string(usar);
  }
  std::int32_t t;
};

TEST_F(PastedLimitsTest, EditsRestrictedNamesAddsCatalogueNamesAndSkipsUnknownOnes) {
  const std::vector<TPastedLimit> lines = {
      {"Maíz", Amount(5), Amount(50)},        // restricted: edited
      {"Trigo", Amount(0), Amount(20)},       // in the catalogue: added
      {"Cebada", Amount(1), Amount(2)},       // nowhere: skipped
      {"Trigo", Amount(2), Amount(25)},       // added above: edited, not added twice
  };
  const TPastedLimitsResult result = ApplyPastedLimits(dm, t, true, lines);
  EXPECT_EQ(result.Applied(), 3);
  EXPECT_EQ(result.Added, 1);
  EXPECT_EQ(result.Changed, 2);
  EXPECT_EQ(result.Unknown, 1);
  EXPECT_EQ(Limits("TRI"), (std::vector<std::string>{Row(ids.maiz, "50000", "500000"), Row(ids.soya, "0", "0"),
                                                     Row(ids.trigo, "20000", "250000")}));

  // Nutrients: a maximum of 0 is no maximum.
  const std::vector<TPastedLimit> nutrients = {{"Grasa", Amount(2), Amount(0)}, {"Fibra", Amount(1), Amount(0)}};
  EXPECT_EQ(ApplyPastedLimits(dm, t, false, nutrients).Applied(), 2);
  EXPECT_EQ(Limits("TRN"), (std::vector<std::string>{Row(ids.proteina, "180000", "NULL"),
                                                     Row(ids.grasa, "20000", "NULL"),
                                                     Row(ids.fibra, "10000", "NULL")}));
}

TEST_F(PastedLimitsTest, AFailurePartWayLeavesTheWorkingCopyAsItWas) {
  const TableSnapshot before = Snapshot();
  // The third line breaks the table's rule on negative limits.
  const std::vector<TPastedLimit> lines = {
      {"Maíz", Amount(5), Amount(50)}, {"Trigo", Amount(0), Amount(20)}, {"Soya", Amount(-1), Amount(20)}};
  EXPECT_THROW(ApplyPastedLimits(dm, t, true, lines), db::DatabaseError);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace vorl::dbtest
