#pragma once
// Whether a grid cell shows its whole text: the text, in the font the cell
// is drawn with, and the margin the style keeps each side of a cell's text
// fit the column less its grid line.
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>

namespace vorl::testing {

inline bool ShowsWhole(const QTableView& Grid, const QModelIndex& At) {
  const QString text = At.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return true;
  const QVariant cellFont = At.data(Qt::FontRole);
  const QFont font = cellFont.canConvert<QFont>() ? cellFont.value<QFont>().resolve(Grid.font()) : Grid.font();
  const int margin = Grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid) + 1;
  return QFontMetrics(font).horizontalAdvance(text) + 2 * margin <= Grid.columnWidth(At.column()) - 1;
}

}  // namespace vorl::testing
