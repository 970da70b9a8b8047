#pragma once
// Writing a workbook as an Excel 97-2003 file: BIFF8 records in the
// "Workbook" stream of a compound document.
#include <cstdint>
#include <string>
#include <vector>

namespace vorl::reports {

class Workbook;

// What a column or row measures when nobody set it.
inline constexpr double XlsDefaultColumnWidth = 8;  // characters
inline constexpr double XlsDefaultRowHeight = 15;   // points, fits the default Calibri 11

// The BIFF8 "Workbook" stream alone.
std::vector<std::uint8_t> BuildWorkbookStream(const Workbook& book);
// The whole .xls file image.
std::vector<std::uint8_t> BuildXlsFile(const Workbook& book);

// Writes the bytes to a new file beside path and renames it over path, so a
// failure never leaves a cut-off file under that name. The file gets the
// mode the user's umask gives new files; a file at path that the user may
// not write is not replaced. Throws WorkbookError with the reason in Spanish.
void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vorl::reports
