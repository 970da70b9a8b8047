#include "shell/program_start.h"

#include <QScreen>
#include <csignal>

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
#include "shell/termination_request.h"
#include "shell/ui_services.h"
#include "tdm_wuq.h"

namespace vorl {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  bool result = false;
  Guard([&] { result = QApplication::notify(Receiver, Event); });
  return result;
}

int RunProgram(int argc, char** argv) {
  // A write past the process's file-size limit then fails with an error the
  // database layer rolls back and reports, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  TApplication app(argc, argv);
  QApplication::setApplicationName("vorlaf");
  QApplication::setOrganizationName("Vorl AF");
  // Ready for a request to end before anyone can find this copy.
  TTerminationRequest termination;

  // 1. A copy already running on this display gets the message and comes to the front.
  TSingleInstance instance(TSingleInstance::NameFor(qEnvironmentVariable(kInstanceNameVariable)));
  const TSingleInstance::TRole role = instance.Start();
  if (role == TSingleInstance::TRole::Secondary) return 0;

  // 2. Look, texts, version.
  ApplyLavenderStyle(app);
  LoadSpanishTranslations(app);
  LoadProgramVersion();
  InstallEnginePrompts();
  // Another copy runs but cannot be reached: this one does not start beside it.
  if (role == TSingleInstance::TRole::Unanswered) {
    ShowError(QString::fromUtf8(kOtherCopyUnanswered));
    return 1;
  }
  // No other copy runs; the user learns that the guard is off.
  if (role == TSingleInstance::TRole::Failed) ShowWarning(instance.FailureText());

  // 3. Database module, action module, main window, then the restriction
  // editor and the shortfall picker, in this order.
  TdmWuq dataModule;
  TdmAF actions;
  TfMain main(actions);
  TQtPickServices pickDialogs(&main);
  dataModule.SetHost(&main.Host());
  dataModule.SetProgress(&main.Progress());
  QObject::connect(&instance, &TSingleInstance::MessageReceived, &main, [&main](const QString& msg) {
    if (msg == QLatin1String(kSecondInstanceMessage))
      PostMsg(&main, WM_MAIN_CMD, kMainCmdSecondInstance, 0);
  });
  termination.SetCloser([&main] { return main.close(); });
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
  dataModule.SetProgress(nullptr);
  return rc;
}

}  // namespace vorl
