#include "xls_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "biff_records.h"
#include "compound_file.h"
#include "os_error_text.h"
#include "palette.h"
#include "shared_strings.h"
#include "unicode_text.h"
#include "wrapped_text.h"
#include "workbook.h"

namespace vorl::reports {
namespace {

using biff::RecordBuffer;

constexpr std::uint16_t DefaultCellXf = 15;  // after the 15 style XFs
constexpr std::uint16_t FirstCustomFormat = 164;
constexpr std::uint16_t AutomaticColor = 0x7FFF;
constexpr std::size_t MaxXfs = 4000;
constexpr std::size_t MaxFonts = 500;
constexpr std::size_t MergesPerRecord = 1027;
constexpr int RowsPerBlock = 32;

struct BuiltInFormat {
  const char* text;
  std::uint16_t index;
};
constexpr BuiltInFormat BuiltInFormats[] = {
    {"General", 0}, {"0", 1},     {"0.00", 2},      {"#,##0", 3}, {"#,##0.00", 4},
    {"0%", 9},      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49},
};

std::uint8_t HorizontalCode(HAlign a) {
  switch (a) {
    case HAlign::Left: return 1;
    case HAlign::Center: return 2;
    case HAlign::Right: return 3;
    case HAlign::General: break;
  }
  return 0;
}

std::uint8_t VerticalCode(VAlign a) {
  switch (a) {
    case VAlign::Top: return 0;
    case VAlign::Center: return 1;
    case VAlign::Bottom: break;
  }
  return 2;
}

// The formats, fonts and number formats that the cells actually use, each
// once, with the numbers the file gives them.
struct FormatTables {
  std::map<std::uint32_t, std::uint16_t> xfOfFormat;  // workbook format id -> XF index
  std::vector<std::uint32_t> cellFormats;             // format ids of XF 16, 17, ...
  std::map<FontSpec, std::uint16_t> fontIndex;
  std::vector<const FontSpec*> fonts;  // fonts 5, 6, ...
  std::map<std::string, std::uint16_t> numberFormatIndex;
  std::vector<const std::string*> customFormats;  // 164, 165, ...

  explicit FormatTables(const Workbook& book) {
    const FontSpec defaultFont;
    fontIndex.emplace(defaultFont, 0);
    for (const auto& f : BuiltInFormats) numberFormatIndex.emplace(f.text, f.index);
    xfOfFormat.emplace(0, DefaultCellXf);

    for (int s = 0; s < book.SheetCount(); ++s) {
      for (const auto& [key, cell] : book.Sheet(s).StoredCells()) {
        if (xfOfFormat.contains(cell.format)) continue;
        if (cellFormats.size() + 16 >= MaxXfs)
          throw WorkbookError("El libro usa demasiados formatos de celda distintos.");
        xfOfFormat.emplace(cell.format, static_cast<std::uint16_t>(16 + cellFormats.size()));
        cellFormats.push_back(cell.format);
        const CellFormat& format = book.Formats()[cell.format];
        if (!fontIndex.contains(format.font)) {
          if (fonts.size() >= MaxFonts) throw WorkbookError("El libro usa demasiadas fuentes distintas.");
          // Font index 4 does not exist in the file: added fonts start at 5.
          auto it = fontIndex.emplace(format.font, static_cast<std::uint16_t>(5 + fonts.size())).first;
          fonts.push_back(&it->first);
        }
        if (!numberFormatIndex.contains(format.numberFormat)) {
          auto it = numberFormatIndex
                        .emplace(format.numberFormat, static_cast<std::uint16_t>(FirstCustomFormat + customFormats.size()))
                        .first;
          customFormats.push_back(&it->first);
        }
      }
    }
  }
};

void WriteBof(RecordBuffer& out, std::uint16_t kind) {
  out.Begin(biff::Bof);
  out.U16(0x0600);  // BIFF8
  out.U16(kind);
  out.U16(0x0DBB);  // build
  out.U16(0x07CC);  // year
  out.U32(0);
  out.U32(6);  // lowest version that can read it: BIFF8
  out.End();
}

void WriteFont(RecordBuffer& out, const FontSpec& font) {
  out.Begin(biff::Font);
  out.U16(static_cast<std::uint16_t>(font.heightTwips));
  out.U16(font.bold ? 1 : 0);
  out.U16(font.colorIndex ? FileColorIndex(font.colorIndex) : AutomaticColor);
  out.U16(font.bold ? 700 : 400);
  out.U16(0);  // no super- or subscript
  out.U8(0);   // no underline
  out.U8(0);   // family
  out.U8(0);   // character set
  out.U8(0);
  out.ShortString(Utf8ToUtf16(font.name));
  out.End();
}

void WriteXf(RecordBuffer& out, std::uint16_t font, std::uint16_t numberFormat, bool style, std::uint8_t usedFlags,
             const CellFormat& format) {
  out.Begin(biff::Xf);
  out.U16(font);
  out.U16(numberFormat);
  out.U16(style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent, a cell XF has the Normal style
  out.U8(static_cast<std::uint8_t>(HorizontalCode(format.horizontal) | (format.wrap ? 0x08 : 0) |
                                   (VerticalCode(format.vertical) << 4)));
  out.U8(0);  // no rotation
  out.U8(0);  // no indent
  out.U8(usedFlags);
  out.U32(0);  // no borders
  const std::uint32_t pattern = format.fillIndex ? 1 : 0;  // solid
  out.U32(pattern << 26);
  const std::uint16_t foreground = format.fillIndex ? FileColorIndex(format.fillIndex) : 64;
  out.U16(static_cast<std::uint16_t>(foreground | (65 << 7)));
  out.End();
}

void WriteGlobals(RecordBuffer& out, const Workbook& book, const FormatTables& tables,
                  const biff::SharedStrings& strings, std::vector<std::size_t>& sheetOffsetFields) {
  WriteBof(out, 0x0005);
  out.Simple(biff::CodePage, {1252});
  out.Simple(biff::Window1, {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 600});
  out.Simple(biff::DateMode, {0});

  const FontSpec defaultFont;
  for (int i = 0; i < 4; ++i) WriteFont(out, defaultFont);
  for (const FontSpec* font : tables.fonts) WriteFont(out, *font);

  for (std::size_t i = 0; i < tables.customFormats.size(); ++i) {
    out.Begin(biff::Format);
    out.U16(static_cast<std::uint16_t>(FirstCustomFormat + i));
    out.LongString(Utf8ToUtf16(*tables.customFormats[i]));
    out.End();
  }

  const CellFormat plain;
  WriteXf(out, 0, 0, true, 0x00, plain);
  for (int i = 1; i < 15; ++i) WriteXf(out, 0, 0, true, 0xF4, plain);
  WriteXf(out, 0, 0, false, 0x00, plain);
  for (std::uint32_t id : tables.cellFormats) {
    const CellFormat& format = book.Formats()[id];
    // Cell XFs state every attribute themselves rather than take the style's.
    WriteXf(out, tables.fontIndex.at(format.font), tables.numberFormatIndex.at(format.numberFormat), false, 0xFC,
            format);
  }

  out.Begin(biff::Style);
  out.U16(0x8000);  // built-in style on XF 0
  out.U8(0);        // Normal
  out.U8(0xFF);
  out.End();

  for (int s = 0; s < book.SheetCount(); ++s) {
    out.Begin(biff::BoundSheet);
    sheetOffsetFields.push_back(out.Size());
    out.U32(0);  // patched once the sheet's position is known
    out.U8(0);   // visible
    out.U8(0);   // worksheet
    out.ShortString(Utf8ToUtf16(book.Sheet(s).Name()));
    out.End();
  }

  strings.Write(out);
  out.Simple(biff::Eof, {});
}

// The height of `lines` lines of a font (about 1.31 times its size each, in
// steps of 0.75 points).
int LinesTwips(int lines, int fontTwips) { return (lines * fontTwips * 21 / 16 + 14) / 15 * 15; }

// The height the spreadsheet gives a row for its largest font, never below
// the default.
int AutoRowTwips(int largestFontTwips) {
  return std::max(static_cast<int>(XlsDefaultRowHeight * 20), LinesTwips(1, largestFontTwips));
}

// Width of the cell at (row, column) in characters: its column's, or the
// columns' of the merge it starts; 0 for a cell whose merge spans rows (its
// text shares their height) or that a merge hides.
double CellWidthChars(const Worksheet& sheet, int row, int column) {
  int lastColumn = column;
  for (const CellRect& m : sheet.Merges()) {
    if (!m.Contains(row, column)) continue;
    if (m.firstRow != m.lastRow || m.firstRow != row || m.firstColumn != column) return 0;
    lastColumn = m.lastColumn;
  }
  double width = 0;
  for (int c = column; c <= lastColumn; ++c) {
    auto it = sheet.ColumnWidths().find(c);
    width += it == sheet.ColumnWidths().end() ? XlsDefaultColumnWidth : it->second;
  }
  return width;
}

void WriteRowRecord(RecordBuffer& out, int row, int firstColumn, int lastColumn, int autoTwips,
                    const double* height) {
  out.Begin(biff::Row);
  out.U16(static_cast<std::uint16_t>(row - 1));
  out.U16(static_cast<std::uint16_t>(firstColumn > 0 ? firstColumn - 1 : 0));
  out.U16(static_cast<std::uint16_t>(lastColumn > 0 ? lastColumn : 0));
  const int twips = height ? static_cast<int>(std::lround(*height * 20)) : std::max(autoTwips, AutoRowTwips(0));
  out.U16(static_cast<std::uint16_t>(twips));
  out.U16(0);
  out.U16(0);
  std::uint16_t flags = 0x0100;
  if (height) flags |= 0x0040;                // height set by hand
  if (height && twips == 0) flags |= 0x0020;  // hidden
  out.U16(flags);
  out.U16(DefaultCellXf);
  out.End();
}

void WriteSheet(RecordBuffer& out, const Worksheet& sheet, bool active, const FormatTables& tables,
                biff::SharedStrings& strings) {
  const auto& cells = sheet.StoredCells();
  WriteBof(out, 0x0010);
  out.Simple(biff::DefaultRowHeight, {0, static_cast<std::uint16_t>(XlsDefaultRowHeight * 20)});
  out.Simple(biff::DefColWidth, {static_cast<std::uint16_t>(XlsDefaultColumnWidth)});
  for (const auto& [column, width] : sheet.ColumnWidths()) {
    const auto c = static_cast<std::uint16_t>(column - 1);
    out.Simple(biff::ColInfo, {c, c, static_cast<std::uint16_t>(std::lround(width * 256)), DefaultCellXf,
                               static_cast<std::uint16_t>(width == 0 ? 0x0003 : 0x0002), 0});
  }

  // Extent of the used cells, and the rows that need a ROW record.
  int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  struct RowExtent {
    int first = 0, last = 0, autoTwips = 0;
  };
  std::map<int, RowExtent> rows;
  for (const auto& [key, cell] : cells) {
    const int row = static_cast<int>(key >> 8) + 1, column = static_cast<int>(key & 0xFF) + 1;
    RowExtent& extent = rows[row];
    if (!extent.first) extent.first = column;
    extent.last = column;
    // A row is as high as its largest font, or as the lines of its
    // wrapped texts at their cells' widths.
    const CellFormat& format = sheet.Book().Formats()[cell.format];
    int twips = AutoRowTwips(format.font.heightTwips);
    if (format.wrap && cell.value.IsText())
      if (const double width = CellWidthChars(sheet, row, column); width > 0)
        twips = std::max(twips, LinesTwips(WrappedLineCount(cell.value.AsText(), format.font, width),
                                           format.font.heightTwips));
    extent.autoTwips = std::max(extent.autoTwips, twips);
    if (!firstRow) firstRow = row;
    lastRow = row;
    firstColumn = firstColumn ? std::min(firstColumn, column) : column;
    lastColumn = std::max(lastColumn, column);
  }
  for (const auto& [row, height] : sheet.RowHeights()) rows.try_emplace(row);

  out.Begin(biff::Dimensions);
  out.U32(firstRow ? static_cast<std::uint32_t>(firstRow - 1) : 0);
  out.U32(static_cast<std::uint32_t>(lastRow));
  out.U16(static_cast<std::uint16_t>(firstColumn ? firstColumn - 1 : 0));
  out.U16(static_cast<std::uint16_t>(lastColumn));
  out.U16(0);
  out.End();

  // Rows in blocks of 32: the block's ROW records, then its cells.
  auto cell = cells.begin();
  for (auto block = rows.begin(); block != rows.end();) {
    const int blockEnd = ((block->first - 1) / RowsPerBlock + 1) * RowsPerBlock;  // last row of the block
    auto blockLast = block;
    for (; blockLast != rows.end() && blockLast->first <= blockEnd; ++blockLast) {
      auto height = sheet.RowHeights().find(blockLast->first);
      WriteRowRecord(out, blockLast->first, blockLast->second.first, blockLast->second.last,
                     blockLast->second.autoTwips, height == sheet.RowHeights().end() ? nullptr : &height->second);
    }
    block = blockLast;

    const std::uint32_t endKey = static_cast<std::uint32_t>(blockEnd) << 8;
    while (cell != cells.end() && cell->first < endKey) {
      const auto row = static_cast<std::uint16_t>(cell->first >> 8);
      const auto column = static_cast<std::uint16_t>(cell->first & 0xFF);
      const std::uint16_t xf = tables.xfOfFormat.at(cell->second.format);
      const CellValue& value = cell->second.value;
      if (value.IsNumber()) {
        out.Begin(biff::Number);
        out.U16(row), out.U16(column), out.U16(xf);
        out.F64(value.AsNumber());
        out.End();
        ++cell;
      } else if (value.IsText()) {
        out.Begin(biff::LabelSst);
        out.U16(row), out.U16(column), out.U16(xf);
        out.U32(strings.Add(value.AsText()));
        out.End();
        ++cell;
      } else {
        // A run of formatted empty cells side by side goes in one MULBLANK.
        auto run = std::next(cell);
        std::uint32_t expect = cell->first + 1;
        while (run != cells.end() && run->first == expect && (expect & 0xFF) != 0 && run->second.value.IsEmpty())
          ++run, ++expect;
        const auto count = static_cast<std::uint16_t>(expect - cell->first);
        if (count == 1) {
          out.Simple(biff::Blank, {row, column, xf});
        } else {
          out.Begin(biff::MulBlank);
          out.U16(row), out.U16(column);
          for (auto it = cell; it != run; ++it) out.U16(tables.xfOfFormat.at(it->second.format));
          out.U16(static_cast<std::uint16_t>(column + count - 1));
          out.End();
        }
        cell = run;
      }
    }
  }

  out.Simple(biff::Window2, {static_cast<std::uint16_t>(active ? 0x06B6 : 0x00B6), 0, 0, 64, 0, 0, 0, 0, 0});

  const auto& merges = sheet.Merges();
  for (std::size_t first = 0; first < merges.size(); first += MergesPerRecord) {
    const std::size_t count = std::min(MergesPerRecord, merges.size() - first);
    out.Begin(biff::MergedCells);
    out.U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = first; i < first + count; ++i) {
      out.U16(static_cast<std::uint16_t>(merges[i].firstRow - 1));
      out.U16(static_cast<std::uint16_t>(merges[i].lastRow - 1));
      out.U16(static_cast<std::uint16_t>(merges[i].firstColumn - 1));
      out.U16(static_cast<std::uint16_t>(merges[i].lastColumn - 1));
    }
    out.End();
  }
  out.Simple(biff::Eof, {});
}

}  // namespace

std::vector<std::uint8_t> BuildWorkbookStream(const Workbook& book) {
  if (book.SheetCount() == 0) throw WorkbookError("El libro no tiene hojas.");
  const FormatTables tables(book);

  // Sheets first: they fill the shared string table that the globals carry.
  biff::SharedStrings strings;
  std::vector<RecordBuffer> sheets(static_cast<std::size_t>(book.SheetCount()));
  for (int s = 0; s < book.SheetCount(); ++s) WriteSheet(sheets[s], book.Sheet(s), s == 0, tables, strings);

  RecordBuffer out;
  std::vector<std::size_t> offsetFields;
  WriteGlobals(out, book, tables, strings, offsetFields);
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    out.PatchU32(offsetFields[s], static_cast<std::uint32_t>(out.Size()));
    out.Bytes().insert(out.Bytes().end(), sheets[s].Bytes().begin(), sheets[s].Bytes().end());
  }
  return std::move(out.Bytes());
}

std::vector<std::uint8_t> BuildXlsFile(const Workbook& book) {
  return BuildCompoundFile(u"Workbook", BuildWorkbookStream(book));
}

namespace {

// A new file beside `path` with a name of its own, made with the mode the
// user's umask gives new files; -1 with errno set on failure.
int CreateBeside(const std::string& path, std::string& temporary) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + ".";
    for (int i = 0; i < 6; ++i) temporary.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  auto fail = [&](const std::string& reason) {
    throw WorkbookError("No se pudo guardar el archivo " + path + ": " + reason + ".");
  };
  // A file the user may not change is not replaced behind his back.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    fail(errno == EACCES ? "ya existe un archivo con ese nombre y no tiene permiso para modificarlo"
                         : OsErrorText(errno));
  std::string temporary;
  const int fd = CreateBeside(path, temporary);
  if (fd < 0) fail(OsErrorText(errno));
  std::size_t written = 0;
  int error = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    fail(OsErrorText(error));
  }
}

}  // namespace vorl::reports
