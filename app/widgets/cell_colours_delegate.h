#pragma once
// Drawing of the grids whose cells carry colours of their own (the status
// of a limit, a switched-off row, a result): a selected row keeps them.
// Cells of a selected row are filled with the selection colour except
//  - a cell with a background of its own (red, yellow), which keeps it and
//    gets a frame in the selection colour, so the row still reads as one;
//  - a cell with a text colour of its own, which keeps it, on the selection
//    colour or on a paler one, whichever it reads better on.
// The current cell of a grid that has the focus is framed in the text
// colour: the user sees which column Enter acts on.
#include <QStyledItemDelegate>

namespace vorl {

class TCellColoursDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// Width of the frames the delegate draws inside a cell.
inline constexpr int kCellFrameWidth = 2;

}  // namespace vorl
