/*
 * Posts numbered messages as TMessageEvent and recognises them on receipt.
 */
#include "shell/custom_events.h"

#include <QCoreApplication>

namespace vorl {

void PostMsg(QObject* Receiver, int Msg, qintptr WParam, qintptr LParam) {
  if (!Receiver) return;
  QCoreApplication::postEvent(Receiver, new TMessageEvent(Msg, WParam, LParam));
}

const TMessageEvent* AsMessage(const QEvent* e, int Msg) {
  // A matching type alone is not enough; the cast rejects other events that carry the same number.
  if (!e || static_cast<int>(e->type()) != Msg) return nullptr;
  return dynamic_cast<const TMessageEvent*>(e);
}

}  // namespace vorl
