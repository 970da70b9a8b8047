/*
 * Makes the mix's item grid report the column the user acts on. A valid click first narrows the
 * selection to the clicked row and then emits CellActivated. Enter on a valid current cell emits
 * the same signal with that cell's column. Every emission runs inside a guard.
 */
#include "widgets/mix_item_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "shell/guard.h"

namespace vorl {

TMixItemGrid::TMixItemGrid(QWidget* Parent) : TDbGrid(Parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setStretchLastSection(false);
  // Leaves room in the row header for row numbers of up to three digits, plus a margin.
  verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance("999") + 8);
  connect(this, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& i) {
            if (!i.isValid()) return;
            selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            emit CellActivated(i.column());
          }));
}

void TMixItemGrid::SetItemModel(TSqlTableModel* Model) {
  // Clickability is checked again at each reset, because only then does the model know whether it
  // holds rows.
  SetDataModel(Model);
  // A title click on an empty list does nothing: no order, no bold title.
  connect(Model, &QAbstractItemModel::modelReset, this,
          [this, Model] { horizontalHeader()->setSectionsClickable(!Model->IsEmpty()); });
}

void TMixItemGrid::keyPressEvent(QKeyEvent* e) {
  // Enter is accepted here, so it never reaches TDbGrid; every other key goes on to it.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    const int column = currentIndex().column();
    Guard([&] { emit CellActivated(column); });
    e->accept();
    return;
  }
  TDbGrid::keyPressEvent(e);
}

}  // namespace vorl
