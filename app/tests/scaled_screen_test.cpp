// Every window on a screen scaled by 1.5 (QT_SCALE_FACTOR=1.5): a 1920 x 1080
// screen then offers 1280 x 720 device-independent pixels and a 1024 x 768
// one 683 x 512. Qt lays widgets out in those pixels, with fonts and
// pictures at their usual size in them, so the cases lay the program out
// at those sizes. Run as they are, they emulate the scale; ctest runs them
// once more with QT_SCALE_FACTOR=1.5 set before the application starts, where
// the sizes come from the real scale and its roundings of fonts and
// pictures count too.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "catalogue_fixture.h"
#include "grid_cell_room.h"
#include "screenshots.h"
#include "shell/form_registry.h"
#include "shell/main_window.h"
#include "widgets/cell_grid.h"
#include "widgets/db_grid.h"
#include "widgets/frozen_columns.h"
#include "widgets/grid_columns.h"
#include "widgets/list_grid.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

// The scale the program runs with: the real one when set, 1.5 emulated.
double Scale() {
  const double real = qApp->devicePixelRatio();
  return real > 1.0 ? real : 1.5;
}

// What a screen of Physical pixels offers the program at that scale.
QSize LogicalScreen(QSize Physical) {
  return {static_cast<int>(std::lround(Physical.width() / Scale())),
          static_cast<int>(std::lround(Physical.height() / Scale()))};
}

// Names and amounts of every row show whole; a column that does not fit
// the grid's width is reached by scrolling.
void ExpectWholeNamesAndAmounts(const TDbGrid& Grid) {
  SCOPED_TRACE(Grid.objectName().toStdString());
  const TSqlTableModel* model = Grid.DataModel();
  ASSERT_NE(model, nullptr);
  for (int c = 0; c < model->columnCount(); ++c) {
    const TColumnDef& def = model->Columns()[c];
    if (Grid.isColumnHidden(c) || (def.Kind != TColumnKind::Amount && def.Field.compare("Nombre", Qt::CaseInsensitive)))
      continue;
    SCOPED_TRACE(def.Field.toStdString());
    EXPECT_GE(Grid.columnWidth(c), Grid.horizontalHeader()->sectionSizeHint(c));
    // A name column wider than its names would push numbers off screen for
    // blank room.
    if (Grid.horizontalScrollBar()->maximum() > 0 && def.Kind != TColumnKind::Amount) {
      EXPECT_LE(Grid.columnWidth(c), ColumnNeed(Grid, c));
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex at = model->index(r, c);
      EXPECT_TRUE(ShowsWhole(Grid, at)) << at.data().toString().toStdString() << " in " << Grid.columnWidth(c);
    }
  }
}

// Scrolled to its last column (End), a grid keeps its names in view: the
// names frozen beside that column, which shows whole.
void ExpectNamesBesideTheLastColumn(TDbGrid& Grid) {
  const TSqlTableModel* model = Grid.DataModel();
  int name = -1, last = -1;
  for (int c = 0; c < model->columnCount(); ++c) {
    if (Grid.isColumnHidden(c)) continue;
    last = c;
    if (!model->Columns()[c].Field.compare("Nombre", Qt::CaseInsensitive)) name = c;
  }
  // A list whose names come last scrolls through its names.
  if (name < 0 || name == last || Grid.horizontalScrollBar()->maximum() == 0) return;
  SCOPED_TRACE(Grid.objectName().toStdString() + " at its end");
  ASSERT_NE(Grid.Frozen(), nullptr);
  EXPECT_TRUE(Grid.Frozen()->Holds(name));
  Grid.setFocus();
  QTest::keyClick(&Grid, Qt::Key_End);
  ProcessEvents();
  const TFrozenColumns& frozen = *Grid.Frozen();
  EXPECT_TRUE(frozen.isVisible());
  const QRect end = Grid.visualRect(Grid.currentIndex());
  EXPECT_GE(end.left(), frozen.Width());
  EXPECT_LE(end.right(), Grid.viewport()->width() - 1);
  Grid.horizontalScrollBar()->setValue(0);
}

// Every command of a bar is a button inside it, none in the "»" overflow;
// a caption is shown whole or not at all.
void ExpectWholeToolBar(const QToolBar& Bar) {
  SCOPED_TRACE(Bar.objectName().toStdString());
  for (QAction* a : Bar.actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    QWidget* button = Bar.widgetForAction(a);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(Bar.rect().contains(QRect(button->pos(), button->size())));
    if (Bar.toolButtonStyle() != Qt::ToolButtonIconOnly) {
      EXPECT_GE(button->width(), button->sizeHint().width());
    }
  }
}

struct TScreen {
  QSize Physical;
  // At 1280 x 720 every bar keeps its captions, as on an unscaled screen of that size.
  bool Captions;
};

class ScaledScreen : public TCatalogueFixture, public ::testing::WithParamInterface<TScreen> {
protected:
  void SetUp() override {
    const QSize screen = LogicalScreen(GetParam().Physical);
    main->move(0, 0);
    main->resize(screen);
    ProcessEvents();
  }

  // The window maximised in the main window, as the program opens it, and
  // the checks on its bars and grids.
  void ExpectFits(QWidget* Window) {
    SCOPED_TRACE(Window->objectName().toStdString());
    Activate(Window);
    SubOf(Window)->showMaximized();
    Idle();
    ProcessEvents();
    QMdiArea* area = SubOf(Window)->mdiArea();
    // The window fits the room the main window gives it: no part of it is
    // off screen.
    EXPECT_LE(SubOf(Window)->width(), area->viewport()->width());
    EXPECT_LE(SubOf(Window)->height(), area->viewport()->height());
    for (QToolBar* bar : Window->findChildren<QToolBar*>()) {
      if (!bar->isVisibleTo(Window)) continue;
      ExpectWholeToolBar(*bar);
      // The groups' catalogue bars show pictures alone on every screen.
      const bool picturesAlone = bar->objectName() == "tbEN" || bar->objectName() == "tbEI";
      if (GetParam().Captions && !picturesAlone) {
        EXPECT_NE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly) << bar->objectName().toStdString();
      }
    }
    // Page tabs whole, none behind the tab bar's scroll buttons.
    for (QTabBar* tabs : Window->findChildren<QTabBar*>()) {
      if (!tabs->isVisibleTo(Window)) continue;
      EXPECT_GE(tabs->width(), tabs->sizeHint().width()) << tabs->tabText(0).toStdString();
    }
    for (TDbGrid* grid : Window->findChildren<TDbGrid*>())
      if (grid->isVisibleTo(Window) && grid->DataModel()) {
        ExpectWholeNamesAndAmounts(*grid);
        ExpectNamesBesideTheLastColumn(*grid);
      }
  }
};

TEST_P(ScaledScreen, EveryWindowShowsItsCommandsNamesAndAmounts) {
  // A premix with 12 000 000 UI/kg of a vitamin, in the hand-made mix too.
  const std::int32_t premix = ids.Ins(Premezcla);
  dm.Db().Execute("INSERT OR REPLACE INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)", premix, ids.Nut(Metionina),
                  Currency::FromInt(12000000));
  dm.Db().Execute("INSERT OR REPLACE INTO MIns (IdM, IdI, Valor, Costo, Usar) VALUES (?, ?, ?, ?, 1)",
                  ids.Mezclas.back(), premix, Currency::FromInt(12000000), Currency::FromInt(0));

  // Names as long as a formula, a mix, a nutrient and an ingredient take,
  // in their widest letters.
  const std::string nutrient(35, 'W');
  dm.Db().Execute("UPDATE Formulas SET Nombre = ? WHERE Id = ?", std::string(40, 'W'), ids.Crecimiento);
  dm.Db().Execute("UPDATE Mezclas SET Nombre = ? WHERE Id = ?", std::string(30, 'W'), ids.Mezclas.front());
  dm.Db().Execute("UPDATE Nut SET Nombre = ? WHERE Id = ?", nutrient, ids.Nut(Metionina));
  dm.Db().Execute("UPDATE Ins SET Nombre = ? WHERE Id = ?", std::string(25, 'W'), ids.Ins(Bicarbonato));
  for (TSqlTableModel* list : {Groups()->queF, Groups()->queM, Groups()->queEN, Groups()->queEI}) list->Refresh();
  ExpectFits(Groups());
  for (int page = 0; page < Groups()->pc->count(); ++page) {
    SCOPED_TRACE(page);
    Groups()->pc->setCurrentIndex(page);
    ExpectFits(Groups());
  }

  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ExpectFits(f);
  SubOf(f)->close();
  ProcessEvents();

  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  ExpectFits(m);
  // Its two bars, one above the other, both captioned or neither.
  EXPECT_EQ(m->tb1->toolButtonStyle(), m->tb2->toolButtonStyle());
  SubOf(m)->close();
  ProcessEvents();

  ASSERT_NE(Open(kFormNutrients), nullptr);
  Select(nutrient.c_str());
  ExpectFits(form);
  SubOf(form)->close();
  ProcessEvents();

  ASSERT_NE(Open(kFormIngredients), nullptr);
  Select(Premezcla);
  ExpectFits(form);
}

// The groups window shows the groups and the formulas of the sample whole
// beside each other: every title, price nutrient, date and cost.
TEST_P(ScaledScreen, TheGroupsShowTheirTitlesAndCostsWhole) {
  ExpectFits(Groups());
  for (TListGrid* grid : {Groups()->dbg, Groups()->dbgF}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
      EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
      for (int r = 0; r < grid->model()->rowCount(); ++r) EXPECT_TRUE(ShowsWhole(*grid, grid->model()->index(r, c)));
    }
  }
}

// At 1024 x 768 unscaled, the program's smallest usual screen, the mix's
// contents show whole beside its items: no column behind a scroll bar.
class SmallScreen : public TCatalogueFixture {};

TEST_F(SmallScreen, TheMixShowsItsItemsAndContentsWhole) {
  if (qApp->devicePixelRatio() > 1.0) GTEST_SKIP() << "for an unscaled screen";
  main->move(0, 0);
  main->resize(1024, 768);
  ProcessEvents();
  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  Activate(m);
  SubOf(m)->showMaximized();
  Idle();
  ProcessEvents();
  for (QTableView* grid : std::initializer_list<QTableView*>{m->dbg, m->dbgdet}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledScreen,
                         ::testing::Values(TScreen{{1920, 1080}, true}, TScreen{{1024, 768}, false}),
                         [](const auto& Info) {
                           return std::to_string(Info.param.Physical.width()) + "x" +
                                  std::to_string(Info.param.Physical.height());
                         });

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

// Pictures of every window filling a scaled screen; ctest takes them on
// virtual screens of 1920 x 1080 and 1024 x 768 with QT_SCALE_FACTOR=1.5.
class ScaledScreenshots : public TCatalogueFixture {
protected:
  void SetUp() override {
    if (ScreenshotFolder().isEmpty()) GTEST_SKIP() << "VORL_SCREENSHOT_DIR is not set";
    if (qApp->devicePixelRatio() <= 1.0) GTEST_SKIP() << "QT_SCALE_FACTOR is not set";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    main->move(0, 0);
    main->resize(screen.size());
    prefix_ = QString("scaled_%1x%2_")
                  .arg(static_cast<int>(screen.width() * qApp->devicePixelRatio()))
                  .arg(static_cast<int>(screen.height() * qApp->devicePixelRatio()));
  }
  void Shot(QWidget* Window, const char* Name) {
    Activate(Window);
    SubOf(Window)->showMaximized();
    Idle();
    SaveScreenshot(*main, prefix_ + Name + ".png");
  }
  QString prefix_;
};

TEST_F(ScaledScreenshots, EveryWindow) {
  dm.Db().Execute("INSERT OR REPLACE INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)", ids.Ins(Premezcla),
                  ids.Nut(Metionina), Currency::FromInt(12000000));
  dm.Db().Execute("INSERT OR REPLACE INTO MIns (IdM, IdI, Valor, Costo, Usar) VALUES (?, ?, ?, ?, 1)",
                  ids.Mezclas.back(), ids.Ins(Premezcla), Currency::FromInt(12000000), Currency::FromInt(0));
  Shot(Groups(), "groups");
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  Shot(f, "formula");
  // Each grid at its last column (End), its names in view.
  const auto end = [](TDbGrid* Grid) {
    Grid->setFocus();
    QTest::keyClick(Grid, Qt::Key_End);
  };
  end(f->dbgN);
  end(f->dbgI);
  Shot(f, "formula_end");
  TfMMAF* m = OpenMix(ids.Mezclas.back());
  ASSERT_NE(m, nullptr);
  Shot(m, "mix");
  end(m->dbgdet);
  end(m->dbg);
  Shot(m, "mix_end");
  ASSERT_NE(Open(kFormNutrients), nullptr);
  Shot(form, "nutrients");
  ASSERT_NE(Open(kFormIngredients), nullptr);
  Select(Premezcla);
  Shot(form, "ingredients");
}

}  // namespace
}  // namespace vorl::testing
