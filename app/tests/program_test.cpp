// Program-wide pieces: one running copy per user (with real processes),
// posted messages, the exception guard and the engine's prompts.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include "shell/custom_events.h"
#include "shell/guard.h"
#include "helpers.h"
#include "widgets/engine_prompts.h"
#include "scripted_ui.h"
#include "shell/single_instance.h"

namespace vorl::testing {
namespace {

QString UniqueName(const char* what) {
  return QString("vorlaf-test-%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}

QProcessEnvironment ProgramEnvironment(const QString& name) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VORLAF_INSTANCE", name);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  return env;
}

template <class Pred>
bool WaitFor(Pred done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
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
  TSingleInstance first(UniqueName("second"));
  ASSERT_EQ(first.Start(), TSingleInstance::TRole::Primary);
  QStringList received;
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });

  QProcess second;
  second.setProcessEnvironment(ProgramEnvironment(first.ServerName()));
  second.start(VORLAF_PROGRAM, {});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(WaitFor([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received, QStringList{"8"});
}

TEST(SingleInstance, RecoversFromWhatACrashLeftBehind) {
  const QString name = UniqueName("stale");
  // A socket name left over and a lock file of a process that is gone.
  {
    TSingleInstance probe(name);
    QFile leftover(QDir::temp().filePath(name));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    QFile lock(probe.LockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nvorlaf\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  TSingleInstance again(name);
  EXPECT_EQ(again.Start(1000), TSingleInstance::TRole::Primary);
  TSingleInstance other(name);
  EXPECT_EQ(other.Start(2000), TSingleInstance::TRole::Secondary);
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
  running.terminate();  // closes its main window the normal way
  ASSERT_TRUE(running.waitForFinished(20000));
  EXPECT_EQ(running.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(running.exitCode(), 0);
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
