#pragma once
// A recording stand-in for the application and a fixture with a module and
// a temporary folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kfx_host.h"
#include "tdm_wuq.h"
#include "test_files.h"

namespace vorl::dbtest {

class RecordingHost : public TKFXHost {
public:
  void CloseChildWindows() override { events.push_back("close windows"); }
  void PostMainCmd(int wParam, long lParam) override {
    events.push_back("post " + std::to_string(wParam) + "," + std::to_string(lParam));
  }
  void ShowInformation(const std::string& text) override { events.push_back("info " + text); }
  void ShowError(const std::string& text, const std::string& caption) override {
    events.push_back("error " + caption + ": " + text);
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
};

class KfxTest : public ::testing::Test {
protected:
  KfxTest() {
    dm.SetHost(&host);
    dm.SetUserName("O'Neill");
  }

  // A new file at `name` in the temporary folder; the host's record cleared.
  std::string NewFile(const std::string& name = "AVES.KFX") {
    std::string path = folder.File(name);
    EXPECT_TRUE(dm.CrearNuevo(path));
    host.Take();
    return path;
  }

  // Refused, the file unchanged, nothing posted.
  void ExpectRefused(const std::string& path);
  // Refused so, as damaged, with `detail` in the text below the refusal.
  void ExpectDamaged(const std::string& path, const std::string& detail);

  TempFolder folder;
  RecordingHost host;
  TdmWuq dm;
};

// Whole contents of a file, to show that a refused open changed nothing.
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Runs `body` in a child process, for what must bind that process alone (a
// file-size limit, a signal's disposition), and returns the text it
// returned; a child killed by a signal fails the test.
std::string InChildProcess(const std::function<std::string()>& body);

// Runs `sql` on file `path` through a plain SQLite connection: the
// program's own refuses schema edits.
void RawExec(const std::string& path, const std::string& sql);

// Damages index `index` of file `path` the way a bad sector or a torn write
// would: runs `change` on its table while the index is hidden from SQLite,
// so the index keeps entries that no longer match the rows.
void DesyncIndex(const std::string& path, const std::string& index, const std::string& change);

}  // namespace vorl::dbtest
