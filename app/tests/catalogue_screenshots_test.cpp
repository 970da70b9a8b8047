// Pictures of the nutrients and ingredients windows on the sample database,
// taken on a real (virtual) display into the test artefacts. The test runs
// only when VORL_SCREENSHOT_DIR names the folder (the virtual-display test
// sets it).
#include <QDir>
#include <QTabBar>
#include <QTest>

#include "catalogue_fixture.h"
#include "shell/action_updater.h"
#include "shell/form_registry.h"
#include "widgets/db_grid.h"
#include "widgets/qt_text.h"
#include "widgets/find_dialog.h"
#include "windows/ingredients_window.h"
#include "windows/nutrients_window.h"

namespace vorl::testing {
namespace {

class CatalogueScreenshots : public TCatalogueFixture {
protected:
  void Shot(const QString& name) {
    ProcessEvents();
    TActionUpdater::Instance().UpdateAll();
    QTest::qWait(200);
    ProcessEvents();
    const QImage image = main->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(image.save(QDir(folder).filePath(name))) << name.toStdString();
  }
  QString folder = qEnvironmentVariable("VORL_SCREENSHOT_DIR");
};

TEST_F(CatalogueScreenshots, NutrientsWindow) {
  if (folder.isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  QDir().mkpath(folder);
  main->resize(1280, 780);
  main->move(0, 0);
  auto* nut = static_cast<TfNut*>(Open(kFormNutrients));
  ASSERT_NE(nut, nullptr);
  ASSERT_TRUE(nut->tab->LocateText("Nombre", U(fixtures::names::Proteina), false, false));
  ProcessEvents();
  Shot("nutrients_window.png");
  nut->ListInsert();
  Type(nut->dbgNut, 0, "Treonina digestible");
  Shot("nutrients_window_inserting.png");
  nut->ListCancel();
  nut->tc->setCurrentIndex(1);
  Shot("nutrients_window_prices.png");
}

TEST_F(CatalogueScreenshots, IngredientsWindow) {
  if (folder.isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  QDir().mkpath(folder);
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
  ins->ListCopy();
  Shot("ingredients_window_copy.png");
  ins->ListCancel();
  ins->acInsFind->trigger();
  ins->FindDialog()->SetFindText("harina de p");
  ins->FindDialog()->fdFind();
  const QImage dialog = ins->FindDialog()->grab().toImage();
  ASSERT_TRUE(dialog.save(QDir(folder).filePath("ingredients_find.png")));
  Shot("ingredients_window_found.png");
}

}  // namespace
}  // namespace vorl::testing
