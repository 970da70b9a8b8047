/*
 * Gives each report test its own folder to save into and turns saved workbooks into PDFs.
 * ReportSandbox's constructor makes an empty folder under the system temporary path, points TMPDIR
 * at it and swaps in a RecordingOpener for the current file opener. The destructor restores TMPDIR
 * and the opener and deletes the folder. SavedFile reads the report's one output back from that
 * folder. ArtifactsFolder finds where PDFs are kept, and ConvertToPdf copies workbooks there and
 * converts them all in one LibreOffice run.
 */
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace vorl::reports::testing {
namespace fs = std::filesystem;

ReportSandbox::ReportSandbox() {
  // The process id plus a static counter gives each sandbox a distinct folder, e.g.
  // vorl-report-1234-0 and then vorl-report-1234-1.
  static std::atomic<int> counter{0};
  folder_ = fs::temp_directory_path() /
            ("vorl-report-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears what an earlier run left under the same name, so SavedFile sees only this test's file.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  // Whether TMPDIR was set, and to what, is kept so the destructor can restore it exactly,
  // including leaving it unset.
  if (const char* old = std::getenv("TMPDIR")) {
    hadTmpdir_ = true;
    oldTmpdir_ = old;
  }
  ::setenv("TMPDIR", folder_.c_str(), 1);
  opener_ = std::make_shared<RecordingOpener>();
  oldOpener_ = CurrentFileOpener();
  SetFileOpener(opener_);
}

ReportSandbox::~ReportSandbox() {
  SetFileOpener(oldOpener_);
  if (hadTmpdir_) ::setenv("TMPDIR", oldTmpdir_.c_str(), 1);
  else ::unsetenv("TMPDIR");
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

fs::path ReportSandbox::SavedFile() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder_)) files.push_back(entry.path());
  EXPECT_EQ(files.size(), 1u) << "the report should save exactly one file";
  // After the expectation has already recorded a failure, an empty folder yields an empty path and
  // several files yield the first in directory order.
  return files.empty() ? fs::path() : files.front();
}

fs::path ArtifactsFolder() {
#ifdef VORL_ARTIFACTS_DIR
  // A compile-time definition wins over the environment variable and the search next to the
  // executable.
  return fs::path(VORL_ARTIFACTS_DIR);
#else
  if (const char* env = std::getenv("VORL_ARTIFACTS_DIR")) return fs::path(env);
  // The test binary lives in <build>/reports; the artefacts in <build>/test-artifacts.
  std::error_code ec;
  // Finds the test binary through /proc/self/exe; if that cannot be read, no folder is reported.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path folder = exe.parent_path().parent_path() / "test-artifacts";
  return fs::is_directory(folder) ? folder : fs::path();
#endif
}

std::vector<fs::path> ConvertToPdf(const std::vector<fs::path>& xls, const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string names;
  for (const fs::path& file : xls) {
    // Any copy error abandons the whole conversion with no PDFs; overwrite_existing lets repeated
    // runs replace earlier copies.
    fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) return {};
    names += " '" + file.filename().string() + "'";
  }
  // Without soffice on PATH nothing is converted, but the copies made above stay in folder.
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) return {};
  // A private profile, so a running office or a locked user profile does not interfere.
  fs::path profile = fs::temp_directory_path() / ("vorl-lo-profile-" + std::to_string(::getpid()));
  // A hung office must not hold up the test run.
  const std::string cmd = "cd '" + folder.string() + "' && timeout 180 soffice --headless -env:UserInstallation=file://" +
                          profile.string() + " --convert-to pdf" + names + " >/dev/null 2>&1";
  // The command runs inside folder, so LibreOffice writes each PDF next to its copy.
  const int rc = std::system(cmd.c_str());
  fs::remove_all(profile, ec);
  std::vector<fs::path> pdfs;
  if (rc != 0) return pdfs;
  for (const fs::path& file : xls) {
    // Only PDFs that exist are listed, so a caller can compare the count with the inputs to detect
    // a partial conversion.
    fs::path pdf = folder / file.filename().replace_extension(".pdf");
    if (fs::exists(pdf)) pdfs.push_back(pdf);
  }
  return pdfs;
}

}  // namespace vorl::reports::testing
