/*
 * Tests the small engine helpers: safe division, the sort-order toggle, optional fields and lists,
 * version text, and the numeric prompts. The prompt tests run through ScriptedUi, which UiFixture
 * installs with SetUserInterface in SetUp and removes in TearDown. Both steps also put the decimal
 * separator back to '.', so a test that switches it to ',' cannot change the ones after it.
 */
#include "helpers.h"
#include "shared_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

using namespace vorl;

TEST(SafeDivide, NeverFaults) {
  struct Case { double a, b, q; };
  // A zero or infinite divisor, a NaN operand and a quotient that overflows (1e308 / 1e-308) are
  // all expected to give 0. Only 6 / 3 gives its true quotient, 2.
  const Case cases[] = {{1, 0, 0}, {0, 0, 0}, {6, 3, 2}, {-1, 0, 0},
                        {1e308, 1e-308, 0}, {std::nan(""), 1, 0}, {1, INFINITY, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
    EXPECT_EQ(SafeDivide(c.a, c.b), c.q);
  }
}

TEST(ToggleSortOrder, SecondClickReverses) {
  std::int32_t order = 0;
  // The order value holds the column times two, plus one when reversed. Column 3 gives 6, a second
  // click on it gives 7, and a third gives 6 again. Column 0 gives 0, then 1.
  ToggleSortOrder(3, order); EXPECT_EQ(order, 6);
  ToggleSortOrder(3, order); EXPECT_EQ(order, 7);
  ToggleSortOrder(3, order); EXPECT_EQ(order, 6);
  ToggleSortOrder(0, order); EXPECT_EQ(order, 0);
  ToggleSortOrder(0, order); EXPECT_EQ(order, 1);
}

TEST(SmallHelpers, FieldsListsAndVersion) {
  EXPECT_EQ(FieldAsSingle(std::nullopt, 100), 100);
  // Only a missing field falls back to the default; an explicit 0 is kept.
  EXPECT_EQ(FieldAsSingle(0.0, 100), 0);
  EXPECT_FALSE(VarArrayContains(std::nullopt, 1));
  EXPECT_TRUE(VarArrayContains(std::vector<std::int32_t>{4, 1, 9}, 9));
  EXPECT_FALSE(VarArrayContains(std::vector<std::int32_t>{}, 0));
  EXPECT_EQ(FormatProgramVersion(4, 0, 2641), "4.0.2641");
  LoadProgramVersion();
  EXPECT_EQ(ProgramVersion, "4.1.0");
}

namespace {
// Answers the prompts from a script and records every message shown.
class ScriptedUi : public TUserInterface {
public:
  std::deque<std::optional<std::string>> answers;  // nullopt = Cancel
  std::vector<std::string> messages;
  std::string shownPreset;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool InputQuery(const std::string&, const std::string&, std::string& value,
                  const std::function<bool(const std::string&)>& accept) override {
    // Records the text the prompt starts from, so tests can check how the current value was
    // formatted.
    shownPreset = value;
    // Answers are used in order. A nullopt acts as Cancel and returns false. An answer that accept
    // rejects is dropped and the next one is tried. Running out of answers also returns false and
    // leaves value unchanged.
    while (!answers.empty()) {
      auto a = answers.front();
      answers.pop_front();
      if (!a) return false;
      if (accept(*a)) { value = *a; return true; }
    }
    return false;
  }
};

struct UiFixture : testing::Test {
  ScriptedUi ui;
  void SetUp() override { SetUserInterface(&ui); FormatSettings.DecimalSeparator = '.'; }
  void TearDown() override { SetUserInterface(nullptr); FormatSettings.DecimalSeparator = '.'; }
};
}  // namespace

TEST_F(UiFixture, IsNumericFollowsTheDecimalSeparator) {
  EXPECT_TRUE(IsNumeric("12.5"));
  EXPECT_TRUE(IsNumeric(" -3 "));
  EXPECT_TRUE(IsNumeric("1e3"));
  EXPECT_TRUE(ui.messages.empty());
  // Each rejected text shows one message, so these seven give the seven messages checked below.
  // The accepted ones above show none.
  for (const char* bad : {"", "abc", "1,5", "12.5kg", "--1", "inf", "nan"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(IsNumeric(bad));
  }
  ASSERT_EQ(ui.messages.size(), 7u);
  EXPECT_EQ(ui.messages[0], "No es un valor numérico.");
  // With ',' as separator, "1,5" and "1.5" swap results.
  FormatSettings.DecimalSeparator = ',';
  EXPECT_TRUE(IsNumeric("1,5"));
  EXPECT_FALSE(IsNumeric("1.5"));
}

TEST_F(UiFixture, InputCurrKeepsAskingUntilANumberOrCancel) {
  double v = 1000;
  // "mil" is rejected once, giving one message, before "1500.25" is accepted. The preset shows
  // 1000 with no decimals.
  ui.answers = {std::string("mil"), std::string("1500.25")};
  EXPECT_TRUE(InputCurr("Hacer lote", "Ingrese el peso del lote (Kg)", v));
  EXPECT_EQ(ui.shownPreset, "1000");
  EXPECT_EQ(v, 1500.25);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"No es un valor numérico."});

  // Cancel leaves v as it was.
  ui.answers = {std::nullopt};
  EXPECT_FALSE(InputCurr("c", "p", v));
  EXPECT_EQ(v, 1500.25);

  // The preset and the parsed answer both follow the ',' separator.
  FormatSettings.DecimalSeparator = ',';
  ui.answers = {std::string("2,5")};
  EXPECT_TRUE(InputCurr("c", "p", v));
  EXPECT_EQ(ui.shownPreset, "1500,25");
  EXPECT_EQ(v, 2.5);
}
