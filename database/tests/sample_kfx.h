#pragma once
// A small database built through the module's own operations, for the tests
// of the data-model operations: three nutrients besides the two seeds, three
// ingredients with prices and contents, one group and one stored formula
// with ingredient and nutrient limits. Also a snapshot of every table, to
// show that a failed operation left the file as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kfx_test_support.h"
#include "tdm_wuq.h"
#include "test_files.h"

namespace vorl::dbtest {

struct SampleIds {
  std::int32_t precio = 0;       // seed nutrient of type 1
  std::int32_t materiaSeca = 0;  // seed nutrient of type 2
  std::int32_t proteina = 0, grasa = 0, fibra = 0;
  std::int32_t maiz = 0, soya = 0, trigo = 0;
  std::int32_t grupo = 0;
  std::int32_t formula = 0;  // limits: maíz 10..60, soya 0..0; proteína 18..NULL, fibra 0..5
};

// Every row of every table (file and TEMP), as text, in a stable order.
using TableSnapshot = std::map<std::string, std::vector<std::string>>;

class SampleKfxTest : public ::testing::Test {
protected:
  SampleKfxTest();
  ~SampleKfxTest() override;

  // A new group (Grupos row, price nutrient `precio`) listing everything.
  std::int32_t AddGroup(const std::string& name);
  // A stored formula of `group` with the given limits, through a working copy.
  struct Limit {
    std::int32_t id;
    double min;
    std::optional<double> max;
  };
  std::int32_t AddFormula(const std::string& name, std::int32_t group,
                          const std::vector<Limit>& ingredients,
                          const std::vector<Limit>& nutrients);

  // The single value of a query (NULL as empty), with integer parameters.
  std::optional<std::int64_t> Scalar(const std::string& sql, std::vector<std::int64_t> args = {});
  std::int64_t Count(const std::string& sql, std::vector<std::int64_t> args = {});
  // All rows of a query as text lines "a|b|c" (NULL as "NULL").
  std::vector<std::string> Rows(const std::string& sql, std::vector<std::int64_t> args = {});
  TableSnapshot Snapshot();

  TempFolder folder;
  RecordingHost host;
  TdmWuq dm;
  std::string path;
  SampleIds ids;
};

Currency Amount(double v);

}  // namespace vorl::dbtest
