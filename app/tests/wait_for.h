#pragma once
// Lets the event loop run until a condition holds, for at most a while.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace vorl::testing {

// True once `Done()` holds; false when `Ms` milliseconds went by first.
template <class Pred>
bool WaitFor(Pred Done, int Ms) {
  QElapsedTimer t;
  t.start();
  while (!Done()) {
    if (t.elapsed() > Ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace vorl::testing
