#include "shell/mdi_form.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QTabWidget>

namespace vorl {

namespace {

bool CanTakeFocus(const QWidget* w) {
  return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// Why the focus last went where it is: a click is the user's choice; any
// other reason may be Qt's while it activates a sub-window (Ctrl+Tab hands
// the focus on as Tab would).
class TFocusReason : public QObject {
public:
  static TFocusReason& Instance() {
    static TFocusReason* watcher = [] {
      auto* w = new TFocusReason(qApp);
      qApp->installEventFilter(w);
      return w;
    }();
    return *watcher;
  }
  bool Clicked() const { return last_ == Qt::MouseFocusReason; }

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) last_ = static_cast<QFocusEvent*>(e)->reason();
    return QObject::eventFilter(Watched, e);
  }

private:
  using QObject::QObject;
  Qt::FocusReason last_ = Qt::OtherFocusReason;
};

}  // namespace

TMdiForm::TMdiForm(QWidget* Parent, Qt::WindowFlags Flags) : QWidget(Parent, Flags) {
  TFocusReason::Instance();
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
    if (!active_ || !Now || !isAncestorOf(Now)) return;
    // Focus that Qt hands on because its control was hidden is not where the
    // user works: the window itself hidden for a moment (maximised or
    // restored) gives it back once shown again.
    if (Old && !Old->isVisible()) {
      if (Old == lastFocus_) KeepFocusOn(lastFocus_);
      return;
    }
    lastFocus_ = Now;
  });
}

void TMdiForm::KeepFocusOn(const QPointer<QWidget>& Control) {
  QMetaObject::invokeMethod(
      this,
      [this, Control] {
        QWidget* now = QApplication::focusWidget();
        if (active_ && Control && now != Control && now && isAncestorOf(now) && CanTakeFocus(Control))
          Control->setFocus(Qt::OtherFocusReason);
      },
      Qt::QueuedConnection);
}

bool TMdiForm::IsActiveChild() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  return !sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub;
}

void TMdiForm::SetActiveChild(bool Active) {
  if (!Active) {
    active_ = false;
    return;
  }
  const QPointer<QWidget> back = GiveFocusBack();
  active_ = true;
  if (QWidget* now = QApplication::focusWidget(); now && isAncestorOf(now)) lastFocus_ = now;
  // Qt may still move the focus after telling that the sub-window is active
  // (a click on the frame gives it to the first control): once that is
  // done, it goes back again.
  if (back) KeepFocusOn(back);
}

QWidget* TMdiForm::GiveFocusBack() {
  QWidget* now = QApplication::focusWidget();
  const bool inside = now && isAncestorOf(now);
  // A control clicked in a window behind is where the user works now.
  if (inside && TFocusReason::Instance().Clicked()) return nullptr;
  return RestoreFocus(lastFocus_);
}

QWidget* TMdiForm::RestoreFocus(QWidget* Last) {
  if (Last && isAncestorOf(Last) && CanTakeFocus(Last)) {
    if (Last != QApplication::focusWidget()) Last->setFocus(Qt::OtherFocusReason);
    return Last;
  }
  // A window shown for the first time takes the keys in its first control
  // (Qt would leave them on the frame when that control is hidden).
  if (QWidget* now = QApplication::focusWidget(); !(now && isAncestorOf(now)))
    if (QWidget* first = FirstControl()) first->setFocus(Qt::OtherFocusReason);
  return nullptr;
}

QWidget* TMdiForm::FirstControl() const {
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (isAncestorOf(w) && CanTakeFocus(w) && (w->focusPolicy() & Qt::TabFocus)) return w;
  return nullptr;
}

void TMdiForm::BringForward() {
  // Taken before the sub-window's activation moves the focus.
  const QPointer<QWidget> last = lastFocus_;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->showMaximized();
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  RestoreFocus(last);
}

void TMdiForm::SetCommandGrid(QAction* Command, QWidget* Grid) {
  // Connected after the command's own handler, so it runs once the command
  // is done, also when that handler failed and showed why.
  connect(Command, &QAction::triggered, this, [this, Grid = QPointer<QWidget>(Grid)] {
    if (Grid && !Editing()) FocusGrid(Grid);
  });
}

void TMdiForm::FocusGrid(QWidget* Grid) {
  if (!Grid || !isAncestorOf(Grid)) return;
  // A grid on a page not shown: its page comes forward.
  for (QTabWidget* pages : findChildren<QTabWidget*>())
    for (int i = 0; i < pages->count(); ++i)
      if (pages->widget(i)->isAncestorOf(Grid)) pages->setCurrentIndex(i);
  lastFocus_ = Grid;
  // A control of a window behind would bring that window forward.
  if (!IsActiveChild()) return;
  QWidget* now = QApplication::focusWidget();
  if (now != Grid && !Grid->isAncestorOf(now)) Grid->setFocus(Qt::OtherFocusReason);
}

}  // namespace vorl
