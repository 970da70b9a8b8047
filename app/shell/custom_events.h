#pragma once
// The messages the windows post each other. They keep their classic numbers
// so that anything (tests included) can post them by number.
#include <QEvent>
#include <QObject>

namespace vorl {

inline constexpr int WM_MAIN_CMD = 4036;
inline constexpr int WM_NUT_CMD = 4037;
inline constexpr int WM_INS_CMD = 4038;
inline constexpr int WM_SPLASH_CMD = 4040;

static_assert(WM_MAIN_CMD > QEvent::User && WM_SPLASH_CMD < QEvent::MaxUser);

// A posted window message: the event type is the message number.
class TMessageEvent : public QEvent {
public:
  TMessageEvent(int Msg, qintptr WParam, qintptr LParam)
      : QEvent(static_cast<QEvent::Type>(Msg)), WParam(WParam), LParam(LParam) {}
  int Msg() const { return static_cast<int>(type()); }
  const qintptr WParam;
  const qintptr LParam;
};

// Always posted, never sent: the request runs later from the event loop.
void PostMsg(QObject* Receiver, int Msg, qintptr WParam, qintptr LParam = 0);

// The event as message `Msg`, or nullptr when it is another event.
const TMessageEvent* AsMessage(const QEvent* e, int Msg);

}  // namespace vorl
