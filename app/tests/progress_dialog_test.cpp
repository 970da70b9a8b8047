// What the user sees while a long operation runs: a dialog, modal to the
// main window and under the wait cursor, naming each step of opening,
// "Guardar como...", the calculation and the pastes of the catalogue
// windows; the splash's status line during the start-up sequence; nothing
// for a step shorter than the dialog's delay. The tests show the dialog at
// once instead of after its delay.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app_fixture.h"
#include "catalogue_fixture.h"
#include "shell/progress_dialog.h"
#include "shell/splash.h"
#include "statement.h"
#include "tdm_kfx.h"
#include "widgets/qt_text.h"
#include "windows/catalogue_form.h"

namespace vorl::testing {
namespace {

using namespace fixtures::names;

const QString kChecking = "Comprobando la base de datos...";

// Every step shown while it records: each dialog with its text as it
// shows and paints, and the splash's status line as it paints.
class TStepsSeen : public QObject {
public:
  explicit TStepsSeen(QWidget* Main) : main_(Main) { qApp->installEventFilter(this); }
  ~TStepsSeen() override { qApp->removeEventFilter(this); }

  QStringList Lines;
  QStringList Problems;  // what a dialog shown did wrong

protected:
  bool eventFilter(QObject* Watched, QEvent* e) override {
    if (e->type() != QEvent::Show && e->type() != QEvent::Paint) return false;
    if (auto* d = qobject_cast<QProgressDialog*>(Watched)) {
      if (e->type() == QEvent::Show) {
        if (d->parentWidget() != main_) Problems << "not over the main window";
        if (d->windowModality() != Qt::WindowModal) Problems << "not modal to the main window";
        const QCursor* cursor = QApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor) Problems << "no wait cursor";
      }
      Note("dialog " + d->labelText());
    } else if (auto* line = qobject_cast<QLabel*>(Watched); line && line->objectName() == "lblInfo") {
      Note("splash " + line->text());
    }
    return false;
  }

private:
  void Note(const QString& Line) {
    if (Lines.isEmpty() || Lines.back() != Line) Lines << Line;
  }
  QWidget* main_;
};

class ProgressShown : public TAppFixture {
protected:
  ProgressShown() { main->Progress().SetShowAfter(0); }
  void ExpectAllGone() {
    EXPECT_EQ(main->Progress().Dialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
};

TEST_F(ProgressShown, OpeningNamesItsCheck) {
  const QString file = NewDatabase("A.KFX");
  TStepsSeen seen(main.get());
  actions.foAccept(file);
  EXPECT_TRUE(dm.Connected()) << ui.Log.join('\n').toStdString();
  EXPECT_EQ(seen.Lines, QStringList{"dialog " + kChecking});
  EXPECT_TRUE(seen.Problems.isEmpty()) << seen.Problems.join(", ").toStdString();
  ExpectAllGone();
}

TEST_F(ProgressShown, SaveAsNamesTheCopyThenTheCheckOfTheCopy) {
  const QString file = NewDatabase("A.KFX");
  ASSERT_TRUE(dm.AbrirKFX(file.toStdString()));
  ProcessEvents();
  TStepsSeen seen(main.get());
  actions.fsAccept(TempPath("COPIA.KFX"));
  EXPECT_EQ(QString::fromStdString(dm.DatabaseFileName()), TempPath("COPIA.KFX"));
  EXPECT_EQ(seen.Lines, (QStringList{"dialog Copiando la base de datos...", "dialog " + kChecking}));
  EXPECT_TRUE(seen.Problems.isEmpty()) << seen.Problems.join(", ").toStdString();
  ExpectAllGone();
}

// A step over before the dialog's delay shows nothing and lets no event
// run in its middle; the wait cursor goes with it.
TEST_F(TAppFixture, AShortStepShowsNothing) {
  const QString file = NewDatabase("A.KFX");
  TStepsSeen seen(main.get());
  actions.foAccept(file);
  EXPECT_TRUE(dm.Connected());
  EXPECT_TRUE(seen.Lines.isEmpty()) << seen.Lines.join(", ").toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A step repaints the main window as it begins, so that what closed just
// before (a question, the windows of the file) leaves it at once, and lets
// no event run for that.
TEST_F(TAppFixture, AStepRepaintsTheMainWindowAsItBegins) {
  main->show();
  ProcessEvents();
  struct TPaints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Paint;
      return false;
    }
  } paints;
  main->installEventFilter(&paints);
  int ran = 0;
  QMetaObject::invokeMethod(qApp, [&ran] { ++ran; }, Qt::QueuedConnection);
  {
    db::TProgressStep step(&main->Progress(), nullptr, "Paso...");
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(ran, 0);
  }
  main->removeEventFilter(&paints);
}

// Nothing takes the dialog away before its step ends: no cancel button,
// and neither Escape nor its close box. An inner step names itself and the
// outer one comes back.
TEST_F(ProgressShown, TheDialogStaysUntilItsStepEnds) {
  main->show();
  {
    db::TProgressStep outer(&main->Progress(), nullptr, "Paso de fuera...");
    outer.Advance(1, 4);
    QPointer<QProgressDialog> dialog = main->Progress().Dialog();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChildren<QPushButton*>().size(), 0);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    ProcessEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->value(), 250);
    {
      db::TProgressStep inner(&main->Progress(), nullptr, "Paso de dentro...");
      EXPECT_EQ(dialog->labelText(), "Paso de dentro...");
    }
    EXPECT_EQ(dialog->labelText(), "Paso de fuera...");
    EXPECT_EQ(dialog->maximum(), 0) << "how far the outer step is, not known until it says";
  }
  ExpectAllGone();
}

// Inside a statement nothing may use the database: the dialog shows and
// moves, but no pending event runs until the step is between statements.
TEST_F(ProgressShown, NoEventRunsInsideAStatement) {
  ASSERT_TRUE(dm.AbrirKFX(NewDatabase("A.KFX").toStdString()));
  ProcessEvents();
  {
    db::TProgressStep step(&main->Progress(), dm.Db().Handle(), "Paso...");
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    db::Statement st = dm.Db().Prepare(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000) SELECT count(*) FROM c");
    st.Step();
    ASSERT_NE(main->Progress().Dialog(), nullptr);
    EXPECT_FALSE(ran) << "an event ran inside the statement";
    step.Advance(1, 2);
    EXPECT_TRUE(ran);
  }
  ExpectAllGone();
}

// The delays, on a clock the test moves: the dialog shows at the first
// moment between statements after its delay, never inside one, where it
// could not be let paint; inside statements it is refreshed, without
// events, every few hundredths of a second at most; between them events run
// as often, however often it was refreshed from inside statements meanwhile.
TEST_F(TAppFixture, TheDialogFollowsItsDelaysBetweenAndInsideStatements) {
  qint64 now = 0;
  TProgressDialog& progress = main->Progress();
  progress.SetClock([&now] { return now; });
  main->show();
  int ran = 0;
  const auto post = [&ran] { QMetaObject::invokeMethod(qApp, [&ran] { ++ran; }, Qt::QueuedConnection); };
  {
    db::TProgressStep step(&progress, nullptr, "Paso...");
    post();
    now = 500;
    step.Advance(1, 10);
    EXPECT_EQ(progress.Dialog(), nullptr) << "before the delay";
    EXPECT_EQ(ran, 0);
    now = 1100;
    step.AdvanceInStatement(2, 10);
    EXPECT_EQ(progress.Dialog(), nullptr) << "shown inside a statement";
    EXPECT_EQ(ran, 0);
    for (now = 1110; now <= 1150; now += 10) step.AdvanceInStatement(3, 10);
    now = 1155;
    step.Advance(4, 10);
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_TRUE(progress.Dialog()->isVisible());
    EXPECT_EQ(progress.Dialog()->value(), 400);
    EXPECT_EQ(ran, 1);
    post();
    now = 1160;
    step.Advance(5, 10);
    EXPECT_EQ(ran, 1) << "events again after a few thousandths";
    EXPECT_EQ(progress.Dialog()->value(), 400);
    now = 1200;
    step.AdvanceInStatement(6, 10);
    EXPECT_EQ(progress.Dialog()->value(), 600);
    EXPECT_EQ(ran, 1);
    now = 1201;
    step.Advance(7, 10);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(progress.Dialog()->value(), 700);
  }
  EXPECT_EQ(progress.Dialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Before the dialog's delay the splash's line is painted at most once in a
// few thousandths, however often a step between statements says how far it is.
TEST_F(TAppFixture, TheSplashLineWaitsItsTurnBeforeTheDialogsDelay) {
  qint64 now = 0;
  TProgressDialog& progress = main->Progress();
  progress.SetClock([&now] { return now; });
  // Shown, but its sequence is never let start: no event runs here.
  auto* splash = new TSplash(main.get());
  splash->show();
  {
    db::TProgressStep step(&progress, nullptr, "Paso...");
    EXPECT_EQ(splash->InfoText(), "Paso...");
    now = 10;
    step.Advance(1, 10);
    EXPECT_EQ(splash->InfoText(), "Paso...");
    now = 60;
    step.Advance(3, 10);
    EXPECT_EQ(splash->InfoText(), "Paso... 30 %");
    now = 70;
    step.Advance(4, 10);
    EXPECT_EQ(splash->InfoText(), "Paso... 30 %");
  }
  delete splash;
}

// During the start-up sequence the splash's status line names the step, and
// gets its own line back afterwards; no dialog stands over the splash.
TEST_F(ProgressShown, TheSplashNamesTheCheckOfTheStartDatabase) {
  dm.IniStartDatabase = NewDatabase("AVES.KFX").toStdString();
  TStepsSeen seen(main.get());
  main->ShowSplash();
  ProcessEvents();
  EXPECT_TRUE(dm.Connected());
  const int checking = seen.Lines.indexOf(QRegularExpression("^splash " + QRegularExpression::escape(kChecking)));
  ASSERT_GE(checking, 0) << seen.Lines.join('\n').toStdString();
  EXPECT_EQ(seen.Lines.value(checking - 1), "splash Cargando base de datos...");
  EXPECT_EQ(seen.Lines.filter("dialog").size(), 0) << seen.Lines.join('\n').toStdString();
  EXPECT_TRUE(seen.Lines.filter("splash Comprobando").contains("splash " + kChecking + " 100 %"))
      << seen.Lines.join('\n').toStdString();
  ExpectAllGone();
}

// A start database refused by the check: the warning shows under the
// sequence's own line, not under the check's.
TEST_F(ProgressShown, TheSplashGetsItsLineBackWhenTheCheckRefusesTheFile) {
  const QString file = NewDatabase("AVES.KFX");
  {
    // A page of the file overwritten.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 12 * 4096);
    f.seek(10 * 4096);
    f.write(QByteArray(4096, '\xff'));
  }
  dm.IniStartDatabase = file.toStdString();
  main->ShowSplash();
  auto* splash = qobject_cast<TSplash*>(main->Splash());
  ASSERT_NE(splash, nullptr);
  ui.SleepNote = [splash] { return splash->InfoText() + "|" + splash->ErrorText().section('\n', 0, 0); };
  ProcessEvents();
  ui.SleepNote = nullptr;
  EXPECT_FALSE(dm.Connected());
  EXPECT_TRUE(ui.Log.contains("Cargando base de datos...|Advertencia: No se pudo abrir la base de datos... sleep 3000"))
      << ui.Log.join('\n').toStdString();
  ExpectAllGone();
}

class CatalogueProgress : public TCatalogueFixture {
protected:
  CatalogueProgress() {
    Open(kFormNutrients);
    main->Progress().SetShowAfter(0);
  }
};

// The nutrients window's calculation and its two pastes.
TEST_F(CatalogueProgress, CalculationAndPastesNameTheirSteps) {
  Select(Grasa);
  {
    TStepsSeen seen(main.get());
    picks.Expressions = {U("E('Proteína Cruda') / 2 + 1")};
    form->Calculate();
    EXPECT_EQ(seen.Lines,
              (QStringList{"dialog Calculando los valores...", "dialog Guardando los valores calculados..."}));
    EXPECT_TRUE(seen.Problems.isEmpty()) << seen.Problems.join(", ").toStdString();
  }
  {
    TStepsSeen seen(main.get());
    SetClipboard(U(Maiz) + "\t7\r\n");
    form->ValuesPaste();
    EXPECT_EQ(seen.Lines, QStringList{"dialog Pegando los valores..."});
  }
  {
    TStepsSeen seen(main.get());
    SetClipboard("Treonina\t%\r\n");
    form->ListPaste();
    EXPECT_EQ(seen.Lines, QStringList{"dialog Agregando los nutrientes pegados..."});
  }
  EXPECT_EQ(main->Progress().Dialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vorl::testing
