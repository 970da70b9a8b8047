/*
 * Holds the editable model behind a spreadsheet. A Workbook owns its Worksheets and a list of
 * distinct CellFormats; each Worksheet keeps cells keyed by row and column, plus merges, column
 * widths and row heights; a Range is a rectangle on one sheet, and every edit goes through it.
 * Cells refer to formats by index into the workbook's list, where InternFormat gives equal formats
 * one index. Index 0 is the default format the constructor interns, so a cell with format 0 and no
 * value is removed from the map. Saving turns the whole model into bytes through BuildXlsFile.
 */
#include "workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "palette.h"
#include "unicode_text.h"
#include "xls_file.h"

namespace vorl::reports {
namespace {

// Formatting goes cell by cell; a block this large is a programming slip
// (formatting the whole sheet) rather than a report.
constexpr long MaxCellsPerOperation = 1L << 20;

// Wraps a name in double quotes so that error messages show exactly what was given, spaces
// included.
std::string Quote(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.push_back('"');
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

// Rows and columns are 1-based; anything outside the sheet throws a WorkbookError naming the
// value.
void CheckCell(int row, int column) {
  if (row < 1 || row > MaxRows)
    throw WorkbookError("La fila " + std::to_string(row) + " está fuera de la hoja (1 a 65536).");
  if (column < 1 || column > MaxColumns)
    throw WorkbookError("La columna " + std::to_string(column) + " está fuera de la hoja (1 a 256).");
}

// Bijective base 26 with no zero digit: for 28, (27 % 26) gives 'B', then (27 / 26) is 1, which
// gives 'A', so the result is "AB".
std::string ColumnLetters(int column) {
  std::string letters;
  for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Accepts an optional '$' before the letters and before the digits, so "$B$3" and "b3" both give
// row 3, column 2.
CellAddress ParseCellName(std::string_view name) {
  std::size_t i = 0;
  if (i < name.size() && name[i] == '$') ++i;
  long column = 0;
  const std::size_t lettersStart = i;
  // At most four letters and seven digits are read, so the numbers cannot overflow; longer names
  // stop early and then fail the i != name.size() check.
  while (i < name.size() && std::isalpha(static_cast<unsigned char>(name[i])) && i - lettersStart < 4)
    column = column * 26 + (std::toupper(static_cast<unsigned char>(name[i++])) - 'A' + 1);
  const bool hasLetters = i > lettersStart;
  if (i < name.size() && name[i] == '$') ++i;
  long row = 0;
  const std::size_t digitsStart = i;
  while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])) && i - digitsStart < 7)
    row = row * 10 + (name[i++] - '0');
  // Letters and digits are both required, and nothing may follow them.
  if (!hasLetters || i == digitsStart || i != name.size())
    throw WorkbookError("Nombre de celda no válido: " + Quote(name) + ".");
  // Row 0, as in "A0", lands here; a column is at least 1 because letters were required.
  if (column > MaxColumns || row < 1 || row > MaxRows)
    throw WorkbookError("La celda " + Quote(name) + " está fuera de la hoja.");
  return CellAddress{static_cast<int>(row), static_cast<int>(column)};
}

std::string CellName(int row, int column) { return ColumnLetters(column) + std::to_string(row); }

// ---- Range -----------------------------------------------------------------

Range Range::Cell(int row, int column) const {
  // Row and column count from the range's own top-left cell, so Cell(1, 1) of a range starting at
  // B2 is B2; the result is checked against the sheet, not against the range.
  const int r = rect_.firstRow + row - 1, c = rect_.firstColumn + column - 1;
  CheckCell(r, c);
  return Range(sheet_, CellRect{r, c, r, c});
}

// A column of the range keeps the range's rows; Cells().Columns(2) is all of column B.
Range Range::Columns(int i) const {
  const int c = rect_.firstColumn + i - 1;
  CheckCell(rect_.firstRow, c);
  return Range(sheet_, CellRect{rect_.firstRow, c, rect_.lastRow, c});
}

Range Range::Rows(int i) const {
  const int r = rect_.firstRow + i - 1;
  CheckCell(r, rect_.firstColumn);
  return Range(sheet_, CellRect{r, rect_.firstColumn, r, rect_.lastColumn});
}

void Range::SetValue(const CellValue& value) const {
  // The limit is counted in UTF-16 units, so a character outside the 16-bit range counts twice.
  if (value.IsText() && Utf16Length(value.AsText()) > MaxTextLength)
    throw WorkbookError("Un texto de celda admite a lo sumo 32767 caracteres.");
  if (value.IsNumber() && !std::isfinite(value.AsNumber()))
    throw WorkbookError("La celda " + CellName(rect_.firstRow, rect_.firstColumn) + " recibe un número no finito.");
  // The product is taken in long so that large rectangles cannot overflow int; the whole sheet, at
  // 65536 × 256 cells, is above the limit and throws.
  if (long{RowCount()} * ColumnCount() > MaxCellsPerOperation)
    throw WorkbookError("El rango es demasiado grande para escribir celda por celda.");
  // The spreadsheet keeps no empty texts: "" clears the cell.
  const bool clear = value.IsEmpty() || (value.IsText() && value.AsText().empty());
  auto& cells = sheet_->cells_;
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r) {
    for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c) {
      // Cells covered by a merge, other than its top-left cell, never receive a value.
      if (sheet_->IsHiddenByMerge(r, c)) continue;
      const auto key = Worksheet::RowColumnKey(r, c);
      if (clear) {
        auto it = cells.find(key);
        if (it == cells.end()) continue;
        // A formatted cell keeps its entry with an empty value; an unformatted one is removed
        // entirely.
        if (it->second.format == 0)
          cells.erase(it);
        else
          it->second.value.Clear();
      } else {
        cells[key].value = value;
      }
    }
  }
}

// Stores a real empty text, unlike SetValue(""), which clears the cell.
void Range::SetEmptyText() const {
  if (long{RowCount()} * ColumnCount() > MaxCellsPerOperation)
    throw WorkbookError("El rango es demasiado grande para escribir celda por celda.");
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r)
    for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c)
      if (!sheet_->IsHiddenByMerge(r, c)) sheet_->cells_[Worksheet::RowColumnKey(r, c)].value = CellValue(std::string());
}

// Reports only the top-left cell; a missing entry reads as an empty value.
CellValue Range::Value() const {
  const auto& cells = sheet_->cells_;
  auto it = cells.find(Worksheet::RowColumnKey(rect_.firstRow, rect_.firstColumn));
  return it == cells.end() ? CellValue() : it->second.value;
}

template <typename Change>
void Range::ChangeFormat(Change change) const {
  if (long{RowCount()} * ColumnCount() > MaxCellsPerOperation)
    throw WorkbookError("El rango es demasiado grande para dar formato celda por celda.");
  // Each pair in done maps an old format index to the interned result of applying the change to
  // it, so a block of 29 rows that all share a format runs the change and the interning once.
  Workbook& book = *sheet_->book_;
  // Cells of a block mostly share one format: work out each new format once.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> done;
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r) {
    for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c) {
      // operator[] creates a cell with the default format where none existed; such a cell is
      // removed again below if it ends up default and empty.
      auto& cell = sheet_->cells_[Worksheet::RowColumnKey(r, c)];
      auto hit = std::find_if(done.begin(), done.end(), [&](const auto& p) { return p.first == cell.format; });
      if (hit == done.end()) {
        CellFormat format = book.Formats()[cell.format];
        change(format);
        done.emplace_back(cell.format, book.InternFormat(format));
        hit = done.end() - 1;
      }
      cell.format = hit->second;
      // Keeps the invariant that the map holds no cell with format 0 and no value.
      if (cell.format == 0 && cell.value.IsEmpty()) sheet_->cells_.erase(Worksheet::RowColumnKey(r, c));
    }
  }
}

void Range::SetFontName(std::string_view name) const {
  if (name.empty() || Utf16Length(name) > 31)
    throw WorkbookError("Nombre de fuente no válido: " + Quote(name) + ".");
  ChangeFormat([&](CellFormat& f) { f.font.name = std::string(name); });
}

void Range::SetFontSize(double points) const {
  // The negated test also rejects NaN, which fails both comparisons.
  if (!(points >= 1 && points <= 409))
    throw WorkbookError("Tamaño de fuente no válido (de 1 a 409 puntos).");
  // Font sizes are stored in twentieths of a point: 12 points gives 240, and 10.5 gives 210.
  const int twips = static_cast<int>(std::lround(points * 20));
  ChangeFormat([&](CellFormat& f) { f.font.heightTwips = twips; });
}

void Range::SetFontColor(std::uint32_t color) const {
  // Any colour is mapped to the nearest palette entry, so two close colours can end up as the same
  // format.
  const int index = NearestPaletteIndex(color);
  ChangeFormat([&](CellFormat& f) { f.font.colorIndex = index; });
}

void Range::SetFontBold(bool bold) const {
  ChangeFormat([&](CellFormat& f) { f.font.bold = bold; });
}

void Range::SetFillColor(std::uint32_t color) const {
  const int index = NearestPaletteIndex(color);
  ChangeFormat([&](CellFormat& f) { f.fillIndex = index; });
}

void Range::SetFillColorIndex(int paletteIndex) const {
  // Palette indices run from 1; PaletteSize is the upper bound.
  if (paletteIndex < 1 || paletteIndex > PaletteSize)
    throw WorkbookError("Índice de color fuera de la paleta (1 a 56): " + std::to_string(paletteIndex) + ".");
  ChangeFormat([&](CellFormat& f) { f.fillIndex = paletteIndex; });
}

void Range::SetNumberFormat(std::string_view format) const {
  if (format.empty() || Utf16Length(format) > 255)
    throw WorkbookError("Formato numérico no válido: " + Quote(format) + ".");
  ChangeFormat([&](CellFormat& f) { f.numberFormat = std::string(format); });
}

void Range::SetHorizontalAlignment(HAlign alignment) const {
  ChangeFormat([&](CellFormat& f) { f.horizontal = alignment; });
}

void Range::SetVerticalAlignment(VAlign alignment) const {
  ChangeFormat([&](CellFormat& f) { f.vertical = alignment; });
}

void Range::SetWrapText(bool wrap) const {
  ChangeFormat([&](CellFormat& f) { f.wrap = wrap; });
}

void Range::Merge() const {
  // Merges are stored row by row, so merging B5:C6 adds two one-row merges, B5:C5 and B6:C6.
  if (rect_.firstColumn == rect_.lastColumn) return;  // a row of one cell is merged already
  auto& merges = sheet_->merges_;
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r) {
    const CellRect row{r, rect_.firstColumn, r, rect_.lastColumn};
    // Merging the same row span again changes nothing.
    if (std::find(merges.begin(), merges.end(), row) != merges.end()) continue;
    // Any earlier merge that overlaps this row is dropped, so merges never overlap and
    // IsHiddenByMerge finds at most one match.
    std::erase_if(merges, [&](const CellRect& m) { return m.Overlaps(row); });
    merges.push_back(row);
    // Only the top-left cell of a merged area keeps its value.
    for (int c = rect_.firstColumn + 1; c <= rect_.lastColumn; ++c) {
      auto it = sheet_->cells_.find(Worksheet::RowColumnKey(r, c));
      if (it == sheet_->cells_.end()) continue;
      if (it->second.format == 0)
        sheet_->cells_.erase(it);
      else
        it->second.value.Clear();
    }
  }
}

void Range::SetColumnWidth(double characters) const {
  if (!(characters >= 0 && characters <= MaxColumnWidth))
    throw WorkbookError("Ancho de columna no válido (de 0 a 255 caracteres).");
  // Widths are kept in characters, one entry per column of the range.
  for (int c = rect_.firstColumn; c <= rect_.lastColumn; ++c) sheet_->columnWidths_[c] = characters;
}

void Range::SetRowHeight(double points) const {
  if (!(points >= 0 && points <= MaxRowHeight))
    throw WorkbookError("Alto de fila no válido (de 0 a 409 puntos).");
  for (int r = rect_.firstRow; r <= rect_.lastRow; ++r) sheet_->rowHeights_[r] = points;
}

CellFormat Range::Format() const {
  const auto& cells = sheet_->cells_;
  auto it = cells.find(Worksheet::RowColumnKey(rect_.firstRow, rect_.firstColumn));
  return sheet_->book_->Formats()[it == cells.end() ? 0 : it->second.format];
}

// Reads the first column only; a column never set reports the default width.
double Range::ColumnWidth() const {
  auto it = sheet_->columnWidths_.find(rect_.firstColumn);
  return it == sheet_->columnWidths_.end() ? XlsDefaultColumnWidth : it->second;
}

double Range::RowHeight() const {
  auto it = sheet_->rowHeights_.find(rect_.firstRow);
  return it == sheet_->rowHeights_.end() ? XlsDefaultRowHeight : it->second;
}

// ---- Worksheet -------------------------------------------------------------

void Worksheet::SetName(std::string_view name) {
  const std::string shown = Quote(name);
  if (name.empty()) throw WorkbookError("El nombre de una hoja no puede estar vacío.");
  if (Utf16Length(name) > MaxSheetNameLength)
    throw WorkbookError("El nombre de hoja " + shown + " tiene más de 31 caracteres.");
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos)
    throw WorkbookError("El nombre de hoja " + shown + " contiene un carácter no permitido (: \\ / ? * [ ]).");
  if (name.front() == '\'' || name.back() == '\'')
    throw WorkbookError("El nombre de hoja " + shown + " no puede empezar ni terminar con un apóstrofo.");
  // Names are compared after lowering ASCII letters only, so "Lote" and "LOTE" clash.
  const std::string folded = ToLowerAscii(name);
  for (int i = 0; i < book_->SheetCount(); ++i) {
    const Worksheet& other = book_->Sheet(i);
    if (&other != this && ToLowerAscii(other.Name()) == folded)
      throw WorkbookError("Ya existe una hoja llamada " + shown + ".");
  }
  name_ = std::string(name);
}

Range Worksheet::Cells() { return Range(this, CellRect{1, 1, MaxRows, MaxColumns}); }

Range Worksheet::GetRange(std::string_view firstCell, std::string_view lastCell) {
  const CellAddress a = ParseCellName(firstCell), b = ParseCellName(lastCell);
  return GetRange(a.row, a.column, b.row, b.column);
}

Range Worksheet::GetRange(int firstRow, int firstColumn, int lastRow, int lastColumn) {
  CheckCell(firstRow, firstColumn);
  CheckCell(lastRow, lastColumn);
  // Corners may come in any order, as in the spreadsheet.
  return Range(this, CellRect{std::min(firstRow, lastRow), std::min(firstColumn, lastColumn),
                              std::max(firstRow, lastRow), std::max(firstColumn, lastColumn)});
}

bool Worksheet::IsHiddenByMerge(int row, int column) const {
  // The merge's top-left cell stays visible; each other cell inside the merge is hidden.
  for (const CellRect& m : merges_)
    if (m.Contains(row, column)) return !(row == m.firstRow && column == m.firstColumn);
  return false;
}

// ---- Workbook --------------------------------------------------------------

Workbook::Workbook() { InternFormat(CellFormat{}); }

// The first free "Hoja<n>" starting at the sheet count plus one: with one sheet named "Hoja2", the
// next sheet tries Hoja2, finds it taken and becomes Hoja3.
Worksheet& Workbook::AddSheet() {
  // The first free "Hoja<n>", so the default never clashes with a given name.
  std::string name;
  for (int n = SheetCount() + 1;; ++n) {
    name = "Hoja" + std::to_string(n);
    const std::string folded = ToLowerAscii(name);
    if (std::none_of(sheets_.begin(), sheets_.end(),
                     [&](const auto& s) { return ToLowerAscii(s->Name()) == folded; }))
      break;
  }
  // Sheets are held through unique_ptr, so a Worksheet& returned earlier stays valid when the
  // vector grows.
  sheets_.push_back(std::unique_ptr<Worksheet>(new Worksheet(this, name)));
  return *sheets_.back();
}

// at() throws std::out_of_range for an index outside the sheets added.
Worksheet& Workbook::Sheet(int index) { return *sheets_.at(static_cast<std::size_t>(index)); }
const Worksheet& Workbook::Sheet(int index) const { return *sheets_.at(static_cast<std::size_t>(index)); }

std::uint32_t Workbook::InternFormat(const CellFormat& format) {
  // A format that is already known keeps its index; a new one gets the next free index, which is
  // the current size of the list.
  auto [it, added] = formatIds_.try_emplace(format, static_cast<std::uint32_t>(formats_.size()));
  if (added) formats_.push_back(format);
  return it->second;
}

std::vector<std::uint8_t> Workbook::SaveToBytes() const { return BuildXlsFile(*this); }

// Writes the same bytes that SaveToBytes returns.
void Workbook::SaveAs(const std::string& path) const { WriteFileReplacing(path, SaveToBytes()); }

}  // namespace vorl::reports
