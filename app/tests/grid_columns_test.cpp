// Column widths that follow the rows: an amount column as wide as the
// widest amount it shows, however large, and back to its own width when
// that amount goes; the names' column takes the room the others leave, never
// less than its longest name, so a narrow grid scrolls sideways instead.
#include <QHeaderView>
#include <QScrollBar>
#include <limits>
#include <memory>

#include "app_fixture.h"
#include "grid_cell_room.h"
#include "widgets/db_grid.h"
#include "widgets/memory_row_source.h"

namespace vorl::testing {
namespace {

constexpr int kGivenWidth = 90;

class GridColumns : public ::testing::Test {
protected:
  GridColumns() : source(std::make_shared<TMemoryRowSource>()), model(source) {
    source->Rows.Names = {"Id", "Nombre", "Valor"};
    model.SetSql({"SELECT Id, Nombre, Valor FROM Vals"});
    model.SetColumns({{"Id", "Id", TColumnKind::Integer, false},
                      {"Nombre", "Insumo", TColumnKind::Text, true, true, 120},
                      {"Valor", "Valor", TColumnKind::Amount, true, true, kGivenWidth}});
    grid.SetDataModel(&model);
    grid.resize(500, 300);
    grid.show();
    ProcessEvents();
  }
  void Show(std::vector<std::pair<QString, std::int64_t>> Rows) {
    source->Rows.Rows.clear();
    std::int64_t id = 0;
    for (const auto& [name, raw] : Rows) source->Rows.Rows.push_back({++id, name, raw});
    model.Open();
    ProcessEvents();
  }
  std::shared_ptr<TMemoryRowSource> source;
  TSqlTableModel model;
  TDbGrid grid;
};

TEST_F(GridColumns, AnAmountColumnIsAsWideAsItsWidestAmount) {
  struct Case {
    const char* what;
    std::int64_t raw;
  };
  for (const Case& c : {Case{"a premix's 12 000 000 UI/kg", 120000000000},
                        Case{"the largest amount", std::numeric_limits<std::int64_t>::max()},
                        Case{"the lowest amount", std::numeric_limits<std::int64_t>::min()},
                        Case{"a small value", 1}}) {
    SCOPED_TRACE(c.what);
    Show({{"Maíz", 2800}, {"Premezcla", c.raw}, {"Sal", 0}});
    for (int r = 0; r < model.rowCount(); ++r) {
      const QModelIndex at = model.index(r, 2);
      EXPECT_TRUE(ShowsWhole(grid, at)) << at.data().toString().toStdString() << " in " << grid.columnWidth(2);
    }
    // Never narrower than its given width.
    EXPECT_GE(grid.columnWidth(2), kGivenWidth);
  }
  // Once the large amount is gone, the column is back to its own width.
  Show({{"Maíz", 2800}});
  EXPECT_EQ(grid.columnWidth(2), kGivenWidth);
}

TEST_F(GridColumns, TheNamesTakeTheRoomLeftButNeverLessThanTheLongestName) {
  grid.SetRoomColumn(1);
  const QString longest = QString::fromUtf8("Harina de carne y hueso de primera calidad");
  Show({{"Sal", 1}, {longest, 2}});
  for (const int width : {600, 160}) {
    SCOPED_TRACE(width);
    grid.resize(width, 300);
    ProcessEvents();
    EXPECT_TRUE(ShowsWhole(grid, model.index(1, 1))) << grid.columnWidth(1);
    const int used = grid.columnWidth(1) + grid.columnWidth(2);
    if (width == 600) {
      // Wide: the names fill the grid and nothing scrolls.
      EXPECT_EQ(used, grid.viewport()->width());
      EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    } else {
      // Narrow: the value is reached by scrolling sideways.
      EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
    }
  }
}

}  // namespace
}  // namespace vorl::testing
