/*
 * Turns date-time patterns into report file names, picks the temporary folder, and saves a
 * workbook there before handing its path to a FileOpener. The installed opener is a shared_ptr
 * held in a function-local static and set through SetFileOpener. The one-argument SaveAndShowXLS
 * takes a copy of that pointer and delegates to the overload with an explicit opener. That
 * overload checks the name, saves, and opens only after the save has returned.
 */
#include "save_and_show.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vorl::reports {
namespace {

std::shared_ptr<FileOpener>& InstalledOpener() {
  static std::shared_ptr<FileOpener> opener;
  return opener;
}

void AppendNumber(std::string& out, int value, int digits) {
  char buffer[16];
  // %0*d takes the width from digits and pads with zeros: month 3 with 2 digits gives "03". The
  // width is a minimum, so a wider value keeps all its digits.
  std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
  out += buffer;
}

}  // namespace

std::string FormatReportDateTime(std::string_view format, const std::tm& when) {
  std::string out;
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    // A quoted run is copied without its quotes. An unmatched quote copies the rest of the format
    // as literal text.
    if (c == '"' || c == '\'') {
      const std::size_t close = format.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? format.size() : close;
      out.append(format.substr(i + 1, end - i - 1));
      i = end == format.size() ? end : end + 1;
      continue;
    }
    auto at = [&](std::string_view token) { return format.substr(i, token.size()) == token; };
    // yyyy is tested before yy so that four y's give one four-digit year, not two two-digit years.
    if (at("yyyy")) {
      AppendNumber(out, when.tm_year + 1900, 4), i += 4;
    } else if (at("yy")) {
      AppendNumber(out, (when.tm_year + 1900) % 100, 2), i += 2;
    } else if (at("mm")) {
      AppendNumber(out, when.tm_mon + 1, 2), i += 2;
    } else if (at("dd")) {
      AppendNumber(out, when.tm_mday, 2), i += 2;
    } else if (at("hh")) {
      AppendNumber(out, when.tm_hour, 2), i += 2;
    } else if (at("nn")) {
      AppendNumber(out, when.tm_min, 2), i += 2;
    } else if (at("ss")) {
      AppendNumber(out, when.tm_sec, 2), i += 2;
    } else {
      out.push_back(c), ++i;
    }
  }
  return out;
}

std::string FormatReportDateTimeNow(std::string_view format) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // local starts zeroed, and localtime_r fills it from the current time in the local time zone.
  localtime_r(&now, &local);
  return FormatReportDateTime(format, local);
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = folder && *folder ? folder : "/tmp";
  // path is never empty here, because either TMPDIR was non-empty or "/tmp" was used. A slash is
  // added only when missing, so a TMPDIR ending in '/' is not doubled.
  if (path.back() != '/') path.push_back('/');
  return path;
}

void SetFileOpener(std::shared_ptr<FileOpener> opener) { InstalledOpener() = std::move(opener); }

std::shared_ptr<FileOpener> CurrentFileOpener() { return InstalledOpener(); }

void SaveAndShowXLS(const Workbook& book, std::string_view fileName) {
  // Copying the shared_ptr keeps the opener alive for the whole call, even if SetFileOpener
  // replaces it meanwhile.
  const std::shared_ptr<FileOpener> opener = InstalledOpener();
  if (!opener) throw std::logic_error("SaveAndShowXLS: no file opener installed");
  SaveAndShowXLS(book, fileName, *opener);
}

void SaveAndShowXLS(const Workbook& book, std::string_view fileName, FileOpener& opener) {
  // Empty names, "." and "..", and any name containing '/' are rejected, so the file always lands
  // directly in the temporary folder.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string_view::npos)
    throw WorkbookError("Nombre de archivo de reporte no válido: \"" + std::string(fileName) + "\".");
  const std::string path = TemporaryFolder() + std::string(fileName);
  book.SaveAs(path);  // throws: nothing is opened
  opener.Open(path);
}

}  // namespace vorl::reports
