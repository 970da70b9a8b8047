// The start-up sequence: every text and pause in order, over the outcomes of
// the settings file and the start database, and the exception path.
#include <QFile>

#include "app_fixture.h"
#include "shell/custom_events.h"
#include "shared_records.h"
#include "shell/splash.h"

namespace vorl::testing {
namespace {

enum class TStartDb { Opens, Missing, Empty };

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
const QString kNoDb = "Advertencia: No se encontró la base de datos...";

QStringList Start() { return {kIni + "| sleep 200", kCargaIni + "| sleep 800"}; }
QStringList ErrorLines(const QString& status, const QString& error) {
  return {status + "|" + error + " sleep 3000", "|" + error + " sleep 1500"};
}

class Splash : public TAppFixture, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(Splash, ShowsEachStepForItsTime) {
  const SplashCase& c = GetParam();
  dm.Ini = c.ini;
  const QString file = NewDatabase("AVES.KFX");
  dm.IniStartDatabase = c.db == TStartDb::Opens     ? file.toStdString()
                        : c.db == TStartDb::Missing ? TempPath("NOHAY.KFX").toStdString()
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

}  // namespace
}  // namespace vorl::testing
