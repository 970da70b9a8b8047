#pragma once
// The data grid of every window: a table view over a TSqlTableModel with
// multi-row selection, the model's current row kept in step with the
// view's, and title clicks that sort by the window's table of ORDER BY
// lines (even codes ascending, odd descending).
#include <QTableView>
#include <cstdint>
#include <vector>

#include "widgets/sql_table_model.h"

namespace vorl {

class TFrozenColumns;

class TDbGrid : public QTableView {
  Q_OBJECT
public:
  explicit TDbGrid(QWidget* Parent = nullptr);

  void SetDataModel(TSqlTableModel* Model);
  TSqlTableModel* DataModel() const { return model_; }

  // Sorting by title clicks: `Lines[code]` is the ORDER BY line for sort
  // code `code` (2 x column, + 1 for descending). Without a table, title
  // clicks only emit TitleClick.
  void SetSortLines(std::vector<QString> Lines) { sortLines_ = std::move(Lines); }
  std::int32_t SortOrder() const { return sortOrder_; }
  // Applies a sort code: new ORDER BY line, bold title, reopen on the same key.
  void ApplySortOrder(std::int32_t Order);

  bool IsColumnReadOnly(int Column) const;

  // The column of the names: it takes the width the other columns leave,
  // never less than its longest name needs (the grid scrolls sideways then).
  void SetRoomColumn(int Column);
  // The width that shows every column whole: the names at their longest,
  // the row numbers, the frame and a vertical scroll bar.
  int WidthNeed() const;

  // The columns up to Column (a tick and the names) stay in view at the
  // left while the others scroll sideways, as a spreadsheet freezes panes.
  void FreezeColumnsThrough(int Column);
  // The view over the frozen columns; nullptr when none are frozen.
  const TFrozenColumns* Frozen() const { return frozen_; }

  // The in-place editor, when one is open: its text written into the model
  // and the editor closed, or closed without writing.
  void CommitEdit();
  void CancelEdit();

  // Also beside the frozen columns, never under them.
  void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
  using QTableView::edit;

signals:
  void TitleClick(int Column);

protected:
  // Titles are clickable only while the list has rows: a click on an empty
  // list does nothing (no order, no bold title).
  void ClickTitlesOnlyWithRows();
  void changeEvent(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void updateGeometries() override;
  bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
  void closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) override;

private:
  // Hands the grid what happens on the frozen columns.
  friend class TFrozenColumns;

  void ApplyColumns();
  // Amount columns as wide as their widest amount, at least their given
  // width, and columns without a width as wide as their title and texts;
  // then the room column.
  void FitColumnsToContents();
  // The row-number column as wide as the largest row number.
  void FitRowNumbers();
  void OnTitleClick(int Column);
  // The view's current cell and its selection to the model's current row:
  // a row the program moves to (a find, a refresh after an edit, a paste or
  // a calculation, a locate) becomes the selected row, so the user always
  // sees which row is current; the user's own moves keep their selection
  // rules.
  void FollowModel();
  QWidget* OpenEditor() const;
  // The selected rows in the full highlight while the grid has the focus,
  // in a paler one otherwise: a keyboard user sees which grid the keys reach.
  void ShowFocus(bool On);

  TSqlTableModel* model_ = nullptr;
  std::vector<QString> sortLines_;
  std::int32_t sortOrder_ = 0;
  bool syncing_ = false;
  int lastColumn_ = 0;
  int roomColumn_ = -1;
  int roomNeed_ = 0;
  TFrozenColumns* frozen_ = nullptr;
};

}  // namespace vorl
