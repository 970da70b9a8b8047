/*
 * Routes each grid key through one window-level action per key. Bind gives the grid's own action
 * the key only in its widget context. The first Bind of a key also adds a routed action to the
 * window that calls Press. Press asks Target for the binding whose grid holds the focus, or else
 * the first Default binding, refreshes enabled states through TActionUpdater, and triggers the
 * action only if it is enabled.
 */
#include "widgets/grid_keys.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "shell/action_updater.h"
#include "shell/guard.h"

namespace vorl {

QKeySequence GridKeySequence(TGridKey Key) {
  switch (Key) {
    case TGridKey::Copy: return QKeySequence(Qt::CTRL | Qt::Key_C);
    case TGridKey::Paste: return QKeySequence(Qt::CTRL | Qt::Key_V);
    case TGridKey::SelectAll: return QKeySequence(Qt::CTRL | Qt::Key_A);
    case TGridKey::Insert: return QKeySequence(Qt::SHIFT | Qt::Key_Insert);
    case TGridKey::Delete: return QKeySequence(Qt::SHIFT | Qt::Key_Delete);
    case TGridKey::Edit: return QKeySequence(Qt::Key_F2);
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

TGridKeys::TGridKeys(QWidget* Window) : QObject(Window), window_(Window) {}

void TGridKeys::Bind(QWidget* Grid, TGridKey Key, QAction* Action, bool Default) {
  // The grid's own action shows the key in its menu but answers it only
  // while that menu has the focus; the window's action does the routing.
  Action->setShortcut(GridKeySequence(Key));
  // WidgetShortcut makes Qt fire this action only while its own widget has the focus.
  Action->setShortcutContext(Qt::WidgetShortcut);
  bindings_[Key].push_back({Grid, Action, Default});
  // Later binds of the same key only add a binding, keeping one routed action per key in the
  // window.
  if (keyActions_.count(Key)) return;
  auto* routed = new QAction(window_);
  routed->setShortcut(GridKeySequence(Key));
  // WidgetWithChildrenShortcut fires while the focus is anywhere inside the window.
  routed->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  window_->addAction(routed);
  connect(routed, &QAction::triggered, this, Guarded([this, Key] { Press(Key); }));
  keyActions_[Key] = routed;
}

QAction* TGridKeys::Target(TGridKey Key) const {
  const auto it = bindings_.find(Key);
  if (it == bindings_.end()) return nullptr;
  QWidget* focus = QApplication::focusWidget();
  QAction* fallback = nullptr;
  for (const TBinding& b : it->second) {
    // QPointer turns null once a grid or action is deleted, and such bindings are passed over.
    if (!b.Grid || !b.Action) continue;
    // The first binding whose grid is, or contains, the focus widget wins; otherwise the first
    // Default one in bind order is used.
    if (focus && (b.Grid == focus || b.Grid->isAncestorOf(focus))) return b.Action;
    if (b.Default && !fallback) fallback = b.Action;
  }
  return fallback;
}

bool TGridKeys::Press(TGridKey Key) {
  QAction* action = Target(Key);
  if (!action) return false;
  // Enabled states are refreshed before the check, so the key obeys the current state rather than
  // the last update.
  TActionUpdater::Instance().UpdateAll();
  if (!action->isEnabled()) return false;
  action->trigger();
  return true;
}

QAction* TGridKeys::KeyAction(TGridKey Key) const {
  const auto it = keyActions_.find(Key);
  return it == keyActions_.end() ? nullptr : it->second;
}

}  // namespace vorl
