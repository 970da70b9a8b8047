#include "widgets/cell_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "shell/guard.h"

namespace vorl {

TCellGrid::TCellGrid(QWidget* Parent) : TDbGrid(Parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setStretchLastSection(false);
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
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    const int column = currentIndex().column();
    Guard([&] { emit CellActivated(column); });
    e->accept();
    return;
  }
  TDbGrid::keyPressEvent(e);
}

}  // namespace vorl
