#include "widgets/frozen_columns.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

#include "widgets/db_grid.h"

namespace vorl {

namespace {

// Each cell drawn by the grid's own delegate for it, the current cell
// framed as the grid frames it while the grid has the focus.
class TGridDrawing : public QStyledItemDelegate {
public:
  TGridDrawing(const QTableView& Grid, QObject* Parent) : QStyledItemDelegate(Parent), grid_(Grid) {}

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem opt(Option);
    if (grid_.hasFocus() && Index == grid_.currentIndex()) opt.state |= QStyle::State_HasFocus;
    grid_.itemDelegateForIndex(Index)->paint(Painter, opt, Index);
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return grid_.itemDelegateForIndex(Index)->sizeHint(Option, Index);
  }

private:
  const QTableView& grid_;
};

}  // namespace

TFrozenColumns::TFrozenColumns(TDbGrid& Grid, int Last) : QTableView(&Grid), grid_(Grid), last_(Last) {
  setObjectName("frozen");
  setFocusPolicy(Qt::NoFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalHeader()->hide();
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  setItemDelegate(new TGridDrawing(Grid, this));
  viewport()->installEventFilter(this);

  // The grid decides which rows are in view: this view never scrolls to
  // the current row itself (as it would when shown again).
  setAutoScroll(false);
  connect(Grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
  // A click on a frozen title sorts as a click on the grid's own.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, Grid.horizontalHeader(), &QHeaderView::sectionClicked);
  hide();
  raise();
  Sync();
}

int TFrozenColumns::FullWidth() const {
  const QAbstractItemModel* model = grid_.model();
  int width = 0;
  for (int c = 0; model && c < model->columnCount(); ++c)
    if (Holds(c) && !grid_.isColumnHidden(c)) width += grid_.columnWidth(c);
  return width;
}

int TFrozenColumns::Width() const {
  const QAbstractItemModel* model = grid_.model();
  int widest = 0, last = -1;
  for (int c = 0; model && c < model->columnCount(); ++c) {
    if (grid_.isColumnHidden(c)) continue;
    if (Holds(c)) last = c;
    else widest = std::max(widest, grid_.columnWidth(c));
  }
  if (widest == 0 || last < 0) return 0;
  const int full = FullWidth();
  // The names are cut short down to the width of their title.
  const int cut = std::max(0, grid_.columnWidth(last) - grid_.horizontalHeader()->sectionSizeHint(last));
  const int room = grid_.viewport()->width() - widest;
  return room >= full - cut ? std::min(full, room) : 0;
}

void TFrozenColumns::Sync() {
  QAbstractItemModel* model = grid_.model();
  if (QTableView::model() != model) setModel(model);
  if (model && grid_.selectionModel() && selectionModel() != grid_.selectionModel())
    setSelectionModel(grid_.selectionModel());
  // The frozen columns as wide as the grid's, the last one cut short
  // when the frozen part is.
  const int width = Width();
  const int columns = model ? model->columnCount() : 0;
  int last = -1;
  for (int c = 0; c < columns; ++c) {
    const bool hidden = !Holds(c) || grid_.isColumnHidden(c);
    if (isColumnHidden(c) != hidden) setColumnHidden(c, hidden);
    if (!hidden) last = c;
  }
  for (int c = 0; c <= last; ++c) {
    const int w = grid_.columnWidth(c) - (c == last && width > 0 ? FullWidth() - width : 0);
    if (!isColumnHidden(c) && columnWidth(c) != w) setColumnWidth(c, w);
  }

  // Titles, rows and selection as the grid has them.
  const QHeaderView* titles = grid_.horizontalHeader();
  horizontalHeader()->setHidden(titles->isHidden());
  horizontalHeader()->setSectionsClickable(titles->sectionsClickable());
  // Rows as high as the grid's: all of them at once, then one by one those
  // the user made higher or lower, also after the rows are read again.
  verticalHeader()->setDefaultSectionSize(grid_.verticalHeader()->defaultSectionSize());
  if (verticalHeader()->length() != grid_.verticalHeader()->length())
    for (int r = 0; model && r < model->rowCount(); ++r)
      if (rowHeight(r) != grid_.rowHeight(r)) setRowHeight(r, grid_.rowHeight(r));
  setShowGrid(grid_.showGrid());
  setGridStyle(grid_.gridStyle());
  setAlternatingRowColors(grid_.alternatingRowColors());
  setSelectionBehavior(grid_.selectionBehavior());
  setSelectionMode(grid_.selectionMode());
  setVerticalScrollMode(grid_.verticalScrollMode());
  viewport()->setAcceptDrops(grid_.viewport()->acceptDrops());

  const QWidget* port = grid_.viewport();
  const int top = titles->isHidden() ? port->y() : titles->y();
  setGeometry(port->x(), top, width, port->y() + port->height() - top);
  // A name edited in place is edited in the grid itself, scrolled to it.
  const bool editingHere = grid_.state() == EditingState && Holds(grid_.currentIndex().column());
  setVisible(width > 0 && titles->offset() > 0 && !editingHere);
}

void TFrozenColumns::KeepBeside(const QModelIndex& Index, int Before) {
  const int frozen = Width();
  if (frozen == 0) return;
  QScrollBar* bar = grid_.horizontalScrollBar();
  if (Holds(Index.column())) {
    bar->setValue(Before);
    return;
  }
  const int left = grid_.columnViewportPosition(Index.column());
  if (left < frozen) bar->setValue(bar->value() - (frozen - left));
}

QPointF TFrozenColumns::ToGrid(QPointF At) const {
  // Both viewports start at the same point of the screen; past the frozen
  // columns (a drag going on) the grid shows what is under the pointer.
  if (At.x() < viewport()->width()) At.rx() -= grid_.horizontalHeader()->offset();
  return At;
}

bool TFrozenColumns::eventFilter(QObject* Watched, QEvent* e) {
  if (Watched == viewport() && Forward(e)) return true;
  return QTableView::eventFilter(Watched, e);
}

bool TFrozenColumns::Forward(QEvent* e) {
  QWidget* target = grid_.viewport();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      QMouseEvent to(m->type(), ToGrid(m->position()), m->globalPosition(), m->button(), m->buttons(),
                     m->modifiers(), m->pointingDevice());
      QApplication::sendEvent(target, &to);
      e->setAccepted(to.isAccepted());
      return true;
    }
    case QEvent::Wheel: {
      auto* w = static_cast<QWheelEvent*>(e);
      QWheelEvent to(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                     w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
      QApplication::sendEvent(target, &to);
      e->setAccepted(to.isAccepted());
      return true;
    }
    case QEvent::ContextMenu: {
      // The menu opens where the pointer is.
      auto* c = static_cast<QContextMenuEvent*>(e);
      QContextMenuEvent to(c->reason(), c->pos(), c->globalPos(), c->modifiers());
      QApplication::sendEvent(target, &to);
      e->setAccepted(to.isAccepted());
      return true;
    }
    // Straight to the grid: sent through the application, a drag event
    // goes to the widget that took the drag in, which is this view.
    case QEvent::DragEnter: {
      auto* d = static_cast<QDragEnterEvent*>(e);
      QDragEnterEvent to(ToGrid(d->position()).toPoint(), d->possibleActions(), d->mimeData(), d->buttons(),
                         d->modifiers());
      return Answer(d, to);
    }
    case QEvent::DragMove: {
      auto* d = static_cast<QDragMoveEvent*>(e);
      QDragMoveEvent to(ToGrid(d->position()).toPoint(), d->possibleActions(), d->mimeData(), d->buttons(),
                        d->modifiers());
      return Answer(d, to);
    }
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      QDropEvent to(ToGrid(d->position()), d->possibleActions(), d->mimeData(), d->buttons(), d->modifiers());
      return Answer(d, to);
    }
    case QEvent::DragLeave: {
      QDragLeaveEvent to;
      grid_.viewportEvent(&to);
      return true;
    }
    default:
      return false;
  }
}

bool TFrozenColumns::Answer(QDropEvent* e, QDropEvent& To) {
  To.setDropAction(e->dropAction());
  grid_.viewportEvent(&To);
  e->setDropAction(To.dropAction());
  e->setAccepted(To.isAccepted());
  return true;
}

void TFrozenColumns::paintEvent(QPaintEvent* e) {
  QTableView::paintEvent(e);
  // The edge the other columns pass under.
  QPainter p(viewport());
  p.setPen(palette().color(QPalette::Dark));
  const int x = viewport()->width() - 1;
  p.drawLine(x, 0, x, viewport()->height());
}

}  // namespace vorl
