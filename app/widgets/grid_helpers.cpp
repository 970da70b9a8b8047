/*
 * Grid behaviour shared over QTableView and TSqlTableModel. It builds tab-separated clipboard text
 * from wholly selected rows, with the columns in shown order, and can copy with some columns
 * hidden and then put back. It also selects all while keeping the current cell, reopens or
 * refreshes a model at the user's place, runs the find search on Nombre, and moves with Enter
 * through an event filter. Clipboard text is assembled from VisibleColumns, FieldText and
 * WhollySelectedRows.
 */
#include "widgets/grid_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "widgets/db_grid.h"
#include "widgets/find_dialog.h"
#include "widgets/sql_table_model.h"

namespace vorl {

namespace {

// Column titles and cell texts in the order the user sees the columns.
std::vector<int> VisibleColumns(const QTableView& Grid) {
  std::vector<int> cols;
  const QHeaderView* h = Grid.horizontalHeader();
  const int n = Grid.model()->columnCount();
  // Walks visual positions and maps each to its logical column, so moved columns come out in
  // display order; -1 from logicalIndex and hidden columns are skipped.
  for (int v = 0; v < n; ++v) {
    const int c = h->logicalIndex(v);
    if (c >= 0 && !Grid.isColumnHidden(c)) cols.push_back(c);
  }
  return cols;
}

QString FieldText(const QAbstractItemModel& m, int row, int col) {
  const QModelIndex i = m.index(row, col);
  // FieldTextRole comes first; DisplayRole is used only when the model returns an invalid variant
  // for it.
  QVariant v = m.data(i, TSqlTableModel::FieldTextRole);
  if (!v.isValid()) v = m.data(i, Qt::DisplayRole);
  return v.toString();
}

// Which rows are wholly selected (every selectable cell), as
// QItemSelectionModel::isRowSelected says, in one pass over the selection's
// ranges: asking row by row walks every range for each row, which grows as
// rows times ranges on a large selection picked row by row.
std::vector<bool> WhollySelectedRows(const QItemSelectionModel& Sel, const QAbstractItemModel& M) {
  const int rows = M.rowCount(), cols = M.columnCount();
  // A row's vector stays empty until some range touches it, so rows outside the selection allocate
  // no columns.
  std::vector<std::vector<bool>> covered(std::size_t(std::max(rows, 0)));  // empty: no cell
  for (const QItemSelectionRange& range : Sel.selection()) {
    // Ranges of another model or of child indexes are ignored.
    if (range.model() != &M || range.parent().isValid()) continue;
    const auto left = std::size_t(std::max(range.left(), 0));
    // Right and bottom are clamped to the model and made one past the end: a range over columns 2
    // to 9 on a 5-column model fills columns 2, 3 and 4.
    const auto right = std::size_t(std::min(range.right(), cols - 1) + 1);  // past the last
    const auto bottom = std::size_t(std::min(range.bottom(), rows - 1) + 1);
    for (auto r = std::size_t(std::max(range.top(), 0)); r < bottom; ++r) {
      std::vector<bool>& cells = covered[r];
      if (cells.empty()) cells.assign(std::size_t(cols), false);
      for (std::size_t c = left; c < right; ++c) cells[c] = true;
    }
  }
  std::vector<bool> whole(covered.size(), false);
  for (std::size_t r = 0; r < covered.size(); ++r) {
    if (covered[r].empty()) continue;
    bool all = true;
    for (std::size_t c = 0; c < covered[r].size() && all; ++c)
      all = covered[r][c] || !(M.flags(M.index(int(r), int(c))) & Qt::ItemIsSelectable);
    whole[r] = all;
  }
  return whole;
}


}  // namespace

QString GridClipboardText(const QTableView& Grid) {
  const QAbstractItemModel* m = Grid.model();
  if (!m) return {};
  const auto cols = VisibleColumns(Grid);
  QString text;
  // The header line is always written, so with no selection the text is just the titles and CR LF.
  for (int c : cols) text += m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() + '\t';
  text += "\r\n";
  const QItemSelectionModel* sel = Grid.selectionModel();
  if (!sel) return text;
  const std::vector<bool> selected = WhollySelectedRows(*sel, *m);
  for (int r = 0; r < m->rowCount(); ++r) {
    // selected has one entry per row of the same model, indexed by r.
    if (!selected[std::size_t(r)]) continue;
    for (int c : cols) text += FieldText(*m, r, c) + '\t';
    text += "\r\n";
  }
  return text;
}

void CopyGridToClip(QTableView* Grid) {
  if (!Grid || !Grid->model()) return;
  // TControlsOff gets the model cast to TSqlTableModel, which is nullptr for any other model.
  TControlsOff off(qobject_cast<TSqlTableModel*>(Grid->model()));
  QGuiApplication::clipboard()->setText(GridClipboardText(*Grid));
}

void CopyGridToClipWithout(QTableView* Grid, std::initializer_list<int> Columns) {
  if (!Grid) return;
  // TRestore's destructor runs on every exit, throws included, putting each column back to its
  // recorded hidden state and updates back as they were.
  struct TRestore {
    QTableView& grid;
    bool updates;
    std::vector<std::pair<int, bool>> hidden;
    ~TRestore() {
      for (const auto& [column, was] : hidden) grid.setColumnHidden(column, was);
      grid.setUpdatesEnabled(updates);
    }
  } restore{*Grid, Grid->updatesEnabled(), {}};
  // Updates go off before the first column is hidden, so the grid is not redrawn with columns
  // missing.
  Grid->setUpdatesEnabled(false);
  for (int c : Columns) {
    restore.hidden.emplace_back(c, Grid->isColumnHidden(c));
    Grid->setColumnHidden(c, true);
  }
  CopyGridToClip(Grid);
}

void SelectAllGrid(QTableView* Grid) {
  if (!Grid || !Grid->model() || !Grid->selectionModel()) return;
  const QModelIndex current = Grid->currentIndex();
  Grid->selectAll();
  // The earlier current cell is put back with NoUpdate, so the new selection is left untouched.
  if (current.isValid()) Grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void ReAbrir(TSqlTableModel& Q, std::int64_t Item) {
  // TEnableOnce re-enables the controls at scope exit only if they were disabled on entry, also
  // when Open or LocateKey throws.
  struct TEnableOnce {
    TSqlTableModel& q;
    bool wasDisabled;
    ~TEnableOnce() {
      if (wasDisabled) q.EnableControls();
    }
  } enable{Q, Q.ControlsDisabled()};
  Q.Open();
  Q.LocateKey(Item);
}

void Refrescar(TSqlTableModel& Q, std::int64_t Item) {
  // The model goes to TControlsOff only when its controls are not already disabled.
  TControlsOff off(Q.ControlsDisabled() ? nullptr : &Q);
  // Item 0 becomes the current key; with no current row it becomes -2. For example, a current key
  // of 17 refreshes and then locates 17.
  if (Item == 0) Item = Q.CurrentKey().value_or(-2);
  if (Item == -1) {
    Q.Close();
    Q.Open();
  } else {
    Q.Refresh();
    // Only positive keys are located, so -2 and other negatives refresh in place.
    if (Item > 0) Q.LocateKey(Item);
  }
}

int NextName(const TSqlTableModel& Table, const QString& Text, bool MatchCase, bool WholeWord) {
  // FindText takes the opposite flags, and the search begins one row past the current one.
  return Table.FindText(QStringLiteral("Nombre"), Text, !MatchCase, !WholeWord, Table.Current() + 1);
}

void ShowFindDialog(TSqlTableModel* Table, QWidget* Near) {
  TFindDialog& fd = TFindDialog::Shared();
  // findtab is set before ShowNear, so the dialog searches this table.
  fd.findtab = Table;
  fd.ShowNear(Near);
}

bool GridEnterKeyPress(QTableView* Grid, const QKeyEvent& Key) {
  // Other keys return false, so the event goes on to the grid.
  if (Key.key() != Qt::Key_Return && Key.key() != Qt::Key_Enter) return false;
  if (!Grid || !Grid->model()) return true;
  QAbstractItemModel* m = Grid->model();
  auto* dbGrid = qobject_cast<TDbGrid*>(Grid);
  // A TDbGrid answers per column; any other view uses the editable flag at the current row, or row
  // 0 when there is none.
  auto readOnly = [&](int col) {
    if (dbGrid) return dbGrid->IsColumnReadOnly(col);
    return !(m->flags(m->index(std::max(0, Grid->currentIndex().row()), col)) & Qt::ItemIsEditable);
  };
  // Visible columns in the order shown.
  std::vector<int> cols;
  for (int v = 0; v < m->columnCount(); ++v) {
    const int c = Grid->horizontalHeader()->logicalIndex(v);
    if (!Grid->isColumnHidden(c)) cols.push_back(c);
  }
  if (cols.empty()) return true;
  QModelIndex cur = Grid->currentIndex();
  int row = cur.isValid() ? cur.row() : 0;
  int pos = 0;
  for (int i = 0; i < static_cast<int>(cols.size()); ++i)
    if (cur.isValid() && cols[i] == cur.column()) pos = i;
  const int last = static_cast<int>(cols.size()) - 1;

  // Shift moves one column left; it neither skips read-only columns nor changes row.
  if (Key.modifiers() & Qt::ShiftModifier) {
    if (pos > 0) --pos;
  } else {
    // From the last column, Enter moves down a row (staying on the last row) and back to the first
    // visible column.
    if (pos == last) {
      if (row + 1 < m->rowCount()) ++row;
      pos = 0;
    } else {
      ++pos;
    }
    // On past read-only columns, stopping at the last one.
    while (pos < last && readOnly(cols[pos])) ++pos;
  }
  // This fails only when the model has no rows.
  if (row < m->rowCount())
    Grid->selectionModel()->setCurrentIndex(m->index(row, cols[pos]), QItemSelectionModel::NoUpdate);
  return true;
}

namespace {
class TEnterKeyFilter : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    // o is the grid the filter was installed on; a non-table gives nullptr, and Enter is then
    // consumed without moving.
    return GridEnterKeyPress(qobject_cast<QTableView*>(o), static_cast<const QKeyEvent&>(*e));
  }
};
}  // namespace

void InstallGridEnterKey(QTableView* Grid) {
  // The filter is parented to the grid, so it is deleted along with it.
  if (Grid) Grid->installEventFilter(new TEnterKeyFilter(Grid));
}

}  // namespace vorl
