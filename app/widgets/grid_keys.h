#pragma once
// The grid keys of a window (Ctrl+C, Ctrl+V, Ctrl+A, Shift+Ins, Shift+Del,
// F2) exist once per window and act on the grid that has the focus: two
// actions with the same key in one window would cancel each other. The
// window binds each grid's action to a key; the pop-up menus keep showing
// the key beside their actions.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

class QAction;
class QWidget;

namespace vorl {

enum class TGridKey { Copy, Paste, SelectAll, Insert, Delete, Edit };

// Ctrl+C, Ctrl+V, Ctrl+A, Shift+Ins, Shift+Del, F2.
QKeySequence GridKeySequence(TGridKey Key);

class TGridKeys : public QObject {
  Q_OBJECT
public:
  explicit TGridKeys(QWidget* Window);

  // Key runs Action (when enabled) while Grid or a widget inside it has the
  // focus. A Default binding also serves the key while the focus is in no
  // grid bound to that key.
  void Bind(QWidget* Grid, TGridKey Key, QAction* Action, bool Default = false);
  // Does what the key does with the focus where it is; false when no
  // enabled action answered.
  bool Press(TGridKey Key);
  // The window's one action for Key (nullptr while nothing is bound to it).
  QAction* KeyAction(TGridKey Key) const;

private:
  struct TBinding {
    QPointer<QWidget> Grid;
    QPointer<QAction> Action;
    bool Default = false;
  };
  QAction* Target(TGridKey Key) const;

  QWidget* window_;
  std::map<TGridKey, std::vector<TBinding>> bindings_;
  std::map<TGridKey, QAction*> keyActions_;
};

}  // namespace vorl
