#include "shell/menu_bar_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace vorl {

TMenuBarFocus::TMenuBarFocus(QMenuBar* Bar) : QObject(Bar), bar_(Bar) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
    if (Now != bar_) return;
    if (Old && Old->window() == bar_->window()) before_ = Old;
    // Back from a box that a menu command showed: the box hands the focus
    // to the menu bar, which is no longer in use.
    else QMetaObject::invokeMethod(this, [this] { GiveBack(); }, Qt::QueuedConnection);
  });
  bar_->installEventFilter(this);
  // After a command chosen from a menu, as after Esc.
  connect(bar_, &QMenuBar::triggered, this, [this] { GiveBack(); }, Qt::QueuedConnection);
}

bool TMenuBarFocus::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == bar_ && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape)
    QMetaObject::invokeMethod(this, [this] { GiveBack(); }, Qt::QueuedConnection);
  return QObject::eventFilter(Watched, Event);
}

void TMenuBarFocus::GiveBack() {
  // Still in the menu bar (a title chosen), or the focus went elsewhere.
  if (QApplication::focusWidget() != bar_ || bar_->activeAction() || QApplication::activePopupWidget()) return;
  if (!before_ || !before_->isVisible() || !before_->isEnabled()) return;
  // A control of a child window that is no longer the active one would
  // bring that window back to the front.
  for (QWidget* w = before_; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) return;
      break;
    }
  before_->setFocus(Qt::MenuBarFocusReason);
}

}  // namespace vorl
