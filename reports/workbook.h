#pragma once
// In-memory spreadsheet workbook that saves as an Excel 97-2003 (.xls) file.
//
// Reports build a workbook cell by cell through ranges, as the spreadsheet
// object model does: every row and column number is 1-based, a range's
// Cell(1, 1) is its top-left cell, and a setting made on a range applies to
// every cell of it. Only saving touches the disk.
//
//   Workbook book;
//   Worksheet& sheet = book.AddSheet();
//   sheet.SetName("Lote");
//   sheet.Cells().Columns(2).SetColumnWidth(23);
//   Range title = sheet.GetRange("B3", "F3");
//   title.Merge();
//   title.SetValue("CONTENIDO NUTRICIONAL");
//   title.SetFontBold(true);
//   book.SaveAs("/tmp/x.xls");
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cell_format.h"
#include "cell_value.h"

namespace vorl::reports {

// Bad input to the workbook (a row past the sheet's end, a name that is too
// long, ...) or a save that failed. The message is meant for the user.
class WorkbookError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr int MaxRows = 65536;
inline constexpr int MaxColumns = 256;
inline constexpr std::size_t MaxTextLength = 32767;  // UTF-16 code units
inline constexpr std::size_t MaxSheetNameLength = 31;
inline constexpr double MaxColumnWidth = 255;  // characters
inline constexpr double MaxRowHeight = 409;    // points

// A block of cells, 1-based and inclusive.
struct CellRect {
  int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
  bool Contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool Overlaps(const CellRect& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn && o.firstColumn <= lastColumn;
  }
  bool operator==(const CellRect&) const = default;
};

// "B5" -> row 5, column 2. Throws WorkbookError on a malformed name or one
// outside the sheet.
struct CellAddress {
  int row = 1, column = 1;
};
CellAddress ParseCellName(std::string_view name);
std::string CellName(int row, int column);

class Workbook;
class Worksheet;

// A handle to a block of cells of one sheet. Cheap to copy; valid as long as
// its workbook lives.
class Range {
public:
  int FirstRow() const { return rect_.firstRow; }
  int FirstColumn() const { return rect_.firstColumn; }
  int LastRow() const { return rect_.lastRow; }
  int LastColumn() const { return rect_.lastColumn; }
  int RowCount() const { return rect_.lastRow - rect_.firstRow + 1; }
  int ColumnCount() const { return rect_.lastColumn - rect_.firstColumn + 1; }
  const CellRect& Rect() const { return rect_; }
  Worksheet& Sheet() const { return *sheet_; }

  // One cell, relative to the top-left cell: Cell(2, 1) of B5:B9 is B6. Like
  // the object model it may lie outside the range, but not outside the sheet.
  Range Cell(int row, int column) const;
  // The i-th column or row of the range (1-based), as a range.
  Range Columns(int i) const;
  Range Rows(int i) const;

  // Writes the value into every cell (a cell hidden under a merge keeps none).
  // An empty text leaves the cell empty. Throws on a text over 32 767
  // characters or a number that is not finite.
  void SetValue(const CellValue& value) const;
  // Writes a text of no characters into every cell (a cell hidden under a
  // merge keeps none). Unlike SetValue(""), the cell then holds a text: a
  // reader sees a text cell, not a blank one.
  void SetEmptyText() const;
  // The value of the top-left cell.
  CellValue Value() const;

  void SetFontName(std::string_view name) const;
  void SetFontSize(double points) const;
  // Colour integer (red in the lowest byte), stored as the nearest palette colour.
  void SetFontColor(std::uint32_t color) const;
  void SetFontBold(bool bold) const;
  void SetFillColor(std::uint32_t color) const;
  void SetFillColorIndex(int paletteIndex) const;  // 1..56
  void SetNumberFormat(std::string_view format) const;
  void SetHorizontalAlignment(HAlign alignment) const;
  void SetVerticalAlignment(VAlign alignment) const;
  void SetWrapText(bool wrap) const;
  // Merges the cells of each row of the range into one cell. A merge that
  // overlaps an earlier one replaces it.
  void Merge() const;

  // Width of every column the range touches, in characters.
  void SetColumnWidth(double characters) const;
  // Height of every row the range touches, in points.
  void SetRowHeight(double points) const;

  // Read-back of the top-left cell and its column and row.
  CellFormat Format() const;
  double ColumnWidth() const;
  double RowHeight() const;

private:
  friend class Worksheet;
  Range(Worksheet* sheet, CellRect rect) : sheet_(sheet), rect_(rect) {}
  template <typename Change>
  void ChangeFormat(Change change) const;

  Worksheet* sheet_;
  CellRect rect_;
};

class Worksheet {
public:
  struct StoredCell {
    CellValue value;
    std::uint32_t format = 0;  // into the workbook's format list; 0 is the default
  };

  const std::string& Name() const { return name_; }
  // At most 31 characters, none of : \ / ? * [ ], not empty, not beginning or
  // ending with an apostrophe, and unique in the workbook (ignoring case).
  void SetName(std::string_view name);

  // Every cell of the sheet (A1:IV65536), for Cell(row, column) and for the
  // column and row lists.
  Range Cells();
  Range GetRange(std::string_view firstCell, std::string_view lastCell);
  Range GetRange(int firstRow, int firstColumn, int lastRow, int lastColumn);

  // What the file writer reads. Cells are keyed by RowColumnKey, so they come
  // in row order, then column order.
  static std::uint32_t RowColumnKey(int row, int column) {
    return (static_cast<std::uint32_t>(row - 1) << 8) | static_cast<std::uint32_t>(column - 1);
  }
  const std::map<std::uint32_t, StoredCell>& StoredCells() const { return cells_; }
  const std::map<int, double>& ColumnWidths() const { return columnWidths_; }
  const std::map<int, double>& RowHeights() const { return rowHeights_; }
  const std::vector<CellRect>& Merges() const { return merges_; }
  Workbook& Book() const { return *book_; }

private:
  friend class Workbook;
  friend class Range;
  Worksheet(Workbook* book, std::string name) : book_(book), name_(std::move(name)) {}
  bool IsHiddenByMerge(int row, int column) const;

  Workbook* book_;
  std::string name_;
  std::map<std::uint32_t, StoredCell> cells_;
  std::map<int, double> columnWidths_;
  std::map<int, double> rowHeights_;
  std::vector<CellRect> merges_;
};

class Workbook {
public:
  Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Appends a sheet at the end of the sheet list, named "Hoja<n>" until the
  // caller names it.
  Worksheet& AddSheet();
  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  Worksheet& Sheet(int index);  // 0-based, in the order of adding
  const Worksheet& Sheet(int index) const;

  // The Excel 97-2003 file image (a compound document with one "Workbook"
  // stream). Throws WorkbookError when the workbook has no sheet.
  std::vector<std::uint8_t> SaveToBytes() const;
  // Writes the file image to path, replacing a file of that name only once
  // the new one is complete. Throws WorkbookError when it cannot.
  void SaveAs(const std::string& path) const;

  // The distinct cell formats in use; index 0 is the default format.
  const std::vector<CellFormat>& Formats() const { return formats_; }
  std::uint32_t InternFormat(const CellFormat& format);

private:
  std::vector<std::unique_ptr<Worksheet>> sheets_;
  std::vector<CellFormat> formats_;
  std::map<CellFormat, std::uint32_t> formatIds_;
};

}  // namespace vorl::reports
