// Whether the desktop has a program for a file, read from its own lists
// before anything starts, and what the user learns when the opener fails
// afterwards: a note in the status bar, never a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <utility>
#include <vector>

#include "fake_desktop.h"
#include "scripted_ui.h"
#include "wait_for.h"
#include "shell/desktop_programs.h"
#include "shell/qt_ui_services.h"

namespace vorl::testing {
namespace {

TEST(DesktopPrograms, AProgramForAWorkbookIsKnownFromTheDesktopsLists) {
  const QString excel = "application/vnd.ms-excel;";
  struct Case {
    const char* name;
    std::vector<std::pair<QString, QString>> files;  // in the desktop: path, text
    bool found;
  };
  const Case cases[] = {
      {"no program", {}, false},
      {"the user's program for workbooks", {{"home/applications/hoja.desktop", TFakeDesktop::Entry(excel)}}, true},
      {"the system's, for another name of the type",
       {{"system/applications/hoja.desktop", TFakeDesktop::Entry("text/csv;application/x-msexcel;")}},
       true},
      {"a program for other files", {{"system/applications/hoja.desktop", TFakeDesktop::Entry("text/csv;")}}, false},
      {"its program is not installed",
       {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel, "Exec=no-hay-hoja-vorl %f\n")}},
       false},
      {"its TryExec program is not installed",
       {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel, "TryExec=no-hay-hoja-vorl\n")}},
       false},
      {"its program in quotes, with a space in its folder",
       {{"system/applications/hoja.desktop",
         TFakeDesktop::Entry(excel, "Exec=\"%ROOT%/mis programas/hoja\" %f\n")},
        {"mis programas/hoja", "#!/bin/sh\n"}},
       true},
      {"a hidden entry", {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel, "Hidden=true\n")}}, false},
      {"the user's hidden entry hides the system's",
       {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel)},
        {"home/applications/hoja.desktop", TFakeDesktop::Entry(excel, "Hidden=true\n")}},
       false},
      {"not an application", {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel, "Type=Link\n")}}, false},
      {"named by the user's associations",
       {{"system/applications/visor.desktop", TFakeDesktop::Entry("")},
        {"config/mimeapps.list", "[Default Applications]\napplication/vnd.ms-excel=visor.desktop;\n"}},
       true},
      {"named by the associations, not installed",
       {{"config/mimeapps.list", "[Default Applications]\napplication/vnd.ms-excel=ausente.desktop;\n"}}, false},
      {"named in a vendor's folder",
       {{"system/applications/marca/hoja.desktop", TFakeDesktop::Entry("")},
        {"system/applications/mimeapps.list", "[Added Associations]\napplication/vnd.ms-excel=marca-hoja.desktop;\n"}},
       true},
      {"taken from the type by the associations",
       {{"system/applications/hoja.desktop", TFakeDesktop::Entry(excel)},
        {"config/mimeapps.list", "[Removed Associations]\napplication/vnd.ms-excel=hoja.desktop;\n"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeDesktop desktop;
    for (const auto& [path, text] : c.files) {
      QString body = text;
      desktop.Write(path, body.replace("%ROOT%", desktop.Path("")), !path.endsWith(".desktop") && !path.endsWith(".list"));
    }
    desktop.Write("Sol-250309-143005.xls", "libro");
    EXPECT_EQ(DesktopHasProgramFor(desktop.Path("Sol-250309-143005.xls")), c.found);
  }
}

// The program's services with the notes they leave in the status bar.
class TNotedServices : public TQtUiServices {
public:
  TNotedServices() { SetUiServices(this); }
  ~TNotedServices() override { SetUiServices(nullptr); }
  void ShowNote(const QString& Text) override { notes << Text; }
  QStringList notes;
};

// A workbook that no program takes is not handed over: the caller learns it
// at once. Where a program takes it, or for an address, the opener runs, and
// its failure comes later as a note, which takes no keys.
TEST(OpenUrl, TellsAtOnceWhatNoProgramTakesAndLaterFailuresInTheStatusBar) {
  TFakeDesktop desktop;
  const QString record = desktop.Path("abiertos.txt");
  desktop.Write("falla", QString("#!/bin/sh\necho \"$1\" >> '%1'\nexit 3\n").arg(record), true);
  TEnvironmentVariable opener(kOpenerVariable, desktop.Path("falla").toLocal8Bit());
  const QString workbook = desktop.Path("Solución.xls");
  desktop.Write("Solución.xls", "libro");
  TNotedServices qt;
  // A box, at any time, would take the keys typed for something else.
  QTimer boxes;
  QObject::connect(&boxes, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a box: " << box->windowTitle().toStdString();
      box->reject();
    }
  });
  boxes.start(10);

  EXPECT_FALSE(qt.OpenUrl(QUrl::fromLocalFile(workbook), "no abierto"));
  EXPECT_FALSE(WaitFor([&] { return QFile::exists(record); }, 300));
  EXPECT_TRUE(qt.notes.isEmpty());

  desktop.Write("home/applications/hoja.desktop", TFakeDesktop::Entry("application/vnd.ms-excel;"));
  EXPECT_TRUE(qt.OpenUrl(QUrl::fromLocalFile(workbook), "no abierto"));
  // The note of an earlier failure goes as the file is handed over.
  EXPECT_EQ(qt.notes, QStringList{QString()});
  EXPECT_TRUE(WaitFor([&] { return qt.notes.size() == 2; }, 20000));
  EXPECT_EQ(qt.notes, (QStringList{QString(), "no abierto"}));

  qt.notes.clear();
  const QUrl address("https://example.org/video");
  EXPECT_TRUE(qt.OpenUrl(address, "sin navegador"));
  EXPECT_TRUE(WaitFor([&] { return qt.notes.size() == 2; }, 20000));
  EXPECT_EQ(qt.notes, (QStringList{QString(), "sin navegador"}));
  QFile log(record);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(log.readAll()), workbook + "\n" + address.toString() + "\n");
}

}  // namespace
}  // namespace vorl::testing
