#pragma once
// The expression box of the expression editor: a plain text box whose own
// undo, redo and context menu give way to the editor's undo ring and its
// two-item menu, so that the two histories never compete.
#include <QPlainTextEdit>

class QMenu;

namespace vorl {

class TExpressionMemo : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit TExpressionMemo(QWidget* Parent = nullptr);
  // The menu a right click opens (not owned); its actions' shortcuts work
  // while the box has the focus.
  void SetPopupMenu(QMenu* Menu);

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  QMenu* popup_ = nullptr;
};

}  // namespace vorl
