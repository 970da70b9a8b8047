#pragma once
// Saving a finished report in the temporary folder and opening it with the
// system's spreadsheet program; the time-stamped report file names.
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "workbook.h"

namespace vorl::reports {

// Date-time formats of the report file names; quoted parts are literal.
inline constexpr std::string_view MezclaFileFormat = R"("Mezcla-"yymmdd-hhnnss".xls")";
inline constexpr std::string_view SolFileFormat = R"("Sol-"yymmdd-hhnnss".xls")";
inline constexpr std::string_view AporteFileFormat = R"("Aporte-"yymmdd-hhnnss".xls")";
inline constexpr std::string_view BatchFileFormat = R"("Batch-"yymmdd-hhnnss".xls")";
inline constexpr std::string_view SensFileFormat = R"("Sens-"yymmdd-hhnnss".xls")";

// Formats a local date and time: text in double or single quotes is copied,
// yyyy/yy year, mm month, dd day, hh hour (24-hour clock), nn minutes, ss
// seconds, every number with leading zeros; any other character is copied.
// No locale setting changes the result.
std::string FormatReportDateTime(std::string_view format, const std::tm& when);
// The same for the current local time.
std::string FormatReportDateTimeNow(std::string_view format);

// The temporary folder with its trailing '/': TMPDIR, else /tmp.
std::string TemporaryFolder();

// Opens a saved report with the system's spreadsheet program. The
// application provides one; tests install one that records the path.
class FileOpener {
public:
  virtual ~FileOpener() = default;
  // Returns at once; the program starts on its own. An opener that cannot
  // hand the file over tells the user where the file is.
  virtual void Open(const std::string& path) = 0;
};

// The opener SaveAndShowXLS uses; none until the application installs one.
void SetFileOpener(std::shared_ptr<FileOpener> opener);
std::shared_ptr<FileOpener> CurrentFileOpener();

// Saves the workbook as TemporaryFolder() + fileName and hands the path to
// the opener. A save that fails throws WorkbookError (for the calling window
// to show) and opens nothing: an older file of the same name is not shown as
// if it were this report. Throws std::logic_error when no opener is set.
void SaveAndShowXLS(const Workbook& book, std::string_view fileName);
void SaveAndShowXLS(const Workbook& book, std::string_view fileName, FileOpener& opener);

}  // namespace vorl::reports
