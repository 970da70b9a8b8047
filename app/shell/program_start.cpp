#include "shell/program_start.h"

#include <QScreen>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "dialogs/qt_pick_services.h"
#include "shell/action_module.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "widgets/engine_prompts.h"
#include "shell/guard.h"
#include "helpers.h"
#include "shell/lavender_style.h"
#include "shell/main_window.h"
#include "shared_records.h"
#include "shell/single_instance.h"
#include "tdm_wuq.h"

namespace vorl {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  bool result = false;
  Guard([&] { result = QApplication::notify(Receiver, Event); });
  return result;
}

namespace {

// A termination request (logout, kill) closes the main window the normal
// way, so child windows run their closing rules and the database closes.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

void InstallTerminationHandler(TfMain& Main) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &Main);
  QObject::connect(notifier, &QSocketNotifier::activated, &Main, [&Main, notifier] {
    char c;
    [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
    notifier->setEnabled(false);
    if (!Main.close()) notifier->setEnabled(true);
  });
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setApplicationName("vorlaf");
  QApplication::setOrganizationName("Vorl AF");

  // 1. A copy already running gets the message and comes to the front.
  const QString instanceName = qEnvironmentVariableIsEmpty(kInstanceNameVariable)
                                   ? TSingleInstance::DefaultName()
                                   : qEnvironmentVariable(kInstanceNameVariable);
  TSingleInstance instance(instanceName);
  if (instance.Start() == TSingleInstance::TRole::Secondary) return 0;

  // 2. Look, texts, version.
  ApplyLavenderStyle(app);
  LoadSpanishTranslations(app);
  LoadProgramVersion();
  InstallEnginePrompts();

  // 3. Database module, action module, main window, then the restriction
  // editor and the shortfall picker, in this order.
  TdmWuq dataModule;
  TdmAF actions;
  TfMain main(actions);
  TQtPickServices pickDialogs(&main);
  dataModule.SetHost(&main.Host());
  QObject::connect(&instance, &TSingleInstance::MessageReceived, &main, [&main](const QString& msg) {
    if (msg == QLatin1String(kSecondInstanceMessage))
      PostMsg(&main, WM_MAIN_CMD, kMainCmdSecondInstance, 0);
  });
  InstallTerminationHandler(main);
  TActionUpdater::Instance().UpdateAll();

  // 4. The event loop; the splash sequence starts when the window shows.
  // Maximised; without a window manager to do it, the screen's size is set.
  if (QScreen* screen = main.screen()) main.setGeometry(screen->availableGeometry());
  main.showMaximized();
  const int rc = app.exec();

  // Ended by a request (updater, failed start) rather than by closing.
  Guard([&] {
    main.CloseChildWindows();
    dataModule.CerrarKFX();
  });
  dataModule.SetHost(nullptr);
  return rc;
}

}  // namespace vorl
