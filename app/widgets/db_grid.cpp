#include "widgets/db_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "widgets/frozen_columns.h"
#include "widgets/grid_columns.h"
#include "widgets/grid_helpers.h"
#include "shell/guard.h"
#include "helpers.h"

namespace vorl {

TDbGrid::TDbGrid(QWidget* Parent) : QTableView(Parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAlternatingRowColors(false);  // the model shades odd records itself
  // Tab and Shift+Tab go to the window's next and previous control; the
  // arrow keys move inside the grid.
  setTabKeyNavigation(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  FitRowNumbers();
  ShowFocus(false);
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
  FitRowNumbers();
  connect(Model, &QAbstractItemModel::modelReset, this, [this] {
    ApplyColumns();
    FitRowNumbers();
  });
  connect(Model, &QAbstractItemModel::rowsInserted, this, [this] { FitRowNumbers(); });
  connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { FitRowNumbers(); });
  // The model's current row and the view's current cell move together.
  connect(Model, &TSqlTableModel::CurrentChanged, this, [this] {
    if (!syncing_) FollowModel();
  });
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            if (syncing_ || !now.isValid()) return;
            syncing_ = true;
            model_->SetCurrent(now.row());
            syncing_ = false;
            // A handler of the move put the model elsewhere (a refused
            // change goes back to its row): the view follows once the
            // click or key that moved it is done.
            if (model_->Current() != now.row())
              QMetaObject::invokeMethod(this, [this] { FollowModel(); }, Qt::QueuedConnection);
          });
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
    if (now.isValid()) lastColumn_ = now.column();
  });
  // A click below the last row, Esc, or any other clearing keeps the
  // current row selected: the user always sees which row is current.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (syncing_ || selectionModel()->hasSelection()) return;
    const int row = model_->Current();
    if (row < 0 || row >= model_->rowCount()) return;
    syncing_ = true;
    selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    syncing_ = false;
  });
  if (Model->Current() >= 0) FollowModel();
}

void TDbGrid::FollowModel() {
  if (!model_) return;
  syncing_ = true;
  const int row = model_->Current();
  // A reload forgets the view's current cell; the column stays where it was.
  const int col = currentIndex().isValid() ? currentIndex().column() : lastColumn_;
  if (row >= 0) {
    const QModelIndex at = model_->index(row, col);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(at);
  } else {
    selectionModel()->clearCurrentIndex();
    clearSelection();
  }
  syncing_ = false;
}

void TDbGrid::ClickTitlesOnlyWithRows() {
  const auto clickable = [this] { horizontalHeader()->setSectionsClickable(model_ && !model_->IsEmpty()); };
  if (model_) connect(model_, &QAbstractItemModel::modelReset, this, clickable);
  clickable();
}

void TDbGrid::changeEvent(QEvent* e) {
  QTableView::changeEvent(e);
  // A bold dialog font widens the row numbers and the columns too.
  if (e->type() == QEvent::FontChange) {
    FitRowNumbers();
    FitColumnsToContents();
  }
}

bool TDbGrid::viewportEvent(QEvent* e) {
  // Also when a scroll bar comes or goes.
  if (e->type() == QEvent::Resize && roomColumn_ >= 0) GiveRoomToColumn(*this, roomColumn_, roomNeed_);
  const bool done = QTableView::viewportEvent(e);
  // A grid grown narrower keeps its current cell whole beside the frozen
  // columns, its rows where they were.
  if (e->type() == QEvent::Resize && frozen_ && currentIndex().isValid()) {
    const int top = verticalScrollBar()->value();
    scrollTo(currentIndex());
    verticalScrollBar()->setValue(top);
  }
  return done;
}

void TDbGrid::focusInEvent(QFocusEvent* e) {
  QTableView::focusInEvent(e);
  ShowFocus(true);
}

void TDbGrid::focusOutEvent(QFocusEvent* e) {
  QTableView::focusOutEvent(e);
  ShowFocus(false);
}

void TDbGrid::ShowFocus(bool On) {
  const QPalette program = QApplication::palette();
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    const QColor highlight = program.color(group, QPalette::Highlight);
    const QColor base = program.color(group, QPalette::Base);
    // A third of the way from the base to the highlight.
    const QColor pale = QColor::fromRgbF(base.redF() + (highlight.redF() - base.redF()) / 3,
                                         base.greenF() + (highlight.greenF() - base.greenF()) / 3,
                                         base.blueF() + (highlight.blueF() - base.blueF()) / 3);
    p.setColor(group, QPalette::Highlight, On ? highlight : pale);
    p.setColor(group, QPalette::HighlightedText,
               On ? program.color(group, QPalette::HighlightedText) : program.color(group, QPalette::Text));
  }
  setPalette(p);
}

void TDbGrid::FitRowNumbers() {
  // Fixed so the columns do not shift while rows come and go; three digits
  // at least, more once the list is longer.
  const int rows = model_ ? model_->rowCount() : 0;
  const QString widest(std::max<qsizetype>(3, QString::number(rows).size()), u'9');
  verticalHeader()->setFixedWidth(verticalHeader()->fontMetrics().horizontalAdvance(widest) + 8);
}

void TDbGrid::ApplyColumns() {
  if (!model_) return;
  const auto& cols = model_->Columns();
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    setColumnHidden(c, !cols[c].Visible);
    if (cols[c].Width > 0) setColumnWidth(c, cols[c].Width);
  }
  FitColumnsToContents();
}

void TDbGrid::SetRoomColumn(int Column) {
  roomColumn_ = Column;
  FitColumnsToContents();
}

void TDbGrid::FitColumnsToContents() {
  if (!model_) return;
  const auto& cols = model_->Columns();
  for (int c = 0; c < static_cast<int>(cols.size()); ++c)
    if ((cols[c].Kind == TColumnKind::Amount || cols[c].Width == 0) && !isColumnHidden(c))
      setColumnWidth(c, std::max(cols[c].Width, ColumnNeed(*this, c)));
  if (roomColumn_ < 0 || roomColumn_ >= static_cast<int>(cols.size())) return;
  roomNeed_ = ColumnNeed(*this, roomColumn_);
  GiveRoomToColumn(*this, roomColumn_, roomNeed_);
}

int TDbGrid::WidthNeed() const {
  int need = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() +
             (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
  const int columns = model() ? model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c)
    if (!isColumnHidden(c)) need += c == roomColumn_ ? roomNeed_ : columnWidth(c);
  return need;
}

void TDbGrid::FreezeColumnsThrough(int Column) {
  if (frozen_) return;
  // Sideways by the pixel: a column comes out from under the frozen ones
  // exactly as far as it needs.
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  frozen_ = new TFrozenColumns(*this, Column);
}

void TDbGrid::scrollTo(const QModelIndex& Index, ScrollHint Hint) {
  const int before = horizontalScrollBar()->value();
  QTableView::scrollTo(Index, Hint);
  if (frozen_ && Index.isValid()) frozen_->KeepBeside(Index, before);
}

QModelIndex TDbGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
  // Home shows the start of the row, the other columns from their first;
  // End its end, also when the last column already is the current one.
  if (frozen_ && Action == MoveHome) horizontalScrollBar()->setValue(0);
  if (frozen_ && Action == MoveEnd) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
  return QTableView::moveCursor(Action, Modifiers);
}

void TDbGrid::scrollContentsBy(int Dx, int Dy) {
  QTableView::scrollContentsBy(Dx, Dy);
  if (frozen_ && Dx != 0) frozen_->Sync();
}

void TDbGrid::updateGeometries() {
  QTableView::updateGeometries();
  if (frozen_) frozen_->Sync();
}

bool TDbGrid::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) {
  if (!QTableView::edit(Index, Trigger, Event)) return false;
  // A frozen cell is edited where the grid shows it unscrolled.
  if (frozen_ && state() == EditingState && frozen_->Holds(Index.column())) {
    horizontalScrollBar()->setValue(0);
    frozen_->Sync();
  }
  return true;
}

void TDbGrid::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  QTableView::closeEditor(Editor, Hint);
  if (frozen_) frozen_->Sync();
}

bool TDbGrid::IsColumnReadOnly(int Column) const {
  if (!model_ || Column < 0 || Column >= model_->columnCount()) return true;
  return model_->Columns()[Column].ReadOnly;
}

QWidget* TDbGrid::OpenEditor() const {
  if (state() != QAbstractItemView::EditingState) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  if (focus && viewport()->isAncestorOf(focus)) return focus;
  // Without focus (a window not active) the editor is the viewport's shown child.
  for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) return w;
  return nullptr;
}

void TDbGrid::CommitEdit() {
  if (QWidget* editor = OpenEditor()) {
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void TDbGrid::CancelEdit() {
  if (QWidget* editor = OpenEditor()) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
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
