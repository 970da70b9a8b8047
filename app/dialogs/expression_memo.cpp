#include "dialogs/expression_memo.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace vorl {

namespace {

// Ctrl+Z and Ctrl+Y belong to the editor's ring, and so do the platform's
// own undo and redo keys, which must not reach the text box's history.
bool IsHistoryKey(QKeyEvent* e) {
  const QKeyCombination key = e->keyCombination();
  return key == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
         key == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) || e->matches(QKeySequence::Undo) ||
         e->matches(QKeySequence::Redo);
}

}  // namespace

TExpressionMemo::TExpressionMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setUndoRedoEnabled(false);
  setTabChangesFocus(true);
}

void TExpressionMemo::SetPopupMenu(QMenu* Menu) {
  popup_ = Menu;
  for (QAction* a : Menu->actions()) {
    a->setShortcutContext(Qt::WidgetShortcut);
    addAction(a);
  }
}

bool TExpressionMemo::event(QEvent* e) {
  // The text box claims the undo keys before shortcuts are looked at; leave
  // them to the menu's actions.
  if (e->type() == QEvent::ShortcutOverride && IsHistoryKey(static_cast<QKeyEvent*>(e))) {
    e->ignore();
    return true;
  }
  return QPlainTextEdit::event(e);
}

void TExpressionMemo::keyPressEvent(QKeyEvent* e) {
  // Reached only while the menu item is disabled: the key does nothing.
  if (IsHistoryKey(e)) {
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TExpressionMemo::contextMenuEvent(QContextMenuEvent* e) {
  if (popup_) popup_->exec(e->globalPos());
  e->accept();
}

}  // namespace vorl
