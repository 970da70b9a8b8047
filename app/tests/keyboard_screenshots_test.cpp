// Pictures of what a keyboard user sees: the nutrient grid reached with Tab,
// the current row after a value is edited, the formula window's tool bars
// at 700, 820 and 1024 pixels, and a price prompt with its whole caption.
#include <QApplication>
#include <QInputDialog>
#include <QTest>

#include "catalogue_fixture.h"
#include "modal_driver.h"
#include "screenshots.h"
#include "shell/form_registry.h"
#include "shell/qt_ui_services.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

class KeyboardScreenshots : public TCatalogueFixture {
protected:
  void SetUp() override {
    if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
    main->resize(1280, 780);
    main->move(0, 0);
  }
  void Tab(QWidget* at) {
    QTest::keyClick(at, Qt::Key_Tab);
    ProcessEvents();
  }
};

TEST_F(KeyboardScreenshots, TabToTheNutrientGridAndTheCurrentRowAfterAnEdit) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  // From the ingredient grid, Tab goes on to the nutrient grid.
  f->dbgI->setFocus(Qt::TabFocusReason);
  ProcessEvents();
  Tab(f->dbgI);
  EXPECT_EQ(QApplication::focusWidget(), f->dbgN);
  SaveScreenshot(*main, "keyboard_tab_to_nutrient_grid.png");
  SubOf(f)->close();
  ProcessEvents();

  auto* nut = static_cast<TfNutAF*>(Open(kFormNutrients));
  ASSERT_NE(nut, nullptr);
  Select(Grasa);
  ASSERT_TRUE(nut->que->LocateKey(ids.Ins(Sorgo)));
  ui.Inputs = {QString("3.5")};
  nut->dbgDet->setFocus();
  QTest::keyClick(nut->dbgDet, Qt::Key_Return);
  ProcessEvents();
  SaveScreenshot(*main, "current_row_after_value_edit.png");
}

TEST_F(KeyboardScreenshots, FormulaToolBarsAtNarrowWidths) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  SubOf(f)->showNormal();
  SubOf(f)->move(0, 0);
  for (int width : {700, 820, 1024}) {
    SubOf(f)->resize(width + SubOf(f)->width() - f->width(), 560);
    SaveScreenshot(*SubOf(f), QString("formula_tool_bars_%1.png").arg(width));
  }
}

TEST_F(KeyboardScreenshots, APricePromptShowsItsWholeCaption) {
  TQtUiServices qt;
  WhenModal<QInputDialog>([](QInputDialog* d) {
    SaveScreenshot(*d, "prompt_price.png");
    d->reject();
  });
  QString value("0.28");
  qt.InputQuery(U("Cambiar precio del insumo ") + U(Pescado), U("Ingrese el nuevo precio de ") + U(Pescado) + ":",
                value, {});
}

}  // namespace
}  // namespace vorl::testing
