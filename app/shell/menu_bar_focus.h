#pragma once
// The menu bar gives the focus back when the user leaves it. Qt's menu bar
// does so with Esc, except after a second Alt+letter in a row (Alt+A, Esc,
// Alt+F, Esc, Esc): it then forgets the control that had the focus and
// keeps the focus itself, so the arrow keys do nothing and Tab leaves the
// window. A box shown by a menu command gives the focus back to the menu
// bar, where it stays. This keeper remembers the control that had the focus
// and gives the focus back to it when the menu bar is left with the focus
// still on it.
#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

namespace vorl {

class TMenuBarFocus : public QObject {
  Q_OBJECT
public:
  explicit TMenuBarFocus(QMenuBar* Bar);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void GiveBack();

  QMenuBar* bar_;
  QPointer<QWidget> before_;
};

}  // namespace vorl
