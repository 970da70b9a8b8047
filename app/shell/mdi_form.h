#pragma once
// Base of the child windows of the main window (groups, formula, mix,
// nutrients, ingredients). The main window puts each in a sub-window that
// deletes itself when closed.
#include <QMdiSubWindow>
#include <QWidget>

class QMenu;

namespace vorl {

class TMdiForm : public QWidget {
  Q_OBJECT
public:
  using QWidget::QWidget;
  // A menu of the window's own, shown in the main menu before "&Ventana"
  // while the window is active; nullptr for none.
  virtual QMenu* MergedMenu() { return nullptr; }
  // The groups window refreshes its formula and mix lists (WM_MAIN_CMD 3).
  virtual void RefreshLists() {}
  // Closes the child window that holds the form (the form alone when it has none).
  void CloseChild() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  }
};

}  // namespace vorl
