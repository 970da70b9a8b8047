#include "shell/termination_request.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "shell/guard.h"
#include "shell/ui_services.h"

namespace vorl {

namespace {

// The signal handler only writes a byte; the event loop does the rest.
int g_pipe[2] = {-1, -1};
struct sigaction g_previousTerm, g_previousInt;

void OnSignalHandler(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_pipe[1], &c, 1);
}

const char* const kNotEnded =
    "El programa no terminó porque no se pudieron guardar los cambios de una ventana, que sigue "
    "abierta. Corrija lo que dice su mensaje (o desmarque el guardado) y vuelva a cerrar el programa.";

void CloseModal(QWidget& Modal) {
  // A box without an Escape button refuses close(); hidden, it returns too.
  if (!Modal.close()) Modal.hide();
}

}  // namespace

TTerminationRequest::TTerminationRequest(QObject* Parent) : QObject(Parent) {
  steps_.setInterval(50);
  connect(&steps_, &QTimer::timeout, this, [this] { Guard([this] { Step(); }); });
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
  struct sigaction sa = {};
  sa.sa_handler = OnSignalHandler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, &g_previousTerm);
  sigaction(SIGINT, &sa, &g_previousInt);
}

TTerminationRequest::~TTerminationRequest() {
  if (!notifier_) return;
  sigaction(SIGTERM, &g_previousTerm, nullptr);
  sigaction(SIGINT, &g_previousInt, nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void TTerminationRequest::OnSignal() {
  char bytes[16];
  [[maybe_unused]] auto n = ::read(g_pipe[0], bytes, sizeof bytes);
  if (state_ == TState::Idle) state_ = TState::Waiting;
  steps_.start();
  Guard([this] { Step(); });
}

void TTerminationRequest::Step() {
  if (state_ == TState::Idle || closing_) return;
  // Boxes first: each returns to the code that opened it, with its Escape
  // answer, and later steps close what that code opens next.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    CloseModal(*modal);
    return;
  }
  if (state_ != TState::Waiting || !closer_) return;
  closing_ = true;
  bool closed = false;
  Guard([&] { closed = closer_(); });
  closing_ = false;
  if (closed) {
    // Said outright: the program ending on its last window would be called
    // off by any window that still shows (the splash, a late box).
    state_ = TState::Ending;
    QCoreApplication::quit();
  } else {
    state_ = TState::Idle;
    steps_.stop();
    ShowWarning(QString::fromUtf8(kNotEnded));
  }
}

}  // namespace vorl
