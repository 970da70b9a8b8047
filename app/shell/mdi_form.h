#pragma once
// Base of the child windows of the main window (groups, formula, mix,
// nutrients, ingredients). The main window puts each in a sub-window that
// deletes itself when closed.
//
// The focus stays where the user works: each child remembers the control
// that had the focus while it was the active child and gives the focus back
// to it whenever it becomes the active child again, however it is brought
// forward (the "&Ventana" menu, a key, a click on its frame, the closing of
// the window above it). Qt's sub-windows try the same, but switching
// between maximised sub-windows hides them for a moment, and the focus Qt
// hands on meanwhile is what it would give back. After a command, the
// focus goes to the grid or list the command acted on.
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

class QAction;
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
  // control that had it last.
  void BringForward();
  // The main window tells the child that became the active one, and the one
  // that stopped being it.
  void SetActiveChild(bool Active);
  // The control that gets the focus when the window becomes active again.
  QWidget* LastFocus() const { return lastFocus_; }

protected:
  // After each run of Command (also one that failed) the focus goes to
  // Grid, the grid or list the command acted on; unless a row is being typed
  // then (Editing), whose editor keeps it.
  void SetCommandGrid(QAction* Command, QWidget* Grid);
  // Gives the focus to Grid now (or, while the window is behind another,
  // when it comes forward).
  void FocusGrid(QWidget* Grid);
  // Whether the user is typing a row in an editor of the window.
  virtual bool Editing() const { return false; }

private:
  // Gives the focus back to the control that had it and returns it; nullptr
  // when there is none or the focus stays where the user just put it.
  QWidget* GiveFocusBack();
  // The focus to Last, when it is a control of the window that can take it
  // (returned); otherwise to the first control, unless the focus is already
  // in the window.
  QWidget* RestoreFocus(QWidget* Last);
  // Once the events now pending have run: the focus, moved by Qt to another
  // control of the window meanwhile, back to Control.
  void KeepFocusOn(const QPointer<QWidget>& Control);
  // The first control that Tab reaches in the window and that can take the focus now.
  QWidget* FirstControl() const;
  bool IsActiveChild() const;

  QPointer<QWidget> lastFocus_;
  // Set once the window is the active child with its focus given back; the
  // focus Qt moves around while it activates a sub-window is not the user's.
  bool active_ = false;
};

}  // namespace vorl
