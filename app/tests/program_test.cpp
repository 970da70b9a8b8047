// Program-wide pieces: one running copy per user (with real processes),
// posted messages, the exception guard and the engine's prompts.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "shell/custom_events.h"
#include "shell/guard.h"
#include "helpers.h"
#include "widgets/engine_prompts.h"
#include "environment_variable.h"
#include "scripted_ui.h"
#include "wait_for.h"
#include "shell/single_instance.h"
#include "shell/qt_ui_services.h"
#include "shell/termination_request.h"
#include "file_in_use_mark.h"
#include "file_permissions.h"
#include "poultry_database.h"
#include "tdm_wuq.h"

namespace vorl::testing {
namespace {

const QString kNotEnded =
    "El programa no terminó porque no se pudieron guardar los cambios de una ventana, que sigue "
    "abierta. Corrija lo que dice su mensaje (o desmarque el guardado) y vuelva a cerrar el programa.";

QString UniqueName(const char* what) {
  return QString("vorlaf-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

QProcessEnvironment ProgramEnvironment(const QString& name) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VORLAF_INSTANCE", name);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

// A copy of the program in `Dir` whose settings name no start database, so
// its start-up sequence is short.
QString ProgramWithoutStartDatabase(const QTemporaryDir& Dir) {
  const QString program = Dir.filePath("vorlaf");
  QFile::copy(VORLAF_PROGRAM, program);
  QFile ini(Dir.filePath("VORLAF.INI"));
  if (ini.open(QIODevice::WriteOnly)) ini.write("[Archivos]\nFolder=" + Dir.path().toUtf8() + "/\nInicio=\n");
  return program;
}

TEST(SingleInstance, ASecondProgramTellsTheFirstAndEnds) {
  const QString base = UniqueName("second");
  TSingleInstance first(TSingleInstance::NameFor(base));
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });

  QProcess second;
  second.setProcessEnvironment(ProgramEnvironment(base));
  second.start(VORLAF_PROGRAM, {});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QStringList{"8"});
}

// A socket bound at `Path` and left behind, as a crashed copy leaves it.
bool LeaveSocket(const QString& Path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(Path);
  std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

TEST(SingleInstance, RecoversFromWhatACrashLeftBehind) {
  const QString name = UniqueName("stale");
  // A socket left over and a lock file of a process that is gone.
  {
    TSingleInstance probe(name);
    ASSERT_TRUE(LeaveSocket(probe.SocketPath()));
    QFile lock(probe.LockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nvorlaf\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  TSingleInstance again(name);
  EXPECT_EQ(again.Start(1000), TSingleInstance::TRole::Primary);
  TSingleInstance other(name);
  EXPECT_EQ(other.Start(2000), TSingleInstance::TRole::Secondary);
}

// The server's path taken by something that is not our socket: it stays as
// it is, the guard says why it is off, and a later copy, finding the lock
// held by one that does not answer, does not start beside it.
TEST(SingleInstance, APathTakenByAFileOrFolderIsLeftAndSaid) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "file");
    const QString name = UniqueName(folder ? "taken-folder" : "taken-file");
    TSingleInstance first(name);
    const QString path = first.SocketPath();
    if (folder) {
      ASSERT_TRUE(QDir().mkpath(path + "/dentro"));
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("datos de otro");
    }
    EXPECT_EQ(first.Start(1000), TSingleInstance::TRole::Failed);
    EXPECT_EQ(first.FailureText(),
              QString("No se pudo preparar el control que impide abrir dos copias del programa: %1 ya existe y no "
                      "es del programa. Bórrelo o muévalo y vuelva a abrir el programa. El programa sigue; no "
                      "abra otra copia mientras esta esté abierta.")
                  .arg(path));
    TSingleInstance second(name);
    EXPECT_EQ(second.Start(500), TSingleInstance::TRole::Unanswered);
    if (folder) {
      EXPECT_TRUE(QFileInfo(path + "/dentro").isDir());
      QDir(path).removeRecursively();
    } else {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), "datos de otro");
      file.remove();
    }
  }
}

// The same with the real program: the first copy goes on, the second does
// not start beside it.
TEST(SingleInstance, TwoProgramsOnATakenPathLeaveOne) {
  const QString name = UniqueName("taken-program");
  QTemporaryDir dir;
  const QString program = ProgramWithoutStartDatabase(dir);
  const QString path = TSingleInstance(TSingleInstance::NameFor(name)).SocketPath();
  ASSERT_TRUE(QDir().mkpath(path));
  QProcess first, second;
  for (QProcess* p : {&first, &second}) p->setProcessEnvironment(ProgramEnvironment(name));
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted());
  EXPECT_FALSE(first.waitForFinished(1500));  // its warning waits for an answer
  second.start(program, {});
  ASSERT_TRUE(second.waitForStarted());
  EXPECT_FALSE(second.waitForFinished(7000));  // its error waits for an answer
  second.terminate();
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitCode(), 0);
  EXPECT_TRUE(QFileInfo(path).isDir());
  QDir(path).removeRecursively();
}

TEST(SingleInstance, TwoProgramsStartedTogetherLeaveOne) {
  const QString name = UniqueName("race");
  QTemporaryDir dir;
  const QString program = ProgramWithoutStartDatabase(dir);
  QProcess a, b;
  for (QProcess* p : {&a, &b}) {
    p->setProcessEnvironment(ProgramEnvironment(name));
    p->start(program, {});
  }
  ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
  // One of them ends at once; the other runs until asked to close.
  QElapsedTimer t;
  t.start();
  while (a.state() != QProcess::NotRunning && b.state() != QProcess::NotRunning && t.elapsed() < 20000) {
    a.waitForFinished(50);
    b.waitForFinished(50);
  }
  QProcess& ended = a.state() == QProcess::NotRunning ? a : b;
  QProcess& running = &ended == &a ? b : a;
  EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(ended.exitCode(), 0);
  EXPECT_EQ(running.state(), QProcess::Running);
  // The other copy ended after it reached this one's server, which listens
  // only once this copy handles a request to end; the warning box that the
  // second start opens may stand open.
  running.terminate();  // closes its main window the normal way
  ASSERT_TRUE(running.waitForFinished(20000));
  EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running.exitCode(), 0);
}

// Each display has its own copy: a start on another display runs there
// instead of telling the copy of the first display; the screen of a display
// is no other display.
TEST(SingleInstance, EachDisplayHasItsOwnCopy) {
  const QString base = UniqueName("display");
  TEnvironmentVariable noWayland("WAYLAND_DISPLAY", std::nullopt);
  struct Case {
    const char* display;
    const char* name;
    TSingleInstance::TRole role;
  };
  std::vector<std::unique_ptr<TSingleInstance>> copies;
  for (const Case& c : {Case{":81", ":81", TSingleInstance::TRole::Primary},
                        Case{":82", ":82", TSingleInstance::TRole::Primary},
                        Case{":81.0", ":81", TSingleInstance::TRole::Secondary},
                        Case{"maquina:81.1", "maquina:81", TSingleInstance::TRole::Primary}}) {
    SCOPED_TRACE(c.display);
    TEnvironmentVariable display("DISPLAY", QByteArray(c.display));
    copies.push_back(std::make_unique<TSingleInstance>(TSingleInstance::NameFor(base)));
    EXPECT_EQ(copies.back()->ServerName(), base + '-' + c.name);
    EXPECT_EQ(copies.back()->Start(1000), c.role);
  }
  // Without X, the Wayland display keys it; with neither, the name alone.
  // The program's own name is the user's by number, whatever the
  // environment calls the user.
  TEnvironmentVariable noX("DISPLAY", std::nullopt);
  EXPECT_EQ(TSingleInstance::NameFor(base), base);
  TEnvironmentVariable user("USER", QByteArray("otro"));
  EXPECT_EQ(TSingleInstance::DefaultName(), QString("vorlaf-%1").arg(::getuid()));
  TEnvironmentVariable wayland("WAYLAND_DISPLAY", QByteArray("wayland-1"));
  EXPECT_EQ(TSingleInstance::NameFor(base), base + "-wayland-1");
}

// The real program started on another display than a running copy: it does
// not tell that copy (whose warning would show on the other display) and
// end, but runs as that display's copy.
TEST(SingleInstance, AProgramOnAnotherDisplayRunsThere) {
  const QString base = UniqueName("other-display");
  QTemporaryDir dir;
  const QString program = ProgramWithoutStartDatabase(dir);
  std::optional<TEnvironmentVariable> display(std::in_place, "DISPLAY", QByteArray(":81"));
  TSingleInstance first(TSingleInstance::NameFor(base));
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  display.emplace("DISPLAY", QByteArray(":82"));
  const QString otherSocket = TSingleInstance(TSingleInstance::NameFor(base)).SocketPath();

  QProcess other;
  other.setProcessEnvironment(ProgramEnvironment(base));  // DISPLAY=:82
  other.start(program, {});
  ASSERT_TRUE(other.waitForStarted());
  EXPECT_TRUE(WaitFor([&] { return QFileInfo(otherSocket).exists() || other.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_TRUE(QFileInfo(otherSocket).exists());
  other.terminate();
  ASSERT_TRUE(other.waitForFinished(20000));
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_TRUE(received.isEmpty());
}

// Starts from sessions whose runtime folders differ meet one lock and one
// socket: the second hands over to the first instead of replacing its
// socket and running beside it.
TEST(SingleInstance, StartsWithOtherRuntimeFoldersMeetTheSameCopy) {
  const QString name = UniqueName("runtime");
  QTemporaryDir one, two;
  std::optional<TEnvironmentVariable> runtime(std::in_place, "XDG_RUNTIME_DIR", one.path().toLocal8Bit());
  TSingleInstance first(name);
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  runtime.emplace("XDG_RUNTIME_DIR", two.path().toLocal8Bit());
  TSingleInstance second(name);
  EXPECT_EQ(second.Start(1000), TSingleInstance::TRole::Secondary);
  EXPECT_EQ(QFileInfo(second.LockPath()).absolutePath(), QFileInfo(second.SocketPath()).absolutePath());
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }, 5000));
}

// TMPDIR naming a folder that does not exist: the lock and the socket go to
// the system's temporary folder, never to the root, and a later copy still
// finds the first.
TEST(SingleInstance, AMissingTemporaryFolderFallsBackToTheSystemsOwn) {
  const QString name = UniqueName("missing-tmp");
  TEnvironmentVariable tmp("TMPDIR", QByteArray("/no/such/folder/here"));
  TSingleInstance first(name);
  EXPECT_EQ(first.SocketPath(), "/tmp/" + name);
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  EXPECT_TRUE(QFileInfo::exists("/tmp/" + name));
  EXPECT_TRUE(QFileInfo::exists("/tmp/" + name + ".lock"));
  EXPECT_FALSE(QFileInfo::exists("/" + name));
  EXPECT_FALSE(QFileInfo::exists("/" + name + ".lock"));
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  TSingleInstance second(name);
  EXPECT_EQ(second.Start(1000), TSingleInstance::TRole::Secondary);
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }, 5000));
}

// A running copy whose lock file went (a cleaner of the temporary folder):
// a later start takes the lock but finds the copy answering; it tells it
// and ends, and the socket stays, so the start after it does the same.
TEST(SingleInstance, AnAnsweringSocketIsNeverRemoved) {
  const QString name = UniqueName("answering");
  TSingleInstance first(name);
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  ASSERT_TRUE(QFile::remove(first.LockPath()));
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    TSingleInstance later(name);
    EXPECT_EQ(later.Start(1000), TSingleInstance::TRole::Secondary);
    EXPECT_TRUE(QFileInfo(first.SocketPath()).exists());
    EXPECT_TRUE(WaitFor([&] { return received.size() == start; }, 5000));
  }
}

// A copy that runs while no lock can be made where it lies (its lock file
// went and the folder no longer takes new files): a later start hands over
// to it instead of running beside it with the guard off.
TEST(SingleInstance, ALockFolderWithoutWritePermissionHandsOverToTheRunningCopy) {
  if (!FilePermissionsEnforced()) GTEST_SKIP() << "this process writes through file modes";
  QTemporaryDir folder;
  TEnvironmentVariable temp("TMPDIR", folder.path().toLocal8Bit());
  const QString name = UniqueName("no-lock");
  TSingleInstance first(name);
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  ASSERT_TRUE(QFile::remove(first.LockPath()));
  ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
  TSingleInstance second(name);
  EXPECT_EQ(second.Start(1000), TSingleInstance::TRole::Secondary) << second.FailureText().toStdString();
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }, 5000));
  QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A request to end (SIGTERM) while a box waits for its answer: the box
// closes, and the program is closed only once the code that opened the box
// has gone on, from the event loop itself.
TEST(TerminationRequest, ClosesAnOpenBoxThenTheProgram) {
  QStringList log;
  struct Case {
    QMessageBox::StandardButtons buttons;
    int answer;  // the box's Escape answer; -1 for a box that has none
  };
  for (const Case& c : {Case{QMessageBox::Ok, QMessageBox::Ok}, Case{QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
                        Case{QMessageBox::Yes | QMessageBox::Retry, -1}}) {
    SCOPED_TRACE(c.buttons.toInt());
    log.clear();
    TTerminationRequest request;
    request.SetCloser([&] {
      log << (QApplication::activeModalWidget() ? "close over a box" : "close");
      return true;
    });
    QMessageBox box(QMessageBox::Warning, "Vorl 4.1 AF Xe", "No puede abrir otra instancia del software.", c.buttons);
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Without the request nobody would answer: a failure must not hang the test.
    QTimer::singleShot(10000, &box, [&] {
      log << "nobody closed the box";
      box.done(0);
    });
    const int answer = box.exec();
    log << "box answered";
    if (c.answer >= 0) {
      EXPECT_EQ(answer, c.answer);
    }
    EXPECT_TRUE(WaitFor([&] { return log.size() >= 2; }, 5000));
    EXPECT_EQ(log, (QStringList{"box answered", "close"}));
    EXPECT_TRUE(request.Ending());
  }
}

// A box that opens once the main window closed (a message that was on its
// way) closes too, or the program would wait for it.
TEST(TerminationRequest, ABoxThatOpensWhileTheProgramEndsClosesToo) {
  TTerminationRequest request;
  request.SetCloser([] { return true; });
  ::raise(SIGTERM);
  ASSERT_TRUE(WaitFor([&] { return request.Ending(); }, 5000));
  QMessageBox late(QMessageBox::Warning, "Vorl 4.1 AF Xe", "No puede abrir otra instancia del software.",
                   QMessageBox::Ok);
  bool closedByHand = false;
  QTimer::singleShot(10000, &late, [&] {
    closedByHand = true;
    late.done(0);
  });
  late.exec();
  EXPECT_FALSE(closedByHand);
}

// The event loop ends with the main window, also when another window shows
// right after it closed (the splash, a box): ending on the last window
// closed alone would be called off by it.
TEST(TerminationRequest, TheEventLoopEndsWhenTheMainWindowHasClosed) {
  QWidget mainWindow, later;
  mainWindow.show();
  TTerminationRequest request;
  request.SetCloser([&] {
    if (!mainWindow.close()) return false;
    later.show();
    return true;
  });
  QTimer::singleShot(0, [] { ::raise(SIGTERM); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(10000);
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the event loop went on after the main window closed";
  later.hide();
  // The main window closing asked for the loop's end as well; the loop ended
  // before that request came, which would end the next test's event loops.
  QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

TEST(TerminationRequest, ARefusedCloseLetsTheProgramGoOnUntilTheNextRequest) {
  TScriptedUi ui;
  TTerminationRequest request;
  int asked = 0;
  bool refuse = true;
  request.SetCloser([&] {
    ++asked;
    return !refuse;
  });
  ::raise(SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return asked == 1; }, 5000));
  EXPECT_FALSE(request.Waiting());
  EXPECT_FALSE(request.Ending());
  EXPECT_EQ(ui.Messages("warning"), QStringList{kNotEnded});
  refuse = false;
  ::raise(SIGINT);
  EXPECT_TRUE(WaitFor([&] { return asked == 2; }, 5000));
}

// A window whose save fails while the program ends shows why and stays: its
// box is left for the user to read, and then the user learns that the
// program did not end.
TEST(TerminationRequest, ABoxOpenedByAClosingWindowStaysForTheUser) {
  TScriptedUi ui;
  TTerminationRequest request;
  QStringList log;
  request.SetCloser([&] {
    QMessageBox failed(QMessageBox::Critical, "Vorl 4.1 AF Xe", "El disco está lleno; no se guardaron los cambios.",
                       QMessageBox::Ok);
    // Ten steps of the request later the box is still there; the user answers.
    QTimer::singleShot(500, &failed, [&] {
      log << (failed.isVisible() ? "box still open" : "box closed by the request");
      failed.done(QMessageBox::Ok);
    });
    failed.exec();
    log << "window refuses";
    return false;
  });
  ::raise(SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !ui.Log.isEmpty(); }, 10000));
  EXPECT_EQ(log, (QStringList{"box still open", "window refuses"}));
  EXPECT_EQ(ui.Messages("warning"), QStringList{kNotEnded});
  EXPECT_FALSE(request.Waiting());
  EXPECT_FALSE(request.Ending());
}

// A write past the file-size limit must fail with an error the database
// layer rolls back and reports, not kill the program: the running program
// ignores SIGXFSZ.
TEST(ProgramStart, IgnoresTheFileSizeLimitSignal) {
  QTemporaryDir dir;
  const QString program = ProgramWithoutStartDatabase(dir);
  QProcess running;
  running.setProcessEnvironment(ProgramEnvironment(UniqueName("xfsz")));
  running.start(program, {});
  ASSERT_TRUE(running.waitForStarted());
  // SigIgn of /proc/<pid>/status: the ignored signals as a hexadecimal mask.
  auto ignored = [&] {
    QFile status(QString("/proc/%1/status").arg(running.processId()));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("SigIgn:"))
        return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGXFSZ - 1)) & 1) != 0;
    return false;
  };
  EXPECT_TRUE(WaitFor(ignored, 10000));
  running.terminate();
  EXPECT_TRUE(running.waitForFinished(20000));
}

// A start file that another program holds opens read-only: the warning box
// shows while the splash frees itself, and the program goes on until asked
// to end.
TEST(ProgramStart, AStartFileHeldByAnotherProgramOpensReadOnly) {
  QTemporaryDir dir;
  const QString program = dir.filePath("vorlaf");
  ASSERT_TRUE(QFile::copy(VORLAF_PROGRAM, program));
  const QString file = dir.filePath("AVES.KFX");
  {
    TdmWuq dm;
    fixtures::CreatePoultryDatabase(dm, file.toStdString());
    dm.CerrarKFX();
  }
  QFile ini(dir.filePath("VORLAF.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Archivos]\nFolder=" + dir.path().toUtf8() + "/\nInicio=" + file.toUtf8() + "\n");
  ini.close();
  db::FileInUseMark elsewhere(file.toStdString(), true);
  ASSERT_TRUE(elsewhere.Writable());

  QProcess running;
  running.setProcessEnvironment(ProgramEnvironment(UniqueName("held")));
  running.start(program, {});
  ASSERT_TRUE(running.waitForStarted());
  // The sequence takes about two seconds; then the warning waits for its answer.
  EXPECT_FALSE(running.waitForFinished(5000)) << running.readAllStandardError().toStdString();
  ASSERT_EQ(running.state(), QProcess::Running);
  running.terminate();
  ASSERT_TRUE(running.waitForFinished(20000));
  EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running.exitCode(), 0);
}

std::optional<bool> OpenWithTheDesktop(const QString& Target) {
  std::optional<bool> opened;
  RunOpener(Target, [&](bool o) { opened = o; });
  EXPECT_TRUE(WaitFor([&] { return opened.has_value(); }, 20000));
  return opened;
}

// The opener runs so that its answer is known: one that fails, or none at
// all, is reported.
TEST(Opener, ReportsWhetherTheFileWasOpened) {
  QTemporaryDir dir;
  const QString record = dir.filePath("abiertos.txt");
  auto opener = [&](const char* name, int code) {
    const QString path = dir.filePath(name);
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n").arg(record).arg(code).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return path;
  };
  const QString workbook = dir.filePath("Solución.xls");
  struct Case {
    const char* name;
    QString opener;
    bool opened;
  };
  for (const Case& c : {Case{"opens", opener("abre", 0), true}, Case{"fails", opener("falla", 3), false},
                        Case{"missing", dir.filePath("no-hay"), false}}) {
    SCOPED_TRACE(c.name);
    TEnvironmentVariable use(kOpenerVariable, c.opener.toLocal8Bit());
    EXPECT_EQ(OpenWithTheDesktop(workbook), c.opened);
  }
  QFile log(record);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()), workbook + "\n" + workbook + "\n");
}

// The real xdg-open on a desktop with no program for workbooks and no
// browser: it fails, and that is seen.
TEST(Opener, TheDesktopsOpenerWithoutAProgramForTheFileFails) {
  QTemporaryDir dir;
  const QString workbook = dir.filePath("Solución.xls");
  QFile file(workbook);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("libro");
  file.close();
  const QByteArray empty = dir.path().toLocal8Bit();
  TEnvironmentVariable noOpener(kOpenerVariable, std::nullopt);
  TEnvironmentVariable data(("XDG_DATA_HOME"), empty), dataDirs("XDG_DATA_DIRS", empty),
      config("XDG_CONFIG_HOME", empty), configDirs("XDG_CONFIG_DIRS", empty),
      browser("BROWSER", QByteArray("no-hay-navegador")), display("DISPLAY", std::nullopt),
      wayland("WAYLAND_DISPLAY", std::nullopt), desktop("XDG_CURRENT_DESKTOP", std::nullopt);
  EXPECT_EQ(OpenWithTheDesktop(workbook), false);
}

TEST(Messages, ArePostedAndCarryTheirParameters) {
  struct Receiver : QObject {
    QList<QPair<qintptr, qintptr>> got;
    void customEvent(QEvent* e) override {
      if (auto* m = AsMessage(e, WM_MAIN_CMD)) got << qMakePair(m->WParam, m->LParam);
    }
  } r;
  PostMsg(&r, WM_MAIN_CMD, 4, 42);
  PostMsg(&r, WM_SPLASH_CMD, 5, 0);  // another message: not this receiver's
  PostMsg(&r, WM_MAIN_CMD, 3, 0);
  EXPECT_TRUE(r.got.isEmpty());  // nothing runs before the loop does
  ProcessEvents();
  EXPECT_EQ(r.got, (QList<QPair<qintptr, qintptr>>{{4, 42}, {3, 0}}));
}

TEST(Guard, AnExceptionBecomesTheErrorBox) {
  TScriptedUi ui;
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, &button,
                   Guarded([] { throw std::runtime_error("Falló la operación."); }));
  button.click();
  EXPECT_EQ(ui.Log, QStringList{"error: Falló la operación."});
}

TEST(EnginePrompts, InputCurrRefusesTextUntilANumber) {
  TScriptedUi ui;
  InstallEnginePrompts();
  FormatSettings.DecimalSeparator = '.';
  ui.Inputs = {QString("abc"), QString("2.5")};
  double v = 1;
  EXPECT_TRUE(InputCurr("Precio", "Nuevo precio:", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(ui.Log, (QStringList{"input: Precio / Nuevo precio: [1]", "information: No es un valor numérico."}));
  ui.Inputs = {std::nullopt};
  EXPECT_FALSE(InputCurr("Precio", "Nuevo precio:", v));
  EXPECT_EQ(v, 2.5);
}

}  // namespace
}  // namespace vorl::testing
