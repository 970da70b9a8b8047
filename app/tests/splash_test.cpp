// The start-up sequence: every text and pause in order, over the outcomes of
// the settings file and the start database, and the exception path.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app_fixture.h"
#include "shell/custom_events.h"
#include "shared_records.h"
#include "shell/qt_ui_services.h"
#include "shell/splash.h"

namespace vorl::testing {
namespace {

enum class TStartDb { Opens, Missing, Damaged, Empty };

struct SplashCase {
  const char* name;
  TScriptedModule::TIni ini;
  TStartDb db;
  QStringList expected;  // "<status>|<error> sleep <ms>" per pause, then what else happened
  bool connected;
};

void PrintTo(const SplashCase& c, std::ostream* os) { *os << c.name; }

const QString kIni = "Iniciando aplicación...";
const QString kCargaIni = "Cargando archivo .INI...";
const QString kNoIni = "Archivo .INI no encontrado.";
const QString kCargaDb = "Cargando base de datos...";
// The warning, with the database module's reason on the line below.
const QString kNoDb = "Advertencia: No se encontró la base de datos...\n"
                      "No se pudo abrir el archivo de la base de datos: la carpeta o el archivo no existe. "
                      "Revise que el archivo y su carpeta existan y que tenga permiso para usarlos.";
const QString kDamagedDb = "Advertencia: No se pudo abrir la base de datos...\n"
                           "El archivo no es una base de datos del programa. Abra un archivo .KFX creado con el "
                           "programa, o una copia de respaldo.";

QStringList Start() { return {kIni + "| sleep 200", kCargaIni + "| sleep 800"}; }
QStringList ErrorLines(const QString& status, const QString& error) {
  return {status + "|" + error + " sleep 3000", "|" + error + " sleep 1500"};
}

class Splash : public TAppFixture, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(Splash, ShowsEachStepForItsTime) {
  const SplashCase& c = GetParam();
  dm.Ini = c.ini;
  const QString file = NewDatabase("AVES.KFX");
  const QString damaged = TempPath("DANADA.KFX");
  QFile text(damaged);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write(QByteArray(4096, 'x'));  // not a database
  text.close();
  dm.IniStartDatabase = c.db == TStartDb::Opens     ? file.toStdString()
                        : c.db == TStartDb::Missing ? TempPath("NOHAY.KFX").toStdString()
                        : c.db == TStartDb::Damaged ? damaged.toStdString()
                                                    : std::string();
  StartDatabase = "/default/AVES.KFX";
  main->ShowSplash();
  auto* splash = qobject_cast<TSplash*>(main->Splash());
  ASSERT_NE(splash, nullptr);
  ui.SleepNote = [splash] { return splash->InfoText() + "|" + splash->ErrorText(); };
  ProcessEvents();
  ui.SleepNote = nullptr;
  EXPECT_EQ(ui.Log, c.expected);
  EXPECT_EQ(dm.Connected(), c.connected);
  // The splash goes at the end, also after a failure.
  EXPECT_EQ(main->Splash(), c.ini == TScriptedModule::TIni::Throws ? static_cast<QWidget*>(splash) : nullptr);
}

QStringList Concat(std::initializer_list<QStringList> parts) {
  QStringList all;
  for (const auto& p : parts) all += p;
  return all;
}

const QStringList kLoadDb = {kCargaDb + "| sleep 800"};

INSTANTIATE_TEST_SUITE_P(
    Sequence, Splash,
    ::testing::Values(
        SplashCase{"IniAndDatabase", TScriptedModule::TIni::Present, TStartDb::Opens,
                   Concat({Start(), kLoadDb}), true},
        SplashCase{"IniNoDatabase", TScriptedModule::TIni::Present, TStartDb::Missing,
                   Concat({Start(), kLoadDb, ErrorLines(kCargaDb, kNoDb)}), false},
        SplashCase{"IniDamagedDatabase", TScriptedModule::TIni::Present, TStartDb::Damaged,
                   Concat({Start(), kLoadDb, ErrorLines(kCargaDb, kDamagedDb)}), false},
        SplashCase{"IniEmptyStart", TScriptedModule::TIni::Present, TStartDb::Empty,
                   Concat({Start(), kLoadDb}), false},
        SplashCase{"NoIniDatabase", TScriptedModule::TIni::Missing, TStartDb::Opens,
                   Concat({Start(), ErrorLines(kCargaIni, kNoIni), kLoadDb}), true},
        SplashCase{"NoIniNoDatabase", TScriptedModule::TIni::Missing, TStartDb::Missing,
                   Concat({Start(), ErrorLines(kCargaIni, kNoIni), kLoadDb,
                           ErrorLines(kCargaDb, kNoDb)}),
                   false},
        SplashCase{"NoIniEmptyStart", TScriptedModule::TIni::Missing, TStartDb::Empty,
                   Concat({Start(), ErrorLines(kCargaIni, kNoIni), kLoadDb}), false},
        SplashCase{"Exception", TScriptedModule::TIni::Throws, TStartDb::Opens,
                   Concat({Start(), ErrorLines(kCargaIni, "Error al leer la configuración."),
                           {"terminate"}}),
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the screen shows of the splash during each pause: whether its error
// line holds red text and its status line dark text.
QString Painted(TSplash& splash) {
  const QImage shown = splash.screen()->grabWindow(splash.winId()).toImage();
  if (shown.isNull()) return "nothing";
  auto any = [&](QRect area, auto test) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (test(shown.pixelColor(x, y))) return true;
    return false;
  };
  const bool red = any(QRect(0, 278, 620, 30).intersected(shown.rect()),
                       [](QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; });
  const bool dark = any(QRect(0, 262, 620, 16).intersected(shown.rect()),
                        [](QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; });
  return QString(red ? "red" : "") + (dark ? "text" : "");
}

TEST_F(TAppFixture, TheSplashPaintsEachLineBeforeItsPause) {
  dm.Ini = TScriptedModule::TIni::Missing;
  dm.IniStartDatabase = TempPath("NOHAY.KFX").toStdString();
  main->ShowSplash();
  auto* splash = qobject_cast<TSplash*>(main->Splash());
  ASSERT_NE(splash, nullptr);
  ui.SleepNote = [splash] { return Painted(*splash); };
  // One round of events, as the program's own services let run.
  ui.Process = [] { QCoreApplication::processEvents(); };
  ProcessEvents();
  ui.SleepNote = nullptr;
  ui.Process = nullptr;
  // Status lines alone, then each error line with its status line and, for
  // its last 1.5 s, without it.
  EXPECT_EQ(ui.Log, (QStringList{"text sleep 200", "text sleep 800", "redtext sleep 3000", "red sleep 1500",
                                 "text sleep 800", "redtext sleep 3000", "red sleep 1500"}));
}

// A reason of several lines under the warning shows whole: the error line,
// and the splash with it, grow while it shows and shrink back after.
TEST_F(TAppFixture, TheSplashShowsTheWholeReasonOfAFailedStartDatabase) {
  dm.Ini = TScriptedModule::TIni::Missing;
  dm.IniStartDatabase = TempPath("NOHAY.KFX").toStdString();
  main->ShowSplash();
  auto* splash = qobject_cast<TSplash*>(main->Splash());
  ASSERT_NE(splash, nullptr);
  auto* line = splash->findChild<QLabel*>("lblErr");
  ASSERT_NE(line, nullptr);
  ui.SleepNote = [&] {
    const bool whole = line->height() >= line->heightForWidth(line->width()) &&
                       splash->rect().contains(line->geometry());
    return QString(splash->height() > 308 ? "taller" : "308") + (whole ? "" : " cut");
  };
  ProcessEvents();
  ui.SleepNote = nullptr;
  EXPECT_EQ(ui.Log, (QStringList{"308 sleep 200", "308 sleep 800", "308 sleep 3000", "308 sleep 1500", "308 sleep 800",
                                 "taller sleep 3000", "taller sleep 1500"}));
}

TEST_F(TAppFixture, OpeningTheStartDatabaseShowsGroupsAndNameBeforeTheSplashGoes) {
  UseFakeForms();
  dm.IniStartDatabase = NewDatabase("AVES.KFX").toStdString();
  main->ShowSplash();
  QPointer<QWidget> splash = main->Splash();
  ProcessEvents();
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(formLog, QStringList{"start grupos 0"});
  EXPECT_EQ(main->StatusText(1).toStdString(), dm.IniStartDatabase);
}

// Until the splash has gone the commands stay off: a dialog opened from one
// would stand under the splash and stop the sequence half way.
TEST_F(TAppFixture, CommandsStayOffUntilTheSplashHasGone) {
  dm.IniStartDatabase.clear();
  main->ShowSplash();
  QPointer<QWidget> splash = main->Splash();
  QMenuBar* bar = main->menuBar();
  QAction* sistema = bar->actions().value(0);
  ASSERT_NE(sistema, nullptr);
  // A click on "&Sistema", as a user would while the splash shows.
  auto clickMenu = [&] {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(sistema).center());
    QWidget* popup = QApplication::activePopupWidget();
    if (popup) popup->close();
    return popup ? QString("menu") : QString("nothing");
  };
  ui.SleepNote = clickMenu;
  ProcessEvents();
  ui.SleepNote = nullptr;
  ASSERT_TRUE(splash.isNull());
  EXPECT_EQ(ui.Log, (QStringList{"nothing sleep 200", "nothing sleep 800", "nothing sleep 800"}));
  EXPECT_EQ(clickMenu(), "menu");
}

// A box is never a child of the splash, which frees itself while a box that
// opened during the start-up may still be open; and the splash, always on
// top, stands aside while the box shows.
TEST_F(TAppFixture, ABoxOpenedOverTheSplashOutlivesIt) {
  auto* splash = new TSplash(main.get());
  splash->show();
  QCoreApplication::removePostedEvents(splash);  // no sequence: the splash stands still
  splash->activateWindow();
  QApplication::setActiveWindow(splash);
  QPointer<TSplash> watched = splash;
  QString seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = box->parentWidget() == splash ? "child of the splash" : "over the main window";
    seen += splash->isVisible() ? ", splash shown" : ", splash aside";
    if (box->parentWidget() != splash) delete splash;
    box->done(QMessageBox::Ok);
  });
  TQtUiServices qt;
  EXPECT_EQ(qt.MessageBox("Base de datos en modo lectura.", "Vorl 4.1 AF Xe", TMsgDlgType::Warning,
                          TMsgDlgButtons::Ok),
            TModalResult::Ok);
  EXPECT_EQ(seen, "over the main window, splash aside");
  EXPECT_TRUE(watched.isNull());
}

// The splash comes back once a box of the running sequence has closed.
TEST_F(TAppFixture, TheSplashComesBackAfterABox) {
  auto* splash = new TSplash(main.get());
  splash->show();
  QCoreApplication::removePostedEvents(splash);
  {
    TSplashAside aside;
    EXPECT_FALSE(splash->isVisible());
  }
  EXPECT_TRUE(splash->isVisible());
  delete splash;
}

}  // namespace
}  // namespace vorl::testing
