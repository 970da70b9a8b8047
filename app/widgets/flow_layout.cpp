/*
 * Lays widgets out like wrapped words: items, in the order added, fill a row left to right, and a
 * new row starts when the next item's size hint would pass the right edge. Arrange both places and
 * measures, so heightForWidth and setGeometry follow the same rule; empty items are skipped and
 * all items are deleted with the layout.
 */
#include "widgets/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace vorl {

TFlowLayout::TFlowLayout(QWidget* Parent, int HSpacing, int VSpacing)
    : QLayout(Parent), hSpacing_(HSpacing), vSpacing_(VSpacing) {}

TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* Item) { items_.append(Item); }

QLayoutItem* TFlowLayout::takeAt(int Index) {
  // An out-of-range index gives nullptr, which ends the destructor's loop.
  if (Index < 0 || Index >= items_.size()) return nullptr;
  return items_.takeAt(Index);
}

QSize TFlowLayout::minimumSize() const {
  // As wide as the widest item, as tall as the items in one row.
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  Arrange(Rect, true);
}

int TFlowLayout::Arrange(const QRect& Rect, bool Place) const {
  const QRect area = Rect.marginsRemoved(contentsMargins());
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  // Each row is placed once its height is known, so its items share a centre line.
  QList<std::pair<QLayoutItem*, int>> row;
  const auto placeRow = [&] {
    if (Place)
      for (auto [item, left] : row) {
        const QSize s = item->sizeHint();
        // Centred in the row: a row 30 high and an item 20 high put it 5 below the row's top.
        item->setGeometry(QRect(QPoint(left, y + (rowHeight - s.height()) / 2), s));
      }
    row.clear();
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // A row never wraps while empty, so an item wider than the area still gets a row of its own.
    if (!row.isEmpty() && x + s.width() > area.right() + 1) {
      placeRow();
      x = area.x();
      y += rowHeight + vSpacing_;
      rowHeight = 0;
    }
    row.append({item, x});
    x += s.width() + hSpacing_;
    rowHeight = std::max(rowHeight, s.height());
  }
  placeRow();
  const QMargins m = contentsMargins();
  // Measured from Rect's top, so the top margin is included, plus the bottom margin.
  return y + rowHeight - Rect.y() + m.bottom();
}

}  // namespace vorl
