// The keypad's decimal key in amount boxes: it types the user's decimal
// separator, as a spreadsheet does, in a box and in the amount prompts;
// other boxes (a name) take the keypad's own character.
#include <gtest/gtest.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include "decimal_separator.h"
#include "modal_driver.h"
#include "shell/qt_ui_services.h"
#include "widgets/amount_keys.h"
#include "widgets/prompts.h"

namespace vorl::testing {
namespace {

TEST(AmountKeys, TheKeypadsDecimalKeyTypesTheUsersSeparator) {
  constexpr auto Keypad = Qt::KeypadModifier;
  struct Case {
    char sep;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool amountBox;
    const char* text;  // after 1, the key, 5
  };
  const Case cases[] = {
      {',', Qt::Key_Period, Keypad, true, "1,5"},
      {',', Qt::Key_Comma, Keypad, true, "1,5"},  // a keypad that sends a comma
      {'.', Qt::Key_Comma, Keypad, true, "1.5"},
      {'.', Qt::Key_Period, Keypad, true, "1.5"},
      {',', Qt::Key_Period, Keypad | Qt::ShiftModifier, true, "1,5"},
      // The main keyboard's point is typed as it is (and refused when read).
      {',', Qt::Key_Period, Qt::NoModifier, true, "1.5"},
      {'.', Qt::Key_Comma, Qt::NoModifier, true, "1,5"},
      // A box that holds no amount takes the keypad's own character.
      {',', Qt::Key_Period, Keypad, false, "1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.sep) + " key " + std::to_string(c.key) + " modifiers " +
                 std::to_string(c.modifiers.toInt()) + (c.amountBox ? "" : " name box"));
    TSeparatorScope scope(c.sep);
    QLineEdit box;
    if (c.amountBox) UseAmountKeys(&box);
    QTest::keyClick(&box, Qt::Key_1);
    QTest::keyClick(&box, c.key, c.modifiers);
    QTest::keyClick(&box, Qt::Key_5);
    EXPECT_EQ(box.text(), QString::fromUtf8(c.text));
  }
}

TEST(AmountKeys, TheSeparatorReplacesTheSelectionAndNeverEntersAReadOnlyBox) {
  TSeparatorScope scope(',');
  QLineEdit box("12,5000");
  UseAmountKeys(&box);
  box.selectAll();
  QTest::keyClick(&box, Qt::Key_Period, Qt::KeypadModifier);
  EXPECT_EQ(box.text(), ",");
  box.undo();
  EXPECT_EQ(box.text(), "12,5000");
  box.setReadOnly(true);
  box.end(false);
  QTest::keyClick(&box, Qt::Key_Period, Qt::KeypadModifier);
  EXPECT_EQ(box.text(), "12,5000");
}

// The desktop's prompts, with their refusals noted instead of shown; a
// refused answer cancels the prompt it reopens.
class TNotedRefusals : public TQtUiServices {
public:
  TNotedRefusals() { SetUiServices(this); }
  ~TNotedRefusals() override { SetUiServices(nullptr); }
  TModalResult MessageBox(const QString& Text, const QString&, TMsgDlgType, TMsgDlgButtons) override {
    Refusals << Text;
    WhenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
    return TModalResult::Ok;
  }
  QStringList Refusals;
};

// Through the prompts the windows open (the desktop's own dialog): an amount
// prompt reads "1,5" typed with the keypad; a name prompt keeps its point.
TEST(AmountKeys, TheAmountPromptTypesTheSeparatorAndTheNamePromptDoesNot) {
  TSeparatorScope scope(',');
  const auto typeOnePointFive = [](QInputDialog* d) {
    auto* box = d->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->clear();
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_5);
    d->accept();
  };
  TNotedRefusals ui;
  Currency value;
  WhenModal<QInputDialog>(typeOnePointFive);
  EXPECT_TRUE(InputAmount(QString::fromUtf8("Editar contenido"), QString::fromUtf8("Maíz amarillo"), value));
  EXPECT_EQ(value, Currency::Parse("1.5"));

  QString name;
  WhenModal<QInputDialog>(typeOnePointFive);
  EXPECT_TRUE(InputName(QString::fromUtf8("Guardar como insumo"), QString::fromUtf8("Ingrese el nombre:"),
                        kfx::kIngredientName, name));
  EXPECT_EQ(name, "1.5");
  EXPECT_TRUE(ui.Refusals.isEmpty()) << ui.Refusals.join('\n').toStdString();
}

}  // namespace
}  // namespace vorl::testing
