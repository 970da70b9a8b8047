#pragma once
// A read-only data grid whose cells are acted on: a click on a data cell, or
// Enter on the selected cell, reports the cell's column, and the window does
// what that column stands for (toggle a tick, edit a value). Its titles sort
// only while the list has rows. The current cell is framed inside the
// selected row, and cells keep their own colours when selected.
#include "widgets/db_grid.h"

namespace vorl {

class TCellGrid : public TDbGrid {
  Q_OBJECT
public:
  explicit TCellGrid(QWidget* Parent = nullptr);
  void SetCellModel(TSqlTableModel* Model);
  // A click first leaves the clicked row as the only selected one.
  void SetClickSelectsOneRow(bool On) { clickSelectsOneRow_ = On; }
  // The column the current cell takes when the focus comes in by Tab or
  // Shift+Tab, or by TakeFocus: a column whose Enter edits, not one whose
  // Enter switches the row off. -1 (the default) keeps the column.
  void SetEntryColumn(int Column) { entryColumn_ = Column; }
  // The focus to the grid, its current cell on the entry column.
  void TakeFocus();

signals:
  void CellActivated(int Column);

protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

private:
  void GoToEntryColumn();

  bool clickSelectsOneRow_ = false;
  int entryColumn_ = -1;
};

}  // namespace vorl
