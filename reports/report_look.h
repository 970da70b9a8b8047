#pragma once
// The look every report sheet shares: banner, title, label column, the named
// looks of blocks, the info block and the texts several reports show.
//
// A report sheet is built in this order:
//   Worksheet& sheet = book.AddSheet();
//   sheet.SetName("Lote");
//   SetReportColumnWidths(sheet, {23, 13, 13, 13, 13});   // B onwards; A and row 3 too
//   FormatBannerXLS(sheet.GetRange("B1", "F1"));
//   FormatTituloXLS(sheet.GetRange("B3", "F3"), "RESULTADO DE LA MEZCLA");
//   WriteInfoBlockXLS(sheet, 6, {"Mezcla: ", name, date, database, group});
//   ApplyHeaderLook(sheet.GetRange("B11", "F11"));  ... body rows, TOTAL row.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "workbook.h"

namespace vorl::reports {

// Colours as integers with red in the lowest byte.
inline constexpr std::uint32_t ColorDarkBlue = 7884319;       // banner and title font
inline constexpr std::uint32_t ColorLightBlue = 15123099;     // title fill
inline constexpr std::uint32_t ColorMidBlue = 11892015;       // labels, column headers, TOTAL rows
inline constexpr std::uint32_t ColorVeryLightBlue = 16247773;  // info values
inline constexpr std::uint32_t ColorWhite = 16777215;
inline constexpr std::uint32_t ColorBlack = 0;
inline constexpr std::uint32_t ColorRed = 255;      // status marks
inline constexpr std::uint32_t ColorYellow = 65535;  // status marks

// Palette fills of body rows.
inline constexpr int PaletteNameCell = 37;    // pale blue, first column
inline constexpr int PaletteNumberCell = 19;  // light yellow, the other cells

inline constexpr const char* ReportFontName = "Calibri";
inline constexpr double BannerFontSize = 16;
inline constexpr double TitleFontSize = 16;
inline constexpr double HeaderFontSize = 12;
inline constexpr double TotalFontSize = 12;
inline constexpr double BodyFontSize = 11;

inline constexpr const char* QuantityFormat = "0.0000";
inline constexpr const char* MoneyFormat = "#,##0.00";
inline constexpr const char* MoneyFormat4 = "#,##0.0000";

inline constexpr double MarginColumnWidth = 1.14;  // column A
inline constexpr double TitleRowHeight = 21.5;     // row 3
inline constexpr int BannerRow = 1;
inline constexpr int TitleRow = 3;

// "ALTERNA" for an alternative solution, "ÓPTIMA" for an optimal one:
// TipoSolucionStr[SolOpt].
inline constexpr std::array<const char*, 2> TipoSolucionStr = {"ALTERNA", "ÓPTIMA"};

// Texts the application holds for every report. Until it sets them, the
// banner shows the program's name and the formulator the user's login name.
const std::string& ReportBannerText();
std::string DefaultReportBannerText();  // "Vorl 4.1 AF Xe"
std::string DefaultFormulatorName();    // the login name, empty when unknown
void SetReportBannerText(std::string text);
const std::string& FormulatorName();
void SetFormulatorName(std::string name);

// Column A as the narrow margin, the widths of B onwards, and row 3's height.
void SetReportColumnWidths(Worksheet& sheet, std::initializer_list<double> widthsFromB);

// Row 1 from B to the last report column: merged, banner look, ReportBannerText.
void FormatBannerXLS(const Range& range);
// Row 3 (or a section title) from B to the last report column: merged, title
// look, the text.
void FormatTituloXLS(const Range& range, std::string_view text);
// B5:B9: label look, and the labels of rows 6 to 9. B5 is left to the caller.
void FormatEtiquetasXLS(const Range& range);

// The named looks. Each sets only its own attributes; a report that gives one
// cell of a block something else sets it afterwards.
void ApplyBannerLook(const Range& range);  // without merging or the text
void ApplyTitleLook(const Range& range);   // likewise
void ApplyLabelLook(const Range& range);
void ApplyInfoLook(const Range& range);
void ApplyHeaderLook(const Range& range);
void ApplyNameCellLook(const Range& range);
void ApplyNumberCellLook(const Range& range);
// Font and fill only; alignment and number format are the report's.
void ApplyTotalLook(const Range& range);

// The info block of rows 5 to 9 (mix, solution and contribution reports).
struct InfoBlock {
  std::string label;     // B5: "Mezcla: ", "Fórmula", ...
  std::string name;      // C5: the mix or formula
  std::string dateTime;  // C6: its date and time as text
  std::string database;  // C7: file name of the open database
  std::string group;     // C8: the group's name
};
// Labels in B5:B9, the info look on C5 to the last report column over rows
// 5 to 9, the values in C5:C9 and FormulatorName in C9.
void WriteInfoBlockXLS(Worksheet& sheet, int lastColumn, const InfoBlock& info);

}  // namespace vorl::reports
