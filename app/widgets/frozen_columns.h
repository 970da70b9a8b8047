#pragma once
// The first columns of a grid (a tick and the names) kept in view while the
// others scroll sideways, as a spreadsheet freezes panes: a second table
// view over the grid's model and selection, laid over the grid's left edge,
// showing only those columns and following the grid's rows. It shows only
// while the grid is scrolled sideways. It never takes the focus; clicks,
// wheel turns, pop-up menus and drops on it reach the grid at the cell
// under the pointer, so both parts behave as one grid.
#include <QTableView>

class QDropEvent;

namespace vorl {

class TDbGrid;

class TFrozenColumns : public QTableView {
public:
  // Columns 0 to Last of Grid stay in view.
  TFrozenColumns(TDbGrid& Grid, int Last);

  bool Holds(int Column) const { return Column >= 0 && Column <= last_; }
  // The width the frozen columns cover at the grid's left. On a grid too
  // narrow to show its widest other column whole beside them, the names
  // are cut short (ending in "…"), down to the width of their title;
  // narrower still, 0: they scroll with the rest.
  int Width() const;
  // Follows the grid's model, columns, rows, titles and sideways scroll.
  void Sync();
  // After the grid scrolled to show Index: a frozen cell leaves the
  // sideways scroll as it was (Before); any other comes out from under the
  // frozen columns.
  void KeepBeside(const QModelIndex& Index, int Before);

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

private:
  // The frozen columns' width in the grid.
  int FullWidth() const;
  // A point of this view's viewport in the grid's viewport: over a frozen
  // cell, where the grid has that cell scrolled away.
  QPointF ToGrid(QPointF At) const;
  bool Forward(QEvent* e);
  // A drag event handed to the grid; its answer comes back to e.
  bool Answer(QDropEvent* e, QDropEvent& To);

  TDbGrid& grid_;
  int last_;
};

}  // namespace vorl
