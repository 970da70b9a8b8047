// The read-out box of an amount: the widest text its format gives shows
// whole, in the font it was made with and in any font it is given later;
// typed into, it takes the keys of an amount box.
#include <gtest/gtest.h>

#include <QFont>
#include <QTest>
#include <limits>

#include "decimal_separator.h"
#include "line_edit_room.h"
#include "widgets/amount_box.h"
#include "widgets/amount_text.h"

namespace vorl::testing {
namespace {

TEST(AmountBox, TheWidestAmountShowsWholeInAnyFont) {
  QFont large;
  large.setPointSize(18);
  large.setBold(true);
  for (const char separator : {'.', ','}) {
    TSeparatorScope scope(separator);
    for (const int decimals : {4, 2, 0}) {
      for (const bool later : {false, true}) {
        SCOPED_TRACE(std::string(1, separator) + " " + std::to_string(decimals) + (later ? " large font" : ""));
        TAmountBox box(decimals);
        if (later) box.setFont(large);
        for (const std::int64_t raw : {std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max(), std::int64_t{0}}) {
          const QString text = GroupedAmountText(Currency::FromRaw(raw), decimals);
          SCOPED_TRACE(text.toStdString());
          EXPECT_TRUE(ShowsWhole(box, text));
        }
        EXPECT_TRUE(ShowsWhole(box, WidestAmountText(QFontMetrics(box.font()), decimals)));
      }
    }
  }
}

// An amount box takes the keypad's decimal key as the user's separator.
TEST(AmountBox, TheKeypadTypesTheUsersDecimalSeparator) {
  TSeparatorScope scope(',');
  TAmountBox box(4);
  QTest::keyClick(&box, Qt::Key_1);
  QTest::keyClick(&box, Qt::Key_Period, Qt::KeypadModifier);
  QTest::keyClick(&box, Qt::Key_5);
  EXPECT_EQ(box.text(), "1,5");
}

}  // namespace
}  // namespace vorl::testing
