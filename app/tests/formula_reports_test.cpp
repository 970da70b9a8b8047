// The formula window's four reports: enabled only by a completed solve, one
// workbook of each kind opened through the application, the batch prompt,
// a desktop that cannot open them, and a report that cannot be saved.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLocale>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "shell/action_updater.h"
#include "shell/main_window.h"
#include "shell/qt_ui_services.h"
#include "fake_desktop.h"
#include "helpers.h"
#include "modal_driver.h"
#include "report_folder.h"
#include "windows/report_commands.h"
#include "widgets/amount_text.h"
#include "widgets/restriction_grid.h"
#include "widgets/sql_table_model.h"
#include "wait_for.h"
#include "windows_fixture.h"

namespace vorl::testing {
namespace {

class FormulaReports : public TWindowsFixture {
protected:
  QStringList Workbooks() const { return folder.Workbooks(); }
  QStringList Opened() const { return OpenedFiles(ui.Log); }
  // xlrd reads the workbook and answers with its sheet names.
  QString SheetsByXlrd(const QString& path) {
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c", "import sys, xlrd; print(','.join(xlrd.open_workbook(sys.argv[1]).sheet_names()))", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return "error: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  // xlrd reads the workbook and answers with its first sheet's values, each
  // after a bar.
  QString FirstSheetByXlrd(const QString& path) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, xlrd\n"
                                 "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "print('|'.join(str(c.value) for r in range(s.nrows) for c in s.row(r)))",
                                 path});
    if (!p.waitForFinished(30000)) return "error: xlrd did not answer";
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QString reportsDir = TempPath("reportes");
  TReportFolder folder{reportsDir};
};

TEST_F(FormulaReports, EachCommandWritesOneWorkbookOfItsKindAndOpensIt) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ASSERT_TRUE(f->Solved());

  struct Case {
    QAction* action;
    const char* prefix;
  };
  ui.Inputs = {QString("1000")};
  for (const Case& c : {Case{f->acRep_Sol, "Sol-"}, {f->acRep_Sens, "Sens-"}, {f->acAporte, "Aporte-"},
                        {f->acBatch, "Batch-"}}) {
    SCOPED_TRACE(c.prefix);
    ui.Clear();
    const QStringList before = Workbooks();
    ASSERT_TRUE(c.action->isEnabled());
    c.action->trigger();
    EXPECT_TRUE(ui.Messages("error").isEmpty()) << ui.Log.join('\n').toStdString();
    QStringList made = Workbooks();
    for (const QString& old : before) made.removeAll(old);
    ASSERT_EQ(made.size(), 1) << Workbooks().join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression(QString("^") + c.prefix + "\\d{6}-\\d{6}\\.xls$").match(made[0]).hasMatch())
        << made[0].toStdString();
    const QString path = QDir(reportsDir).filePath(made[0]);
    ASSERT_EQ(Opened(), QStringList{QFileInfo(path).absoluteFilePath()});
    if (HaveXlrd()) {
      const QString sheets = SheetsByXlrd(path);
      EXPECT_FALSE(sheets.startsWith("error")) << sheets.toStdString();
    }
  }
  // The batch prompt and its starting value.
  bool asked = false;
  for (const QString& line : ui.Log) asked |= line == "input: Hacer lote / Ingrese el peso del lote (Kg) [1000]";
  EXPECT_TRUE(asked) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(f->acRep_Sol->isEnabled());
}

TEST_F(FormulaReports, CancellingTheBatchPromptWritesNothing) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ui.Clear();
  ui.Inputs = {std::nullopt};
  f->acBatch->trigger();
  EXPECT_TRUE(Workbooks().isEmpty());
  EXPECT_TRUE(Opened().isEmpty());
  // Text that is no number is refused by the prompt itself.
  ui.Inputs = {QString("mucho"), std::nullopt};
  f->acBatch->trigger();
  EXPECT_TRUE(ui.Log.contains(QString::fromUtf8("warning: No es un valor numérico."))) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(Workbooks().isEmpty());
  // A batch of 0 kg would be a sheet of zeros: the prompt asks again.
  ui.Clear();
  ui.Inputs = {QString("0"), std::nullopt};
  f->acBatch->trigger();
  EXPECT_EQ(ui.Messages("warning"), QStringList{QString::fromUtf8(kNotPositiveRefused)});
  EXPECT_TRUE(Workbooks().isEmpty());
}

TEST_F(FormulaReports, TheBatchPromptReadsTheLocalesGroupSeparators) {
  if (!HaveXlrd()) GTEST_SKIP() << "python3-xlrd is not installed";
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ui.Inputs = {QString("1,500")};
  f->acBatch->trigger();
  QLocale::setDefault(before);
  ASSERT_EQ(Workbooks().size(), 1) << ui.Log.join('\n').toStdString();
  // The batch's weights add up to the typed weight.
  const QString cells = FirstSheetByXlrd(QDir(reportsDir).filePath(Workbooks()[0]));
  EXPECT_TRUE(cells.contains("|1500.0")) << cells.toStdString();
}

TEST_F(FormulaReports, OnlyACompletedSolveEnablesThem) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  const auto enabled = [&] {
    TActionUpdater::Instance().UpdateAll();
    return f->acRep_Sol->isEnabled() + f->acRep_Sens->isEnabled() + f->acAporte->isEnabled() + f->acBatch->isEnabled();
  };
  EXPECT_EQ(enabled(), 0);
  PressF9(*f);
  EXPECT_EQ(enabled(), 4);
  auto& q = f->dbgI->Query();
  for (int r = 0; r < q.RecordCount(); ++r)
    if (f->dbgI->Status(r) != 0) dm.SeleccionarRI(f->R.tIdM, *f->dbgI->ItemId(r));
  PressF9(*f);
  EXPECT_EQ(enabled(), 0);
  EXPECT_TRUE(Workbooks().isEmpty());
}

// Where no program takes workbooks, the user learns at once where the
// workbook is; where the opener fails later, the status bar says so.
TEST_F(FormulaReports, WithoutAProgramForWorkbooksTheUserLearnsWhereTheWorkbookIs) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ui.Clear();
  ui.ProgramForFiles = false;
  f->acRep_Sens->trigger();
  ASSERT_EQ(Workbooks().size(), 1);
  const QString path = QFileInfo(QDir(reportsDir).filePath(Workbooks()[0])).absoluteFilePath();
  EXPECT_EQ(ui.Log, (QStringList{"no program for " + QUrl::fromLocalFile(path).toString(),
                                 QString::fromUtf8("warning: No se encontró un programa para abrir el reporte.\n"
                                                   "El libro quedó guardado en:\n%1\n"
                                                   "Ábralo con su programa de hojas de cálculo.")
                                     .arg(path)}));

  QFile::remove(path);
  ui.Clear();
  ui.ProgramForFiles = true;
  ui.OpenSucceeds = false;
  f->acRep_Sens->trigger();
  ASSERT_EQ(Workbooks().size(), 1);
  EXPECT_EQ(ui.Log, (QStringList{"open " + QUrl::fromLocalFile(path).toString(),
                                 QString::fromUtf8("note: No se pudo abrir el reporte; el libro quedó guardado en ") +
                                     path}));
}

// The program's own services, whose late news of the opener is counted.
class TCountedNotes : public TQtUiServices {
public:
  void ShowNote(const QString& Text) override {
    if (!Text.isEmpty()) ++notes;
    TQtUiServices::ShowNote(Text);
  }
  int notes = 0;
};

// The opener fails while the user types the weight of a batch: the prompt
// keeps the keys typed for it, and the status bar tells where the solution
// report is.
TEST_F(FormulaReports, AnOpenerThatFailsLateTakesNoKeysOfTheNextPrompt) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  TFakeDesktop desktop;
  desktop.Write("home/applications/hoja.desktop", TFakeDesktop::Entry("application/vnd.ms-excel;"));
  const QString done = desktop.Path("fallo");
  desktop.Write("lento", QString("#!/bin/sh\nsleep 1\necho \"$1\" >> '%1'\nexit 3\n").arg(done), true);
  TEnvironmentVariable opener(kOpenerVariable, desktop.Path("lento").toLocal8Bit());
  TCountedNotes qt;
  SetUiServices(&qt);
  struct TScriptedAgain {
    TScriptedUi& ui;
    ~TScriptedAgain() { SetUiServices(&ui); }
  } again{ui};

  f->acRep_Sol->trigger();
  ASSERT_EQ(Workbooks().size(), 1);
  const QString solution = QFileInfo(QDir(reportsDir).filePath(Workbooks()[0])).absoluteFilePath();
  QStringList seen;  // the dialogs that took the keys
  QString noted;     // the status bar's note as the user typed
  WhenModal<QInputDialog>([&](QInputDialog* prompt) {
    auto* typing = new QTimer(prompt);
    QObject::connect(typing, &QTimer::timeout, prompt, [&, prompt, typing] {
      // Once the opener has failed and its news has come, the user types.
      if (!QFile::exists(done) || (qt.notes == 0 && QApplication::activeModalWidget() == prompt)) return;
      typing->stop();
      noted = fMain->StatusText(0);
      QWidget* modal = QApplication::activeModalWidget();
      seen << modal->metaObject()->className();
      QWidget* keys = modal->focusWidget() ? modal->focusWidget() : modal;
      QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(keys, "1500");
      QTest::keyClick(keys, Qt::Key_Return);
    });
    typing->start(20);
  });
  f->acBatch->trigger();
  // A box over the prompt would be the one that took the keys.
  for (int i = 0; i < 20 && QApplication::activeModalWidget(); ++i) {
    seen << QApplication::activeModalWidget()->metaObject()->className();
    qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject();
  }
  EXPECT_EQ(seen, QStringList{"QInputDialog"});
  const QString note = QString::fromUtf8("No se pudo abrir el reporte; el libro quedó guardado en ");
  EXPECT_EQ(noted, note + solution);
  const QStringList batch = Workbooks().filter("Batch-");
  ASSERT_EQ(batch.size(), 1) << Workbooks().join(' ').toStdString();
  if (HaveXlrd()) {
    const QString cells = FirstSheetByXlrd(QDir(reportsDir).filePath(batch[0]));
    EXPECT_TRUE(cells.contains("|1500.0")) << cells.toStdString();
  }
  // Handing the batch report over took the old note away; its opener fails
  // too, later, and the note names the batch report.
  EXPECT_TRUE(WaitFor([&] { return qt.notes == 2; }, 20000));
  EXPECT_EQ(fMain->StatusText(0), note + QFileInfo(QDir(reportsDir).filePath(batch[0])).absoluteFilePath());
}

TEST_F(FormulaReports, AReportThatCannotBeSavedShowsItsMessageAndTheWindowGoesOn) {
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  ui.Clear();
  qputenv("TMPDIR", TempPath("no/such/folder").toUtf8());
  f->acRep_Sol->trigger();
  EXPECT_EQ(ui.Messages("error").size(), 1) << ui.Log.join('\n').toStdString();
  EXPECT_TRUE(Opened().isEmpty());
  EXPECT_TRUE(f->acRep_Sol->isEnabled());
  // Once the folder is back, the same command works.
  qputenv("TMPDIR", reportsDir.toUtf8());
  ui.Clear();
  f->acRep_Sol->trigger();
  EXPECT_EQ(Workbooks().size(), 1);
  EXPECT_EQ(Opened().size(), 1);
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST(UserReportFormat, FollowsTheUsersLocale) {
  const QLocale saved;
  const char separator = FormatSettings.DecimalSeparator;
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  FormatSettings.DecimalSeparator = ',';
  const reports::TReportFormat es = UserReportFormat();
  EXPECT_EQ(es.DecimalSeparator, ",");
  EXPECT_EQ(es.ThousandSeparator, ".");
  EXPECT_EQ(es.ShortDateFormat.find('t'), std::string::npos);
  EXPECT_NE(es.ShortDateFormat.find('y'), std::string::npos);
  EXPECT_NE(es.LongTimeFormat.find("mm"), std::string::npos);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  FormatSettings.DecimalSeparator = '.';
  const reports::TReportFormat us = UserReportFormat();
  EXPECT_EQ(us.DecimalSeparator, ".");
  EXPECT_EQ(us.ThousandSeparator, ",");
  EXPECT_EQ(us.LongTimeFormat.find("AP"), std::string::npos);
  QLocale::setDefault(saved);
  FormatSettings.DecimalSeparator = separator;
}

// "Fecha y hora" of the reports: the locale's short date and a 24-hour time,
// with no clock mark, no time zone and no brackets left of one, as the grids
// show it; under the C locale, which names no conventions, Spain's. Month
// names are Spanish whatever the locale.
TEST(UserReportFormat, DateAndTimeFollowTheLocaleOnA24HourClock) {
  struct Case {
    const char* locale;
    const char* evening;  // 2026-12-12 17:02:46
    const char* morning;  // 2025-03-09 09:05:01
  };
  const Case cases[] = {
      {"es_ES", "12/12/26 17:02:46", "9/3/25 9:05:01"},
      {"en_US", "12/12/26 17:02:46", "3/9/25 9:05:01"},
      {"C", "12/12/26 17:02:46", "9/3/25 9:05:01"},
      {"de_DE", "12.12.26 17:02:46", "09.03.25 09:05:01"},
      {"fi_FI", "12.12.2026 17.02.46", "9.3.2025 9.05.01"},
      {"ja_JP", "2026/12/12 17時02分46秒", "2025/03/09 9時05分01秒"},
      {"ko_KR", "26. 12. 12. 17시 2분 46초", "25. 3. 9. 9시 5분 1초"},
      {"fr_CA", "2026-12-12 17 h 02 min 46 s", "2025-03-09 09 h 05 min 01 s"},
  };
  const QLocale saved;
  std::tm evening{}, morning{};
  ASSERT_TRUE(reports::ParseStoredDateTime("2026-12-12 17:02:46", evening));
  ASSERT_TRUE(reports::ParseStoredDateTime("2025-03-09 09:05:01", morning));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const reports::TReportFormat fmt = UserReportFormat();
    EXPECT_EQ(reports::DateTimeFieldText(evening, fmt), c.evening);
    EXPECT_EQ(reports::DateTimeFieldText(morning, fmt), c.morning);
    EXPECT_EQ(reports::FormatDateTimePattern(evening, "d MMM yyyy / d MMMM", fmt), "12 dic 2026 / 12 diciembre");
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace vorl::testing

namespace vorl::testing {
namespace {

TEST_F(FormulaReports, TheSolutionListsIngredientsInTheGridsOrder) {
  if (!HaveXlrd()) GTEST_SKIP() << "xlrd is not installed";
  TfForAF* f = OpenFormula(ids.Iniciador);
  ASSERT_NE(f, nullptr);
  PressF9(*f);
  // The user sorts the ingredients by price after the solve (the engine read
  // them by name).
  f->dbgI->horizontalHeader()->sectionClicked(kColPrecioUnidad);
  ASSERT_EQ(f->dbgI->ClauseCode(), 4);
  QStringList shown;
  auto& q = f->dbgI->Query();
  for (int r = 0; r < q.RecordCount(); ++r)
    if (f->dbgI->Status(r) >= 3) shown << q.CellText(r, kColNombre);
  ASSERT_GT(shown.size(), 3);

  ui.Clear();
  f->acRep_Sol->trigger();
  ASSERT_EQ(Workbooks().size(), 1) << ui.Log.join('\n').toStdString();
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys, xlrd\n"
           "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
           "for r in range(12, s.nrows):\n"
           "    v = s.cell_value(r, 1)\n"
           "    if not v: break\n"
           "    sys.stdout.buffer.write((v + '\\n').encode('utf-8'))\n",
           QDir(reportsDir).filePath(Workbooks()[0])});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QStringList listed = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(listed.mid(0, shown.size()), shown) << QString::fromUtf8(p.readAllStandardError()).toStdString();
}

}  // namespace
}  // namespace vorl::testing
