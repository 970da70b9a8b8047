#include "widgets/db_grid.h"

#include <QHeaderView>

#include "widgets/grid_helpers.h"
#include "shell/guard.h"
#include "helpers.h"

namespace vorl {

TDbGrid::TDbGrid(QWidget* Parent) : QTableView(Parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAlternatingRowColors(false);  // the model shades odd records itself
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setFixedWidth(14);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(true);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          Guarded([this](int c) { OnTitleClick(c); }));
}

void TDbGrid::SetDataModel(TSqlTableModel* Model) {
  model_ = Model;
  setModel(Model);
  if (!Model) return;
  ApplyColumns();
  connect(Model, &QAbstractItemModel::modelReset, this, [this] { ApplyColumns(); });
  // The model's current row and the view's current cell move together.
  connect(Model, &TSqlTableModel::CurrentChanged, this, [this](int row) {
    if (syncing_) return;
    syncing_ = true;
    const int col = std::max(0, currentIndex().column());
    if (row >= 0)
      selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::NoUpdate);
    else
      selectionModel()->clearCurrentIndex();
    if (row >= 0) scrollTo(model_->index(row, col));
    syncing_ = false;
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            if (syncing_ || !now.isValid()) return;
            syncing_ = true;
            model_->SetCurrent(now.row());
            syncing_ = false;
          });
  if (Model->Current() >= 0)
    selectionModel()->setCurrentIndex(Model->index(Model->Current(), 0), QItemSelectionModel::NoUpdate);
}

void TDbGrid::ApplyColumns() {
  if (!model_) return;
  const auto& cols = model_->Columns();
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    setColumnHidden(c, !cols[c].Visible);
    if (cols[c].Width > 0) setColumnWidth(c, cols[c].Width);
  }
}

bool TDbGrid::IsColumnReadOnly(int Column) const {
  if (!model_ || Column < 0 || Column >= model_->columnCount()) return true;
  return model_->Columns()[Column].ReadOnly;
}

void TDbGrid::OnTitleClick(int Column) {
  emit TitleClick(Column);
  if (sortLines_.empty()) return;
  std::int32_t order = sortOrder_;
  ToggleSortOrder(Column, order);
  if (order < 0 || order >= static_cast<std::int32_t>(sortLines_.size())) return;
  ApplySortOrder(order);
}

void TDbGrid::ApplySortOrder(std::int32_t Order) {
  if (!model_ || Order < 0 || Order >= static_cast<std::int32_t>(sortLines_.size())) return;
  sortOrder_ = Order;
  const auto key = model_->CurrentKey();
  model_->DisableControls();
  model_->SetSortLine(sortLines_[Order]);
  model_->SetSortColumn(Order / 2);
  ReAbrir(*model_, key.value_or(0));
}

}  // namespace vorl
