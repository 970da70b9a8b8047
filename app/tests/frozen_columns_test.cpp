// The names of a grid stay in view while its numbers scroll sideways: the
// keys and the scroll bar bring every number column out beside the frozen
// names, the frozen part looks as the grid draws those cells, and clicks,
// double-clicks, title clicks, the wheel, pop-up menus and drops on it act
// on the grid. The windows are laid out as on a 1024 x 768 screen scaled
// by 1.5 (683 x 512), where their grids scroll.
#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "catalogue_fixture.h"
#include "dialogs/pickers.h"
#include "dialogs/qt_pick_services.h"
#include "dialogs/shortfall_dialog.h"
#include "modal_driver.h"
#include "shell/form_registry.h"
#include "widgets/frozen_columns.h"
#include "widgets/grid_columns.h"
#include "widgets/grid_helpers.h"
#include "widgets/list_grid.h"
#include "widgets/memory_row_source.h"
#include "widgets/qt_text.h"
#include "widgets/restriction_grid.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

void ScrollToTheEnd(TDbGrid* Grid) {
  Grid->horizontalScrollBar()->setValue(Grid->horizontalScrollBar()->maximum());
  ProcessEvents();
}

class FrozenColumns : public TCatalogueFixture {
protected:
  // Form maximised in a main window of 683 x 512.
  void Narrow(QWidget* Form) {
    main->move(0, 0);
    main->resize(683, 512);
    ProcessEvents();
    Activate(Form);
    SubOf(Form)->showMaximized();
    Idle();
    ProcessEvents();
  }
  static const TFrozenColumns& Frozen(const TDbGrid& Grid) {
    const TFrozenColumns* f = Grid.Frozen();
    EXPECT_NE(f, nullptr);
    return *f;
  }
  static void Key(TDbGrid* Grid, Qt::Key K) {
    QTest::keyClick(Grid, K);
    ProcessEvents();
  }
  // The centre of a cell on the frozen part.
  static QPoint OnFrozen(const TDbGrid& Grid, int Row, int Column) {
    return Frozen(Grid).visualRect(Grid.model()->index(Row, Column)).center();
  }
  static int RowOf(const TSqlTableModel& List, std::int64_t Key) {
    for (int r = 0; r < List.RecordCount(); ++r)
      if (List.KeyAt(r) == Key) return r;
    ADD_FAILURE() << "no row of key " << Key;
    return 0;
  }
  static int LastShownColumn(const TDbGrid& Grid) {
    int last = -1;
    for (int c = 0; c < Grid.model()->columnCount(); ++c)
      if (!Grid.isColumnHidden(c)) last = c;
    return last;
  }
  // The current cell is whole in view, beside the frozen columns.
  static void ExpectCurrentBesideTheNames(const TDbGrid& Grid) {
    const QRect cell = Grid.visualRect(Grid.currentIndex());
    EXPECT_GE(cell.left(), Frozen(Grid).Width()) << Grid.currentIndex().column();
    EXPECT_LE(cell.right(), Grid.viewport()->width() - 1) << Grid.currentIndex().column();
  }
};

// A plain list: a name and two numbers wider than the grid.
TEST(FrozenColumnsOfAList, AClickOnAFrozenTitleIsAClickOnTheGridsTitle) {
  auto source = std::make_shared<TMemoryRowSource>();
  source->Rows.Names = {"Id", "Nombre", "Precio", "Costo"};
  TSqlTableModel model(source);
  model.SetSql({"SELECT Id, Nombre, Precio, Costo FROM Lista"});
  model.SetColumns({{"Nombre", "Nombre", TColumnKind::Text, true, true, 150},
                    {"Precio", "Precio", TColumnKind::Amount, true, true, 120},
                    {"Costo", "Costo", TColumnKind::Amount, true, true, 120}});
  model.Open();
  TListGrid grid(1);
  grid.SetListModel(&model);
  grid.FreezeColumnsThrough(0);
  grid.resize(360, 200);
  grid.show();
  QSignalSpy titles(&grid, &TDbGrid::TitleClick);
  const auto clickFrozenTitle = [&] {
    ScrollToTheEnd(&grid);
    const TFrozenColumns& frozen = *grid.Frozen();
    ASSERT_TRUE(frozen.isVisible());
    QTest::mouseClick(frozen.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(frozen.columnWidth(0) / 2, frozen.horizontalHeader()->height() / 2));
    ProcessEvents();
  };
  // An empty list's titles do nothing, the frozen one neither.
  clickFrozenTitle();
  EXPECT_EQ(titles.count(), 0);

  source->Rows.Rows = {{std::int64_t{1}, QString("Maíz"), std::int64_t{10000}, std::int64_t{20000}},
                       {std::int64_t{2}, QString("Sorgo"), std::int64_t{10000}, std::int64_t{20000}},
                       {std::int64_t{3}, QString("Trigo"), std::int64_t{10000}, std::int64_t{20000}}};
  model.Open();
  model.SetCurrent(1);
  ProcessEvents();
  clickFrozenTitle();
  ASSERT_EQ(titles.count(), 1);
  EXPECT_EQ(titles.at(0).at(0).toInt(), 0);
  // The current row stays the one selected: a title selects no column.
  EXPECT_EQ(grid.SelectedIds(), std::vector<std::int64_t>{2});
}

TEST_F(FrozenColumns, TheKeysBringEveryNumberOutBesideTheNames) {
  struct TCase {
    const char* grid;
    std::function<std::pair<QWidget*, TDbGrid*>()> open;
    int name;  // the last frozen column
  };
  const TCase cases[] = {
      {"formula ingredients",
       [this] {
         TfForAF* f = OpenFormula(ids.Iniciador);
         return std::pair<QWidget*, TDbGrid*>{f, f->dbgI};
       },
       kColNombre},
      {"formula nutrients",
       [this] {
         TfForAF* f = OpenFormula(ids.Crecimiento);
         return std::pair<QWidget*, TDbGrid*>{f, f->dbgN};
       },
       kColNombre},
      {"mix items",
       [this] {
         TfMMAF* m = OpenMix(ids.Mezclas.front());
         return std::pair<QWidget*, TDbGrid*>{m, m->dbg};
       },
       1},
      {"mix contents",
       [this] {
         TfMMAF* m = OpenMix(ids.Mezclas.back());
         return std::pair<QWidget*, TDbGrid*>{m, m->dbgdet};
       },
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.grid);
    auto [form, g] = c.open();
    ASSERT_NE(form, nullptr);
    Narrow(form);
    ASSERT_NE(g->Frozen(), nullptr);
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
    const QString copied = GridClipboardText(*g);
    g->setFocus();
    Key(g, Qt::Key_Home);
    EXPECT_FALSE(Frozen(*g).isVisible());

    Key(g, Qt::Key_End);
    ASSERT_EQ(g->currentIndex().column(), LastShownColumn(*g));
    EXPECT_GT(g->horizontalScrollBar()->value(), 0);
    // The frozen part over the grid's left edge, below its titles.
    const TFrozenColumns& frozen = Frozen(*g);
    EXPECT_TRUE(frozen.isVisible());
    EXPECT_GT(frozen.Width(), 0);
    EXPECT_EQ(frozen.geometry(), QRect(g->viewport()->x(), g->horizontalHeader()->y(), frozen.Width(),
                                       g->horizontalHeader()->height() + g->viewport()->height()));
    ExpectCurrentBesideTheNames(*g);
    // End shows the end again once scrolled away.
    g->horizontalScrollBar()->setValue(0);
    Key(g, Qt::Key_End);
    EXPECT_EQ(g->horizontalScrollBar()->value(), g->horizontalScrollBar()->maximum());
    // The copy is the whole grid as before.
    EXPECT_EQ(GridClipboardText(*g), copied);

    // Left goes back column by column, each whole beside the names, and
    // from the first number column to the name.
    while (!frozen.Holds(g->currentIndex().column())) {
      ExpectCurrentBesideTheNames(*g);
      const int was = g->currentIndex().column();
      Key(g, Qt::Key_Left);
      ASSERT_NE(g->currentIndex().column(), was);
    }
    EXPECT_EQ(g->currentIndex().column(), c.name);

    Key(g, Qt::Key_End);
    Key(g, Qt::Key_Home);
    EXPECT_EQ(g->currentIndex().column(), 0);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    EXPECT_FALSE(frozen.isVisible());
    SubOf(form)->close();
    ProcessEvents();
  }
}

TEST_F(FrozenColumns, TheCurrentCellStaysInViewWhenTheGridNarrows) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Narrow(f);
  TRestrictionGrid* g = f->dbgI;
  ASSERT_NE(g->Frozen(), nullptr);
  g->setFocus();
  Key(g, Qt::Key_End);
  ExpectCurrentBesideTheNames(*g);
  main->resize(main->width() - 40, main->height());
  ProcessEvents();
  ExpectCurrentBesideTheNames(*g);
  // Lower, the frozen part as high as the grid.
  main->resize(main->width(), main->height() - 40);
  ProcessEvents();
  EXPECT_EQ(Frozen(*g).height(), g->horizontalHeader()->height() + g->viewport()->height());
}

TEST_F(FrozenColumns, TheFrozenCellsLookAsTheGridDrawsThem) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  Narrow(f);
  TRestrictionGrid* g = f->dbgI;
  ASSERT_NE(g->Frozen(), nullptr);
  const TFrozenColumns& frozen = Frozen(*g);
  // The selected row's name is the current cell; some rows are switched off.
  g->Query().SetCurrent(2);
  g->selectionModel()->setCurrentIndex(g->Query().index(2, kColNombre), QItemSelectionModel::NoUpdate);
  bool off = false;
  for (int r = 0; r < g->Query().RecordCount(); ++r) off = off || g->Status(r) == 0;
  ASSERT_TRUE(off);
  for (bool focused : {true, false}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) g->setFocus();
    else f->DBEdit1->setFocus();
    g->horizontalScrollBar()->setValue(0);
    ProcessEvents();
    const int width = g->columnViewportPosition(kColNombre) + g->columnWidth(kColNombre);
    // Not the grid's last line: there the frozen part draws its edge.
    const QRect cells(0, 0, width - 2, g->viewport()->height());
    const QImage unscrolled = g->viewport()->grab(cells).toImage();
    ScrollToTheEnd(g);
    ASSERT_TRUE(frozen.isVisible());
    ASSERT_EQ(frozen.Width(), width);
    EXPECT_EQ(frozen.viewport()->grab(cells).toImage(), unscrolled);
  }
}

TEST_F(FrozenColumns, ClicksTitlesTheWheelAndMenusOnTheFrozenPartReachTheGrid) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  Narrow(f);
  TRestrictionGrid* g = f->dbgI;
  ASSERT_NE(g->Frozen(), nullptr);
  g->setFocus();
  // Rows scrolled down before the numbers are: both parts show the same rows.
  ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
  Key(g, Qt::Key_End);
  Key(g, Qt::Key_Home);
  g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
  ScrollToTheEnd(g);
  const QModelIndex bottom = g->Query().index(g->Query().RecordCount() - 1, kColNombre);
  EXPECT_EQ(Frozen(*g).visualRect(bottom).top(), g->visualRect(bottom).top());
  g->verticalScrollBar()->setValue(0);
  const int scrolled = g->horizontalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  const TFrozenColumns& frozen = Frozen(*g);
  ASSERT_TRUE(frozen.isVisible());

  // A click on a tick switches the limit off and on, as on the grid.
  const int row = 1;
  ASSERT_NE(g->Status(row), 0);
  QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, OnFrozen(*g, row, kColUsar));
  ProcessEvents();
  EXPECT_EQ(g->Status(row), 0);
  QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, OnFrozen(*g, row, kColUsar));
  ProcessEvents();
  EXPECT_NE(g->Status(row), 0);

  // A click on a name makes that cell current; the numbers stay scrolled.
  QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, OnFrozen(*g, 3, kColNombre));
  ProcessEvents();
  EXPECT_EQ(g->Query().Current(), 3);
  EXPECT_EQ(g->currentIndex().column(), kColNombre);
  EXPECT_EQ(g->horizontalScrollBar()->value(), scrolled);
  EXPECT_TRUE(frozen.isVisible());

  // The wheel scrolls the rows of both parts alike.
  ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
  const QPoint at = OnFrozen(*g, 3, kColNombre);
  QWheelEvent wheel(at, frozen.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(frozen.viewport(), &wheel);
  ProcessEvents();
  EXPECT_GT(g->verticalScrollBar()->value(), 0);
  const QModelIndex last = g->Query().index(g->Query().RecordCount() - 1, kColNombre);
  EXPECT_EQ(frozen.visualRect(last).top(), g->visualRect(last).top());
  // A row made higher, and the rows read again (a tick), stay side by side.
  g->verticalHeader()->resizeSection(g->Query().RecordCount() - 2, 2 * g->rowHeight(0));
  QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, OnFrozen(*g, last.row(), kColUsar));
  ProcessEvents();
  EXPECT_EQ(frozen.visualRect(last).top(), g->visualRect(last).top());
  EXPECT_EQ(frozen.rowHeight(last.row() - 1), g->rowHeight(last.row() - 1));

  // The pop-up menu opens where the pointer is.
  QSignalSpy menus(g, &QWidget::customContextMenuRequested);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, frozen.viewport()->mapToGlobal(at));
  QApplication::sendEvent(frozen.viewport(), &menu);
  ASSERT_EQ(menus.count(), 1);
  EXPECT_EQ(g->viewport()->mapToGlobal(menus.at(0).at(0).toPoint()), frozen.viewport()->mapToGlobal(at));
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();

  // Clicks on the name's title sort by name, down then up, in bold.
  const QPoint title(frozen.horizontalHeader()->sectionViewportPosition(kColNombre) + 10,
                     frozen.horizontalHeader()->height() / 2);
  for (std::int32_t code : {2 * kColNombre, 2 * kColNombre + 1}) {
    QTest::mouseClick(frozen.horizontalHeader()->viewport(), Qt::LeftButton, {}, title);
    ProcessEvents();
    EXPECT_EQ(g->SortOrder(), code);
  }
  EXPECT_EQ(g->Query().CellText(0, kColNombre), U(Trigo));
  EXPECT_TRUE(g->Query().headerData(kColNombre, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST_F(FrozenColumns, ADoubleClickOnAFrozenNameOpensTheFormula) {
  // A formula name as long as one may be: the list scrolls.
  dm.Db().Execute("UPDATE Formulas SET Nombre = ? WHERE Id = ?", std::string(40, 'W'), ids.Crecimiento);
  TfGrupo* g = Groups();
  g->queF->Refresh();
  Narrow(g);
  ASSERT_NE(g->dbgF->Frozen(), nullptr);
  ASSERT_GT(g->dbgF->horizontalScrollBar()->maximum(), 0);
  ScrollToTheEnd(g->dbgF);
  const TFrozenColumns& frozen = Frozen(*g->dbgF);
  ASSERT_TRUE(frozen.isVisible());
  const QPoint at = OnFrozen(*g->dbgF, RowOf(*g->queF, ids.Crecimiento), 0);
  QTest::mouseClick(frozen.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(frozen.viewport(), Qt::LeftButton, {}, at);
  ProcessEvents();
  TfForAF* opened = NewestFormula();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->R.IdM, ids.Crecimiento);
}

TEST_F(FrozenColumns, FormulasDroppedOnAFrozenGroupNameMoveToThatGroup) {
  TfGrupo* g = Groups();
  g->acGrInsertExecute();
  g->edNombre->setText(QString(25, 'W'));
  g->acGrPostExecute();
  const std::int32_t other = *g->GroupId();
  g->tab->LocateKey(ids.Grupo);
  Narrow(g);
  ASSERT_NE(g->dbg->Frozen(), nullptr);
  ASSERT_GT(g->dbg->horizontalScrollBar()->maximum(), 0);
  ScrollToTheEnd(g->dbg);
  const TFrozenColumns& frozen = Frozen(*g->dbg);
  ASSERT_TRUE(frozen.isVisible());

  QMimeData data;
  data.setData(kRowsMimeType, EncodeDraggedRows({1, {ids.Crecimiento}}));
  const QPoint at = OnFrozen(*g->dbg, RowOf(*g->tab, other), 0);
  QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frozen.viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frozen.viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frozen.viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(g->GroupId(), other);
  EXPECT_EQ(Count("SELECT IdG FROM Formulas WHERE Id = " + std::to_string(ids.Crecimiento)), other);
}

TEST_F(FrozenColumns, TheShortfallPickKeepsItsNamesBesideALargeValue) {
  // A premix with 12 000 000 UI/kg of a vitamin.
  dm.Db().Execute("INSERT OR REPLACE INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)", ids.Ins(Premezcla),
                  ids.Nut(Metionina), Currency::FromInt(12000000));
  TQtPickServices dialogs{main.get()};
  bool shown = false;
  WhenModal<TfAddRec>([&](TfAddRec* d) {
    shown = true;
    TDbGrid* g = d->dbg;
    EXPECT_NE(g->Frozen(), nullptr);
    EXPECT_GT(g->horizontalScrollBar()->maximum(), 0);
    if (g->Frozen()) {
      Key(g, Qt::Key_End);
      EXPECT_TRUE(g->Frozen()->isVisible());
      ExpectCurrentBesideTheNames(*g);
    }
    d->BitBtn2->click();
  });
  EXPECT_EQ(PickIngredientForShortfall(ids.Grupo, ids.Nut(Metionina), Currency::FromInt(1)).Id, -1);
  EXPECT_TRUE(shown);
}

TEST_F(FrozenColumns, ANameEditedInPlaceIsEditedInTheGridItself) {
  ASSERT_NE(Open(kFormNutrients), nullptr);
  Narrow(form);
  // The list narrow enough to scroll, with room for the names beside the units.
  auto* split = form->findChild<QSplitter*>();
  ASSERT_NE(split, nullptr);
  TDbGrid* list = form->dbgList;
  ASSERT_NE(list->Frozen(), nullptr);
  const int whole = list->width() - list->viewport()->width() + ColumnNeed(*list, 0) + list->columnWidth(1);
  split->setSizes({whole - 20, split->width() - whole});
  ProcessEvents();
  ASSERT_GT(list->horizontalScrollBar()->maximum(), 0);
  list->setFocus();
  Key(list, Qt::Key_End);
  ASSERT_TRUE(Frozen(*list).isVisible());

  Select(Calcio);
  list->setCurrentIndex(list->model()->index(list->currentIndex().row(), 0));
  form->ListEdit();
  ProcessEvents();
  QLineEdit* editor = Editor(list);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
  EXPECT_FALSE(Frozen(*list).isVisible());
  EXPECT_GE(editor->geometry().left(), 0);
  EXPECT_EQ(editor->text(), U(Calcio));
  // Scrolled while the name is edited, the editor stays uncovered; the
  // names come back over the grid once the edit ends.
  ScrollToTheEnd(list);
  EXPECT_FALSE(Frozen(*list).isVisible());
  QTest::keyClick(editor, Qt::Key_Escape);
  ProcessEvents();
  EXPECT_TRUE(Frozen(*list).isVisible());
  form->ListCancel();
}

TEST_F(FrozenColumns, OnANarrowGridTheNamesAreCutShortDownToTheirTitle) {
  ASSERT_NE(Open(kFormNutrients), nullptr);
  Narrow(form);
  auto* split = form->findChild<QSplitter*>();
  ASSERT_NE(split, nullptr);
  TDbGrid* list = form->dbgList;
  ASSERT_NE(list->Frozen(), nullptr);
  const TFrozenColumns& frozen = Frozen(*list);
  const int chrome = list->width() - list->viewport()->width();
  const int name = ColumnNeed(*list, 0), unit = list->columnWidth(1);
  const int title = list->horizontalHeader()->sectionSizeHint(0);
  ASSERT_LT(title + 20, name);
  struct TCase {
    int viewport;
    int frozen;  // 0: the names scroll with the units
  } cases[] = {{name + unit - 10, name - 10}, {title + unit, title}, {title + unit - 1, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.viewport);
    split->setSizes({chrome + c.viewport, split->width() - chrome - c.viewport});
    ProcessEvents();
    ASSERT_EQ(list->viewport()->width(), c.viewport);
    ScrollToTheEnd(list);
    EXPECT_EQ(frozen.Width(), c.frozen);
    EXPECT_EQ(frozen.isVisible(), c.frozen > 0);
    if (c.frozen > 0) {
      EXPECT_EQ(frozen.columnWidth(0), c.frozen);
    }
  }
}

}  // namespace
}  // namespace vorl::testing
