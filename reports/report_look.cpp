/*
 * Holds the report-wide banner text and formulator name, and applies the shared fonts, fills and
 * alignments to worksheet ranges. Both texts live in function-local statics, so each default is
 * computed only when a report first reads it or a setter first runs, and a setter changes every
 * sheet built afterwards. The Apply*Look functions set only their own attributes, mostly through
 * ReportFont. The Format*XLS functions add merging and text, and WriteInfoBlockXLS combines the
 * labels, the info look and the values of rows 5 to 9.
 */
#include "report_look.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "program_version.h"

namespace vorl::reports {

std::string DefaultReportBannerText() {
  // Joins the version numbers from program_version.h with std::to_string, so the result follows
  // whatever version the build defines.
  return "Vorl " + std::to_string(VORL_VERSION_MAJOR) + "." + std::to_string(VORL_VERSION_MINOR) + " AF Xe";
}

std::string DefaultFormulatorName() {
  // The effective user's passwd entry is tried first. An entry that is missing or has a null or
  // empty name falls through to USER and then LOGNAME, and the first non-empty value wins. The
  // result is empty only when all three fail.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  for (const char* variable : {"USER", "LOGNAME"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return {};
}

namespace {

// Initialised on the first call, not at program start, so DefaultReportBannerText runs at most
// once.
std::string& BannerText() {
  static std::string text = DefaultReportBannerText();
  return text;
}

std::string& Formulator() {
  static std::string name = DefaultFormulatorName();
  return name;
}

// Sets the name, size and colour together. The name and number cell looks set only the name and
// size, so their font colour is left as it was.
void ReportFont(const Range& range, double size, std::uint32_t color) {
  range.SetFontName(ReportFontName);
  range.SetFontSize(size);
  range.SetFontColor(color);
}

}  // namespace

const std::string& ReportBannerText() { return BannerText(); }
void SetReportBannerText(std::string text) { BannerText() = std::move(text); }
const std::string& FormulatorName() { return Formulator(); }
void SetFormulatorName(std::string name) { Formulator() = std::move(name); }

// Columns(1) is column A, so the list starts at column 2 (B). For example, {23, 13, 13, 13, 13}
// sets B to F. The title row height is set whatever the list holds.
void SetReportColumnWidths(Worksheet& sheet, std::initializer_list<double> widthsFromB) {
  Range all = sheet.Cells();
  all.Columns(1).SetColumnWidth(MarginColumnWidth);
  int column = 2;
  for (double width : widthsFromB) all.Columns(column++).SetColumnWidth(width);
  all.Rows(TitleRow).SetRowHeight(TitleRowHeight);
}

// Matches the styling of FormatBannerXLS without the merge or the value.
void ApplyBannerLook(const Range& range) {
  ReportFont(range, BannerFontSize, ColorDarkBlue);
  range.SetHorizontalAlignment(HAlign::Right);
  range.SetFontBold(true);
}

void ApplyTitleLook(const Range& range) {
  ReportFont(range, TitleFontSize, ColorDarkBlue);
  range.SetHorizontalAlignment(HAlign::Center);
  range.SetFontBold(true);
  range.SetFillColor(ColorLightBlue);
}

void ApplyLabelLook(const Range& range) {
  ReportFont(range, BodyFontSize, ColorWhite);
  range.SetFontBold(true);
  range.SetFillColor(ColorMidBlue);
}

void ApplyInfoLook(const Range& range) {
  ReportFont(range, BodyFontSize, ColorBlack);
  range.SetFontBold(true);
  range.SetFillColor(ColorVeryLightBlue);
  range.SetHorizontalAlignment(HAlign::Left);
}

void ApplyHeaderLook(const Range& range) {
  ReportFont(range, HeaderFontSize, ColorWhite);
  range.SetFontBold(true);
  range.SetFillColor(ColorMidBlue);
  range.SetHorizontalAlignment(HAlign::Center);
  range.SetVerticalAlignment(VAlign::Center);
}

void ApplyNameCellLook(const Range& range) {
  range.SetFontName(ReportFontName);
  range.SetFontSize(BodyFontSize);
  range.SetFillColorIndex(PaletteNameCell);
}

void ApplyNumberCellLook(const Range& range) {
  range.SetFontName(ReportFontName);
  range.SetFontSize(BodyFontSize);
  range.SetFillColorIndex(PaletteNumberCell);
  range.SetNumberFormat(QuantityFormat);
}

void ApplyTotalLook(const Range& range) {
  ReportFont(range, TotalFontSize, ColorWhite);
  range.SetFontBold(true);
  range.SetFillColor(ColorMidBlue);
}

// The banner text is read on each call, so SetReportBannerText affects only sheets formatted after
// it.
void FormatBannerXLS(const Range& range) {
  range.Merge();
  ReportFont(range, BannerFontSize, ColorDarkBlue);
  range.SetValue(ReportBannerText());
  range.SetHorizontalAlignment(HAlign::Right);
  range.SetFontBold(true);
}

void FormatTituloXLS(const Range& range, std::string_view text) {
  range.Merge();
  ReportFont(range, TitleFontSize, ColorDarkBlue);
  range.SetHorizontalAlignment(HAlign::Center);
  range.SetFontBold(true);
  range.SetFillColor(ColorLightBlue);
  range.SetValue(text);
}

// Cell positions count from 1 within the range, so for B5:B9 Cell(2, 1) is B6 and Cell(5, 1) is
// B9.
void FormatEtiquetasXLS(const Range& range) {
  ApplyLabelLook(range);
  range.Cell(2, 1).SetValue("Fecha y hora");
  range.Cell(3, 1).SetValue("Base de datos");
  range.Cell(4, 1).SetValue("Grupo");
  range.Cell(5, 1).SetValue("Formulador");
}

void WriteInfoBlockXLS(Worksheet& sheet, int lastColumn, const InfoBlock& info) {
  FormatEtiquetasXLS(sheet.GetRange(5, 2, 9, 2));
  sheet.Cells().Cell(5, 2).SetValue(info.label);
  // std::max keeps the values block starting and ending no earlier than column C. A lastColumn of
  // 7 gives C5:G9, and anything below 3 gives C5:C9.
  Range values = sheet.GetRange(5, 3, 9, std::max(lastColumn, 3));
  ApplyInfoLook(values);
  values.Cell(1, 1).SetValue(info.name);
  values.Cell(2, 1).SetValue(info.dateTime);
  values.Cell(3, 1).SetValue(info.database);
  values.Cell(4, 1).SetValue(info.group);
  // The formulator is read at write time, so a SetFormulatorName call before building the report
  // shows here.
  values.Cell(5, 1).SetValue(FormulatorName());
}

}  // namespace vorl::reports
