/*
 * Builds a TDbGrid that never edits in place. Clicks and Enter become CellActivated with the
 * column, and the connected window decides the effect. An entry column, when set, is where the
 * current cell goes on Tab focus or TakeFocus, keeping the row and its selection.
 */
#include "widgets/cell_grid.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "shell/guard.h"
#include "widgets/cell_colours_delegate.h"

namespace vorl {

TCellGrid::TCellGrid(QWidget* Parent) : TDbGrid(Parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setStretchLastSection(false);
  setItemDelegate(new TCellColoursDelegate(this));
  // Pressed comes before clicked, so the row is already the only selection when CellActivated
  // fires.
  connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex& i) {
    if (clickSelectsOneRow_ && i.isValid())
      selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  connect(this, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& i) {
            if (i.isValid()) emit CellActivated(i.column());
          }));
}

void TCellGrid::SetCellModel(TSqlTableModel* Model) {
  SetDataModel(Model);
  ClickTitlesOnlyWithRows();
}

void TCellGrid::keyPressEvent(QKeyEvent* e) {
  // Enter with no current cell falls through to the base grid.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    const int column = currentIndex().column();
    Guard([&] { emit CellActivated(column); });
    e->accept();
    return;
  }
  TDbGrid::keyPressEvent(e);
}

void TCellGrid::focusInEvent(QFocusEvent* e) {
  // Only Tab and Shift+Tab move the column; a mouse click keeps the clicked cell.
  if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) GoToEntryColumn();
  TDbGrid::focusInEvent(e);
}

void TCellGrid::TakeFocus() {
  // The column moves before setFocus, whose OtherFocusReason does not move it again in
  // focusInEvent.
  GoToEntryColumn();
  setFocus(Qt::OtherFocusReason);
}

void TCellGrid::GoToEntryColumn() {
  const QModelIndex at = currentIndex();
  // Nothing happens when no column is set, there is no current cell, or the entry column is
  // hidden.
  if (entryColumn_ < 0 || !at.isValid() || isColumnHidden(entryColumn_)) return;
  // The row and its selection stay.
  selectionModel()->setCurrentIndex(model()->index(at.row(), entryColumn_), QItemSelectionModel::NoUpdate);
}

}  // namespace vorl
