// Pictures of the nutrients and ingredients windows on the sample database.
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include "catalogue_fixture.h"
#include "screenshots.h"
#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "widgets/db_grid.h"
#include "widgets/qt_text.h"
#include "widgets/find_dialog.h"
#include "windows/ingredients_window.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

// Each picture is of the whole main window, saved under the given file name.
class CatalogueScreenshots : public TCatalogueFixture {
protected:
  void Shot(const QString& name) { SaveScreenshot(*main, name); }
};

TEST_F(CatalogueScreenshots, NutrientsWindow) {
  // Without a folder there is nowhere to save, so the test is skipped, not failed.
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  // A fixed size and position give pictures that compare from run to run.
  main->resize(1280, 780);
  main->move(0, 0);
  auto* nut = static_cast<TfNut*>(Open(kFormNutrients));
  ASSERT_NE(nut, nullptr);
  ASSERT_TRUE(nut->tab->LocateText("Nombre", U(fixtures::names::Proteina), false, false));
  ProcessEvents();
  Shot("nutrients_window.png");
  // Insert plus Type leaves the editor open with text for the picture; ListCancel then drops the
  // new row so the later shots show the sample data.
  nut->ListInsert();
  Type(nut->dbgNut, 0, "Treonina digestible");
  Shot("nutrients_window_inserting.png");
  nut->ListCancel();
  nut->tc->setCurrentIndex(1);
  Shot("nutrients_window_prices.png");
  // The list narrowed until it scrolls, at its last column (End): the
  // names stay in view, cut short.
  nut->tc->setCurrentIndex(0);
  auto* split = nut->findChild<QSplitter*>();
  ASSERT_NE(split, nullptr);
  // With a splitter 1000 wide this gives 200 to the list and 800 to the rest.
  split->setSizes({200, split->width() - 200});
  nut->dbgList->setFocus();
  // End moves to the last column, so the narrowed list scrolls sideways.
  QTest::keyClick(nut->dbgList, Qt::Key_End);
  Shot("nutrients_window_frozen.png");
}

TEST_F(CatalogueScreenshots, IngredientsWindow) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  main->resize(1280, 780);
  main->move(0, 0);
  auto* ins = static_cast<TfIns*>(Open(kFormIngredients));
  ASSERT_NE(ins, nullptr);
  ASSERT_TRUE(ins->tab->LocateText("Nombre", U(fixtures::names::Soya48), false, false));
  ProcessEvents();
  Shot("ingredients_window.png");
  ins->tc->setCurrentIndex(1);
  Shot("ingredients_window_prices.png");
  ins->tc->setCurrentIndex(0);
  // The copy is pictured while pending, then cancelled so nothing is stored.
  ins->ListCopy();
  Shot("ingredients_window_copy.png");
  ins->ListCancel();
  ins->acInsFind->trigger();
  ins->FindDialog()->SetFindText("harina de p");
  ins->FindDialog()->fdFind();
  // The find dialog is grabbed on its own, besides the main-window shot after it.
  SaveScreenshot(ins->FindDialog()->grab().toImage(), "ingredients_find.png");
  Shot("ingredients_window_found.png");
}

}  // namespace
}  // namespace vorl::testing
