#pragma once
// The grid of the groups window's lists: a data grid whose rows can be
// dragged (formulas and mixes onto a group), that can accept such a drop
// (the groups grid), and that toggles a tick column when the user enters it
// (the catalogues).
#include <QByteArray>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <vector>

#include "widgets/db_grid.h"

class QMimeData;

namespace vorl {

// The drag format: the source grid's tag (1 formulas, 2 mixes) and the ids
// of its selected rows, in the grid's order.
inline constexpr const char* kRowsMimeType = "application/x-vorl-rows";

struct TDraggedRows {
  int SourceTag = 0;
  std::vector<std::int64_t> Ids;
};
QByteArray EncodeDraggedRows(const TDraggedRows& Rows);
// False when the data is not in the drag format.
bool DecodeDraggedRows(const QMimeData* Data, TDraggedRows& Rows);

class TListGrid : public TDbGrid {
  Q_OBJECT
public:
  explicit TListGrid(int Tag, QWidget* Parent = nullptr);
  int Tag() const { return tag_; }
  // The grid's list; its titles are clickable only while it has rows.
  void SetListModel(TSqlTableModel* Model);

  // The ids of the selected rows, in the grid's order.
  std::vector<std::int64_t> SelectedIds() const;

  // Drops of rows from grids with these tags are accepted; `Drop` gets the
  // rows and the model row under the pointer.
  void AcceptRowDrops(std::vector<int> SourceTags, std::function<void(const TDraggedRows&, int Row)> Drop);
  // The drop at viewport point `At`: false (nothing done) outside the data
  // cells or for rows of another kind.
  bool DropRows(const QMimeData* Data, QPoint At);

  // How the user ticks: by moving into the tick column (a click, or a key
  // that moves there), or only by a click on it.
  enum class TTickBy { Entering, Clicking };
  // A tick column (0) that toggles by `By` or Space, while `Allowed` says
  // so; after a click or an entering move the selection goes back to
  // column 1. Only the left button toggles.
  void SetTickToggle(std::function<bool()> Allowed, std::function<void()> Toggle, TTickBy By = TTickBy::Entering);

protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

private:
  bool Accepts(const QMimeData* Data) const;
  void StartDrag();
  void ToggleIfOnTick();
  // Puts the current cell of a tick grid on the name column of `Row`.
  void LeaveTick(int Row);

  int tag_;
  QPoint pressPos_;
  bool pressPending_ = false;
  std::vector<int> acceptTags_;
  std::function<void(const TDraggedRows&, int)> drop_;
  std::function<bool()> tickAllowed_;
  std::function<void()> toggle_;
  TTickBy tickBy_ = TTickBy::Entering;
};

}  // namespace vorl
