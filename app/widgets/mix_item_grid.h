#pragma once
// The item grid of the mix window: the mix's ingredients with their use
// tick, quantity, share, price and cost. A click on a cell first leaves the
// clicked row as the only selected one and then reports the column, so the
// window can toggle the tick or edit the quantity or the price; Enter on the
// selected cell acts as that click. Titles sort only while there are rows.
#include "widgets/db_grid.h"

namespace vorl {

class TMixItemGrid : public TDbGrid {
  Q_OBJECT
public:
  explicit TMixItemGrid(QWidget* Parent = nullptr);
  void SetItemModel(TSqlTableModel* Model);

signals:
  void CellActivated(int Column);

protected:
  void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace vorl
