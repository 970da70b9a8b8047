/*
 * Sizes one table column to its contents. ColumnNeed measures every row's display text with font
 * metrics to find the widest, then asks the view's size hint for that one cell. GiveRoomToColumn
 * adds up the widths of the other shown columns and gives the column whatever viewport width is
 * left. That width is never less than the Need passed in, which ColumnNeed's result can supply.
 */
#include "widgets/grid_columns.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace vorl {

int ColumnNeed(const QTableView& Grid, int Column) {
  // The header's hint is the floor, so the title always fits; with no model or an out-of-range
  // column, that hint alone is returned.
  int need = Grid.horizontalHeader()->sectionSizeHint(Column);
  const QAbstractItemModel* model = Grid.model();
  if (!model || Column < 0 || Column >= model->columnCount()) return need;
  // The widest text by measure alone, then the delegate's size of that one
  // cell: a few thousand rows are measured quickly, laid out only once.
  QFont font = Grid.font();
  std::optional<QFontMetrics> metrics;
  int widest = -1;
  int widestRow = -1;
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex at = model->index(r, Column);
    const QVariant cellFont = at.data(Qt::FontRole);
    const QFont f = cellFont.canConvert<QFont>() ? cellFont.value<QFont>().resolve(Grid.font()) : Grid.font();
    // QFontMetrics is rebuilt only when a row's font differs from the previous row's, so a column
    // drawn in one font builds it once.
    if (!metrics || f != font) {
      font = f;
      metrics.emplace(font);
    }
    const int w = metrics->horizontalAdvance(at.data(Qt::DisplayRole).toString());
    // The strict comparison keeps the first of equally wide rows.
    if (w > widest) {
      widest = w;
      widestRow = r;
    }
  }
  // With zero rows widestRow stays -1 and only the header hint counts; the extra pixel makes room
  // for the grid line.
  if (widestRow >= 0)
    need = std::max(need, Grid.sizeHintForIndex(model->index(widestRow, Column)).width() + (Grid.showGrid() ? 1 : 0));
  return need;
}

void GiveRoomToColumn(QTableView& Grid, int Column, int Need) {
  const QAbstractItemModel* model = Grid.model();
  if (!model || Column < 0 || Column >= model->columnCount()) return;
  int others = 0;
  for (int c = 0; c < model->columnCount(); ++c)
    if (c != Column && !Grid.isColumnHidden(c)) others += Grid.columnWidth(c);
  // For example, with a viewport of 800, others 500 and Need 250, the column gets 300; with others
  // 700 it gets 250 and the grid scrolls sideways.
  Grid.setColumnWidth(Column, std::max(Need, Grid.viewport()->width() - others));
}

}  // namespace vorl
