#pragma once
// A read-only data grid whose cells are acted on: a click on a data cell, or
// Enter on the selected cell, reports the cell's column, and the window does
// what that column stands for (toggle a tick, edit a value). Its titles sort
// only while the list has rows.
#include "widgets/db_grid.h"

namespace vorl {

class TCellGrid : public TDbGrid {
  Q_OBJECT
public:
  explicit TCellGrid(QWidget* Parent = nullptr);
  void SetCellModel(TSqlTableModel* Model);
  // A click first leaves the clicked row as the only selected one.
  void SetClickSelectsOneRow(bool On) { clickSelectsOneRow_ = On; }

signals:
  void CellActivated(int Column);

protected:
  void keyPressEvent(QKeyEvent* e) override;

private:
  bool clickSelectsOneRow_ = false;
};

}  // namespace vorl
