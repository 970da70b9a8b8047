// The grids' shared pieces: the clipboard text byte for byte, select all,
// refresh and reopen keeping the user's place, find, the Enter key, the
// model's look and title-click sorting, and the model over a real database.
#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>

#include "app_fixture.h"
#include "widgets/cell_grid.h"
#include "widgets/db_grid.h"
#include "widgets/list_grid.h"
#include "widgets/find_dialog.h"
#include "widgets/grid_helpers.h"
#include "helpers.h"
#include "widgets/kfx_row_source.h"
#include "widgets/sql_table_model.h"

namespace vorl::testing {
namespace {

// Rows kept in memory; the statement is only recorded.
class TMemorySource : public TRowSource {
public:
  TRowSet Set;
  QStringList Statements;
  std::vector<std::vector<TCell>> ParamsSeen;
  TRowSet Fetch(const QString& Sql, const std::vector<TCell>& Params) override {
    Statements << Sql;
    ParamsSeen.push_back(Params);
    return Set;
  }
};

TRowSet Ingredients() {
  TRowSet s;
  s.Names = {"Id", "Nombre", "Precio", "Usar", "Nota"};
  s.Rows = {{std::int64_t{15}, QString("Maíz"), std::int64_t{12345}, std::int64_t{1}, QString("a")},
            {std::int64_t{7}, QString("Abedul"), std::int64_t{-5}, std::int64_t{0}, TCell{}},
            {std::int64_t{22}, QString("Soya 48%"), std::int64_t{2000000}, std::int64_t{1}, QString("c")}};
  return s;
}

std::vector<TColumnDef> IngredientColumns() {
  return {{"Id", "Código", TColumnKind::Integer, false},
          {"Nombre", "Insumo", TColumnKind::Text, true, false},
          {"Precio", "Precio", TColumnKind::Amount, true, false},
          {"Usar", "Usar", TColumnKind::Tick, true, false},
          {"Nota", "Nota", TColumnKind::Text, true, true}};
}

class Grid : public ::testing::Test {
protected:
  Grid() : source(std::make_shared<TMemorySource>()), model(source) {
    source->Set = Ingredients();
    model.SetSql({"SELECT Id, Nombre, Precio, Usar, Nota FROM Ins", "ORDER BY Nombre"}, 1);
    model.SetColumns(IngredientColumns());
    model.SetEditHook([this](int row, int col, const QVariant& v) {
      edits << QString("%1,%2=%3").arg(row).arg(col).arg(v.toString());
    });
    model.Open();
    grid.SetDataModel(&model);
  }
  // Exactly these rows; none leaves the current row selected.
  void SelectRows(std::initializer_list<int> rows) {
    QItemSelection selection;
    for (int r : rows) selection.select(model.index(r, 0), model.index(r, 0));
    grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  std::shared_ptr<TMemorySource> source;
  TSqlTableModel model;
  TDbGrid grid;
  QStringList edits;
};

TEST_F(Grid, ClipboardTextIsExact) {
  SelectRows({0, 2});
  const QString expected =
      "Insumo\tPrecio\tUsar\tNota\t\r\n"
      "Maíz\t1.2345\tTrue\ta\t\r\n"
      "Soya 48%\t200.0000\tTrue\tc\t\r\n";
  EXPECT_EQ(GridClipboardText(grid), expected);
  CopyGridToClip(&grid);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

  // No selected row: the header alone. A column hidden for the copy goes.
  // (A data grid keeps its current row selected; a plain view shows none.)
  QTableView plain;
  plain.setModel(&model);
  plain.setColumnHidden(0, true);
  plain.setColumnHidden(4, true);
  EXPECT_EQ(GridClipboardText(plain), "Insumo\tPrecio\tUsar\t\r\n");
  grid.setColumnHidden(4, true);
  SelectRows({1});
  EXPECT_EQ(GridClipboardText(grid), "Insumo\tPrecio\tUsar\t\r\nAbedul\t-0.0005\tFalse\t\r\n");
}

// A copy that leaves out columns puts them back as they were: shown, or
// hidden already (the key column).
TEST_F(Grid, CopyWithoutColumnsLeavesThemAsTheyWere) {
  SelectRows({0});
  CopyGridToClipWithout(&grid, {0, 2});
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Insumo\tUsar\tNota\t\r\nMaíz\tTrue\ta\t\r\n");
  EXPECT_TRUE(grid.isColumnHidden(0));
  EXPECT_FALSE(grid.isColumnHidden(2));
  EXPECT_TRUE(grid.updatesEnabled());
}

// A row goes into the copy when all its cells are selected, however the
// selection is made up of ranges (separate, overlapping, cell by cell);
// cells that cannot be selected do not count.
TEST(GridCopy, RowsWhollySelectedByAnyRanges) {
  QStandardItemModel model(6, 3);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(QString("%1%2").arg(r).arg(c)));
  model.setHorizontalHeaderLabels({"A", "B", "C"});
  QTableView grid;
  grid.setModel(&model);
  struct Range {
    int top, left, bottom, right;
  };
  struct Case {
    const char* name;
    std::vector<Range> ranges;
    QStringList rows;  // the expected rows' first cells
  };
  const Case kCases[] = {
      {"separate rows", {{0, 0, 0, 2}, {2, 0, 2, 2}, {5, 0, 5, 2}}, {"00", "20", "50"}},
      {"overlapping ranges", {{1, 0, 3, 2}, {2, 0, 4, 2}}, {"10", "20", "30", "40"}},
      {"a row made of cells", {{1, 0, 1, 0}, {1, 1, 1, 2}, {3, 0, 3, 1}}, {"10"}},
      {"ranges out of order", {{4, 0, 4, 2}, {0, 0, 1, 2}}, {"00", "10", "40"}},
      {"none", {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QItemSelection selection;
    for (const Range& r : c.ranges)
      selection.select(model.index(r.top, r.left), model.index(r.bottom, r.right));
    grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    QString expected = "A\tB\tC\t\r\n";
    for (const QString& first : c.rows) {
      for (int col = 0; col < 3; ++col) expected += first.left(1) + QString::number(col) + '\t';
      expected += "\r\n";
    }
    EXPECT_EQ(GridClipboardText(grid), expected);
  }
  // Cells that cannot be selected are left out of the test of a row.
  for (int r = 0; r < 6; ++r) model.item(r, 2)->setSelectable(false);
  grid.selectionModel()->select(QItemSelection(model.index(2, 0), model.index(3, 1)),
                                QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(GridClipboardText(grid), "A\tB\tC\t\r\n20\t21\t22\t\r\n30\t31\t32\t\r\n");
}

// The row-number column shows whole numbers however many rows the list
// has, also when a row is added to it; the header never needs more than it has.
TEST_F(Grid, RowNumbersFitTheirColumn) {
  grid.resize(400, 300);
  QHeaderView* numbers = grid.verticalHeader();
  const int threeDigits = numbers->width();
  for (int rows : {0, 9, 10, 99, 100, 999, 1000, 12345}) {
    SCOPED_TRACE(rows);
    source->Set.Rows.assign(rows, Ingredients().Rows.front());
    model.Open();
    EXPECT_GE(numbers->width(), numbers->sizeHint().width());
    EXPECT_EQ(numbers->width() > threeDigits, rows >= 1000);  // columns do not shift below that
  }
  source->Set.Rows.assign(999, Ingredients().Rows.front());
  model.Open();
  model.AppendRow({std::int64_t{99}, QString("Yuca")});
  EXPECT_GT(numbers->width(), threeDigits);
  EXPECT_GE(numbers->width(), numbers->sizeHint().width());
  // A bolder, larger font (the pick dialogs') widens the column at once.
  QFont bold = grid.font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  grid.setFont(bold);
  EXPECT_GE(numbers->width(), numbers->sizeHint().width());
}

TEST_F(Grid, AmountsUseTheUsersSeparator) {
  FormatSettings.DecimalSeparator = ',';
  EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), "1,2345");
  FormatSettings.DecimalSeparator = '.';
  EXPECT_EQ(model.data(model.index(2, 2), Qt::DisplayRole).toString(), "200.0000");
  EXPECT_EQ(model.data(model.index(1, 4), Qt::DisplayRole).toString(), "");  // NULL
}

TEST_F(Grid, SelectAllKeepsTheCurrentRow) {
  model.SetCurrent(1);
  SelectAllGrid(&grid);
  EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 3);
  EXPECT_EQ(model.Current(), 1);
  EXPECT_EQ(grid.currentIndex().row(), 1);
}

// Whatever clears the selection, the current row stays the selected row.
TEST_F(Grid, TheCurrentRowStaysSelectedWhenTheSelectionIsCleared) {
  struct Case {
    const char* name;
    std::function<void()> clear;
  };
  const Case cases[] = {
      {"a click below the last row",
       [this] {
         const QRect last = grid.visualRect(model.index(2, 1));
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 20));
       }},
      {"a Ctrl+click on the current row",
       [this] {
         QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                           grid.visualRect(model.index(1, 1)).center());
       }},
      {"the selection cleared", [this] { grid.clearSelection(); }},
  };
  grid.resize(500, 300);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model.SetCurrent(1);
    ASSERT_TRUE(grid.selectionModel()->isRowSelected(1, QModelIndex()));
    c.clear();
    EXPECT_EQ(model.Current(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    const QModelIndexList selected = grid.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 1);
  }
}

TEST_F(Grid, RefrescarKeepsTheKeyReAbrirLocates) {
  model.SetCurrent(0);  // key 15
  // The rows come back in another order: the user stays on key 15.
  std::swap(source->Set.Rows[0], source->Set.Rows[2]);
  Refrescar(model, 0);
  EXPECT_EQ(model.CurrentKey(), 15);
  EXPECT_EQ(model.Current(), 2);
  Refrescar(model, 7);
  EXPECT_EQ(model.CurrentKey(), 7);
  Refrescar(model, -1);
  EXPECT_EQ(model.Current(), 0);
  model.SetCurrent(1);
  Refrescar(model, -2);
  EXPECT_EQ(model.CurrentKey(), 7);
  // A key that went away: the same position.
  source->Set.Rows.erase(source->Set.Rows.begin() + 1);
  Refrescar(model, 0);
  EXPECT_EQ(model.Current(), 1);
  // Reopen after a statement change and find the row again.
  model.DisableControls();
  model.SetSortLine("ORDER BY Precio");
  ReAbrir(model, 22);
  EXPECT_FALSE(model.ControlsDisabled());
  EXPECT_EQ(model.CurrentKey(), 22);
  EXPECT_EQ(source->Statements.back(), "SELECT Id, Nombre, Precio, Usar, Nota FROM Ins\nORDER BY Precio");
}

TEST_F(Grid, FindByName) {
  struct Case {
    const char* text;
    bool matchCase, wholeWord;
    int found;  // expected key, 0 for none
  };
  // From the first row, Maíz: the current row itself is found last.
  const Case cases[] = {{"ab", false, false, 7},     {"ab", true, false, 0}, {"Ab", true, false, 7},
                        {"abedul", false, true, 7}, {"Abe", false, true, 0}, {"soya", false, false, 22},
                        {"maíz", false, false, 15}, {"x", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    model.SetCurrent(0);
    const int row = NextName(model, c.text, c.matchCase, c.wholeWord);
    EXPECT_EQ(row < 0 ? 0 : model.KeyAt(row).value_or(-1), c.found);
    EXPECT_EQ(model.CurrentKey(), 15);
  }
  // The dialog searches from the row after the current one, round past the
  // end; it says so when no other row matches, and closes on a find.
  TScriptedUi ui;
  TFindDialog fd;
  fd.findtab = &model;
  const struct {
    const char* text;
    std::int64_t from, to;
    const char* told;  // the start of the message, none on a find
  } steps[] = {{"zz", 15, 15, "information: Ningún nombre coincide con «zz»"},
               {"soy", 15, 22, nullptr},
               {"soy", 22, 22, "information: No hay otro nombre que coincida con «soy»"},
               {"ma", 22, 15, nullptr}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    ui.Clear();
    ASSERT_TRUE(model.LocateKey(step.from));
    fd.show();
    fd.SetFindText(step.text);
    EXPECT_EQ(fd.fdFind(), step.told == nullptr);
    EXPECT_EQ(model.CurrentKey(), step.to);
    EXPECT_EQ(fd.isVisible(), step.told != nullptr);
    ASSERT_EQ(ui.Log.size(), step.told ? 1 : 0) << ui.Log.join('\n').toStdString();
    if (step.told) {
      EXPECT_TRUE(ui.Log[0].startsWith(QString::fromUtf8(step.told))) << ui.Log[0].toStdString();
    }
  }
}

TEST_F(Grid, EnterMovesThroughEditableColumns) {
  auto press = [this](Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, mods);
    return GridEnterKeyPress(&grid, e);
  };
  // Visible columns: 1 Nombre, 2 Precio, 3 Usar (editable), 4 Nota (read-only).
  grid.setCurrentIndex(model.index(0, 2));
  EXPECT_TRUE(press(Qt::NoModifier));
  EXPECT_EQ(grid.currentIndex().column(), 3);
  EXPECT_TRUE(press(Qt::NoModifier));  // the last column, though read-only
  EXPECT_EQ(grid.currentIndex().column(), 4);
  EXPECT_TRUE(press(Qt::NoModifier));  // next row, first column
  EXPECT_EQ(grid.currentIndex(), model.index(1, 1));
  EXPECT_TRUE(press(Qt::ShiftModifier));  // first column: stays, key consumed
  EXPECT_EQ(grid.currentIndex(), model.index(1, 1));
  grid.setCurrentIndex(model.index(2, 4));
  EXPECT_TRUE(press(Qt::NoModifier));  // the last row stays the last row
  EXPECT_EQ(grid.currentIndex(), model.index(2, 1));
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_FALSE(GridEnterKeyPress(&grid, other));
}

TEST_F(Grid, LookOfTheRows) {
  EXPECT_EQ(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(), kOddRowColour);
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::BackgroundRole).isValid());
  EXPECT_EQ(model.data(model.index(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.isColumnHidden(0));
  // A tick goes through the window's writer, then the rows are read again.
  const auto before = source->Statements.size();
  EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(edits, QStringList{"1,3=2"});
  EXPECT_EQ(source->Statements.size(), before + 1);
}

TEST_F(Grid, TitleClickSortsAndBoldsTheTitle) {
  grid.SetSortLines({"ORDER BY Id", "ORDER BY Id DESC", "ORDER BY Nombre", "ORDER BY Nombre DESC"});
  model.SetCurrent(2);
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(grid.SortOrder(), 2);
  EXPECT_TRUE(source->Statements.back().endsWith("ORDER BY Nombre"));
  EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::FontRole).isValid());
  EXPECT_EQ(model.CurrentKey(), 22);
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(grid.SortOrder(), 3);
  EXPECT_TRUE(source->Statements.back().endsWith("ORDER BY Nombre DESC"));
  // A column without a sort line changes nothing.
  emit grid.horizontalHeader()->sectionClicked(3);
  EXPECT_EQ(grid.SortOrder(), 3);
}

// The list grids (groups window) and the cell grids (restrictions, mix
// items) take title clicks only while their list has rows.
TEST_F(Grid, ListAndCellGridTitlesAreClickableOnlyWithRows) {
  TListGrid list(1);
  TCellGrid cells;
  list.SetListModel(&model);
  cells.SetCellModel(&model);
  for (TDbGrid* g : {static_cast<TDbGrid*>(&list), static_cast<TDbGrid*>(&cells)})
    EXPECT_TRUE(g->horizontalHeader()->sectionsClickable());
  source->Set.Rows.clear();
  model.Open();
  for (TDbGrid* g : {static_cast<TDbGrid*>(&list), static_cast<TDbGrid*>(&cells)})
    EXPECT_FALSE(g->horizontalHeader()->sectionsClickable());
  // The plain grid of the other windows keeps its titles.
  EXPECT_TRUE(grid.horizontalHeader()->sectionsClickable());
  source->Set = Ingredients();
  model.Open();
  for (TDbGrid* g : {static_cast<TDbGrid*>(&list), static_cast<TDbGrid*>(&cells)})
    EXPECT_TRUE(g->horizontalHeader()->sectionsClickable());
}

TEST_F(TAppFixture, ModelReadsRowsThroughTheDatabaseModule) {
  ASSERT_TRUE(dm.AbrirKFX(NewDatabase("A.KFX").toStdString()));
  TSqlTableModel model(KfxRowSource());
  model.SetSql({"SELECT Nombre, Valor FROM DEF WHERE Nombre = ?"});
  model.SetParams({QString("AFver")});
  model.SetColumns({{"Nombre", "Nombre"}, {"Valor", "Valor"}});
  model.Open();
  ASSERT_EQ(model.RecordCount(), 1);
  EXPECT_EQ(model.CellText(0, 0), "AFver");
  EXPECT_EQ(model.CellText(0, 1), "250309");
  // A failing statement leaves the rows as they were and reaches the caller.
  model.SetSql({"SELECT * FROM NoHay"});
  EXPECT_THROW(model.Refresh(), std::exception);
  EXPECT_EQ(model.RecordCount(), 1);
}

}  // namespace
}  // namespace vorl::testing
