// Pictures of the groups window and of a solved formula window.
#include <QTabWidget>

#include "screenshots.h"
#include "widgets/sql_table_model.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

class WindowScreenshots : public TWindowsFixture {
protected:
  void Shot(const QString& name) { SaveScreenshot(*main, name); }
};

TEST_F(WindowScreenshots, GroupsWindowAndASolvedFormula) {
  if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
  main->resize(1280, 780);
  main->move(0, 0);
  ASSERT_NE(Groups(), nullptr);
  Activate(Groups());
  Shot("groups_window.png");
  Groups()->pc->setCurrentIndex(3);
  Shot("groups_window_ingredients.png");
  Groups()->pc->setCurrentIndex(0);
  // A new group being named, with a second group below the first.
  Groups()->acGrInsertExecute();
  Groups()->acGrPostExecute();
  Groups()->acGrInsertExecute();
  Shot("groups_window_new_group.png");
  Groups()->acGrCancelExecute();
  Groups()->tab->LocateKey(ids.Grupo);

  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());
  Shot("formula_window.png");

  TfForAF* g = OpenFormula(ids.Imposible);
  ASSERT_NE(g, nullptr);
  PressF9(*g);
  ASSERT_TRUE(g->Solved());
  Shot("formula_window_infeasible.png");

  // Narrower screens: the header wraps instead of overlapping.
  main->resize(1024, 740);
  Shot("formula_window_1024.png");
  SubOf(g)->showNormal();
  SubOf(g)->resize(SubOf(g)->minimumSizeHint().expandedTo(SubOf(g)->minimumSize()));
  SubOf(g)->move(0, 0);
  Shot("formula_window_minimum.png");
}

}  // namespace
}  // namespace vorl::testing
