#pragma once
// Drives a modal dialog from a test: the test queues what to do, then calls
// the code that opens the dialog; once the dialog is the active modal widget
// the queued step runs on it. A dialog the step leaves open is cancelled
// after a while, and the test fails, so a forgotten click never hangs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace vorl::testing {

// Runs Step on the next modal dialog of type D (polling every 10 ms).
template <class D>
void WhenModal(std::function<void(D*)> Step) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, Step] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      if (++*waited > 500) {
        ADD_FAILURE() << "no modal dialog appeared";
        timer->deleteLater();
        timer->stop();
      }
      return;
    }
    timer->stop();
    timer->deleteLater();
    D* dialog = qobject_cast<D*>(modal);
    if (!dialog) {
      ADD_FAILURE() << "the modal dialog is a " << modal->metaObject()->className();
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
      return;
    }
    // Still open a while later: the step forgot to close it.
    auto* watchdog = new QTimer(dialog);
    watchdog->setSingleShot(true);
    QObject::connect(dialog, &QDialog::finished, watchdog, [watchdog] {
      watchdog->stop();
      watchdog->deleteLater();
    });
    QObject::connect(watchdog, &QTimer::timeout, dialog, [dialog] {
      ADD_FAILURE() << "the step left the dialog open";
      dialog->reject();
    });
    watchdog->start(3000);
    Step(dialog);
  });
  timer->start();
}

}  // namespace vorl::testing
