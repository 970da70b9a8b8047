/*
 * A list grid built on TDbGrid that adds row drag and drop, a tick toggle in column 0 and a
 * held-back press. Dragged rows travel under kRowsMimeType as a QDataStream holding a format mark,
 * the source tag, a count and the row keys. A grid accepts them only with a drop handler set and
 * the tag among its accepted tags. Drags start only from grids tagged 1 or 2. After a toggle, the
 * current cell moves to column 1 of the same row.
 */
#include "widgets/list_grid.h"

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

#include "shell/guard.h"
#include "shell/window_icons.h"

namespace vorl {

namespace {
constexpr quint32 kFormatMark = 0x564f524c;  // "VORL"
}

QByteArray EncodeDraggedRows(const TDraggedRows& Rows) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // The order is mark, tag as qint32, count as quint32, then each key as qint64; DecodeDraggedRows
  // reads them back in the same order.
  out << kFormatMark << qint32(Rows.SourceTag) << quint32(Rows.Ids.size());
  for (std::int64_t id : Rows.Ids) out << qint64(id);
  return bytes;
}

bool DecodeDraggedRows(const QMimeData* Data, TDraggedRows& Rows) {
  if (!Data || !Data->hasFormat(kRowsMimeType)) return false;
  QDataStream in(Data->data(kRowsMimeType));
  quint32 mark = 0, count = 0;
  qint32 tag = 0;
  in >> mark >> tag >> count;
  // A stream error, a different mark or a count above one million is refused before any key is
  // read.
  if (in.status() != QDataStream::Ok || mark != kFormatMark || count > 1'000'000) return false;
  TDraggedRows rows;
  rows.SourceTag = tag;
  for (quint32 i = 0; i < count; ++i) {
    qint64 id = 0;
    in >> id;
    if (in.status() != QDataStream::Ok) return false;
    rows.Ids.push_back(id);
  }
  // Rows is assigned only after every key was read, so a failed decode leaves the caller's Rows as
  // they were.
  Rows = std::move(rows);
  return true;
}

TListGrid::TListGrid(int Tag, QWidget* Parent) : TDbGrid(Parent), tag_(Tag) {}

void TListGrid::SetListModel(TSqlTableModel* Model) {
  SetDataModel(Model);
  ClickTitlesOnlyWithRows();
}

std::vector<std::int64_t> TListGrid::SelectedIds() const {
  std::vector<std::int64_t> ids;
  if (!DataModel() || !selectionModel()) return ids;
  // Keys come in row order; selected rows without a key are skipped.
  for (int r = 0; r < DataModel()->RecordCount(); ++r)
    if (selectionModel()->isRowSelected(r, {}))
      if (auto key = DataModel()->KeyAt(r)) ids.push_back(*key);
  return ids;
}

void TListGrid::AcceptRowDrops(std::vector<int> SourceTags,
                               std::function<void(const TDraggedRows&, int Row)> Drop) {
  acceptTags_ = std::move(SourceTags);
  drop_ = std::move(Drop);
  setAcceptDrops(true);
  // Both the view and its viewport take drops.
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
}

bool TListGrid::Accepts(const QMimeData* Data) const {
  TDraggedRows rows;
  if (!drop_ || !DecodeDraggedRows(Data, rows)) return false;
  return std::find(acceptTags_.begin(), acceptTags_.end(), rows.SourceTag) != acceptTags_.end();
}

bool TListGrid::DropRows(const QMimeData* Data, QPoint At) {
  TDraggedRows rows;
  // A drop outside any cell is refused and the handler is not called.
  if (!Accepts(Data) || !DecodeDraggedRows(Data, rows)) return false;
  const QModelIndex cell = indexAt(At);
  if (!cell.isValid()) return false;
  drop_(rows, cell.row());
  return true;
}

void TListGrid::SetTickToggle(std::function<bool()> Allowed, std::function<void()> Toggle, TTickBy By) {
  tickAllowed_ = std::move(Allowed);
  toggle_ = std::move(Toggle);
  tickBy_ = By;
}

void TListGrid::ToggleIfOnTick() {
  // This acts only when the current column is 0 and Allowed returns true; the row is read before
  // the toggle runs.
  if (!toggle_ || currentIndex().column() != 0 || !tickAllowed_ || !tickAllowed_()) return;
  const int row = currentIndex().row();
  Guard([&] { toggle_(); });
  LeaveTick(row);
}

void TListGrid::LeaveTick(int Row) {
  // Nothing happens without a toggle or for a row outside the model; the current cell moves to
  // column 1 without changing the selection.
  if (toggle_ && DataModel() && Row >= 0 && Row < DataModel()->rowCount())
    selectionModel()->setCurrentIndex(DataModel()->index(Row, 1), QItemSelectionModel::NoUpdate);
}

void TListGrid::mousePressEvent(QMouseEvent* e) {
  pressPos_ = e->position().toPoint();
  const QModelIndex at = indexAt(pressPos_);
  // A press on a row of the selection keeps the selection for a drag; the
  // click itself happens on release.
  if ((tag_ == 1 || tag_ == 2) && e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier &&
      at.isValid() && selectionModel()->isRowSelected(at.row(), {}) && SelectedIds().size() > 1) {
    pressPending_ = true;
    e->accept();
    return;
  }
  pressPending_ = false;
  TDbGrid::mousePressEvent(e);
  // Only the left button ticks; another button just moves to the row.
  if (e->button() == Qt::LeftButton) ToggleIfOnTick();
  else if (currentIndex().column() == 0) LeaveTick(currentIndex().row());
}

void TListGrid::mouseMoveEvent(QMouseEvent* e) {
  // For example, with a drag distance of 10, a press at (5,5) and a move to (12,9) give a
  // Manhattan length of 11, so the drag starts.
  if ((tag_ == 1 || tag_ == 2) && (e->buttons() & Qt::LeftButton) &&
      (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    pressPending_ = false;
    StartDrag();
    return;
  }
  // While a press is held back, the base view sees no moves.
  if (pressPending_) return;
  TDbGrid::mouseMoveEvent(e);
}

void TListGrid::mouseReleaseEvent(QMouseEvent* e) {
  if (pressPending_) {
    pressPending_ = false;
    // If no drag started, the held press is replayed at the release point with the release's
    // button, so the click selects the way a plain click does.
    QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->globalPosition(), e->button(), e->button(),
                      e->modifiers());
    TDbGrid::mousePressEvent(&press);
  }
  TDbGrid::mouseReleaseEvent(e);
}

void TListGrid::keyPressEvent(QKeyEvent* e) {
  // Space is consumed whenever a toggle is set, even when Allowed refuses it.
  if (toggle_ && e->key() == Qt::Key_Space) {
    if (tickAllowed_ && tickAllowed_()) Guard([&] { toggle_(); });
    e->accept();
    return;
  }
  TDbGrid::keyPressEvent(e);
  // With TTickBy::Entering, a key that lands the current cell on column 0 toggles it.
  if (tickBy_ == TTickBy::Entering) ToggleIfOnTick();
}

void TListGrid::StartDrag() {
  TDraggedRows rows{tag_, SelectedIds()};
  if (rows.Ids.empty()) return;
  auto* data = new QMimeData;
  data->setData(kRowsMimeType, EncodeDraggedRows(rows));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // Grids tagged 1 show the formula icon; any other tag shows the mix icon.
  drag->setPixmap(WindowIconOf(tag_ == 1 ? TWindowIcon::Formula : TWindowIcon::Mix).pixmap(32, 32));
  drag->exec(Qt::MoveAction);
}

void TListGrid::dragEnterEvent(QDragEnterEvent* e) {
  if (Accepts(e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}

void TListGrid::dragMoveEvent(QDragMoveEvent* e) {
  // A move is accepted only over a cell, matching DropRows, which refuses empty area.
  if (Accepts(e->mimeData()) && indexAt(e->position().toPoint()).isValid()) e->acceptProposedAction();
  else e->ignore();
}

void TListGrid::dropEvent(QDropEvent* e) {
  bool done = false;
  Guard([&] { done = DropRows(e->mimeData(), e->position().toPoint()); });
  // The drop is accepted only when DropRows handed the rows to the drop handler.
  if (done) e->acceptProposedAction();
  else e->ignore();
}

}  // namespace vorl
