#pragma once
// Base of the child windows of the main window (groups, formula, mix,
// nutrients, ingredients). The main window puts each in a sub-window that
// deletes itself when closed.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace vorl {

class TMdiForm : public QWidget {
  Q_OBJECT
public:
  explicit TMdiForm(QWidget* Parent = nullptr, Qt::WindowFlags Flags = {});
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
  // Shows the window maximised and active, with the focus back on the
  // control that had it last: asked for again, it takes the keys where the
  // user left it (activating the sub-window alone moves the focus to its
  // first control).
  void BringForward();

private:
  QPointer<QWidget> lastFocus_;
};

}  // namespace vorl
