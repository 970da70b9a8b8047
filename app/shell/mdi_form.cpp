#include "shell/mdi_form.h"

#include <QApplication>
#include <QMdiArea>

namespace vorl {

TMdiForm::TMdiForm(QWidget* Parent, Qt::WindowFlags Flags) : QWidget(Parent, Flags) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* Now) {
    // Focus that Qt hands on because its control was hidden (the window
    // going behind another) is not where the user left it.
    const bool handedOn = Old && isAncestorOf(Old) && !Old->isVisible();
    if (Now && isAncestorOf(Now) && !handedOn) lastFocus_ = Now;
  });
}

void TMdiForm::BringForward() {
  // Taken before the sub-window's activation moves the focus.
  const QPointer<QWidget> last = lastFocus_;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->showMaximized();
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  }
  if (last && last->isVisible() && last->isEnabled()) last->setFocus();
  else setFocus();
}

}  // namespace vorl
