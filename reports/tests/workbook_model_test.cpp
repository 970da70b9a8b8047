/*
 * Exercises the workbook model directly: cell-name parsing, range addressing, value kinds, empty
 * texts, limits, sheet naming, shared formats, merges, sizes and the nearest-palette mapping. Each
 * test makes its own Workbook and reads its state back through Range, Worksheet and the
 * stored-cell map. That way the counts check what the model actually keeps, not only what its
 * calls return.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>

#include "palette.h"
#include "workbook.h"

using namespace vorl::reports;

TEST(CellNames, ParseAndPrint) {
  struct Case {
    const char* name;
    int row, column;
  };
  // Letters are read in either case and $ signs are ignored. IV65536 is the last cell: column 256,
  // row 65536.
  const Case cases[] = {{"A1", 1, 1}, {"b5", 5, 2}, {"Z10", 10, 26}, {"AA1", 1, 27}, {"IV65536", 65536, 256},
                        {"$C$12", 12, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CellAddress a = ParseCellName(c.name);
    EXPECT_EQ(a.row, c.row);
    EXPECT_EQ(a.column, c.column);
  }
  EXPECT_EQ(CellName(12, 3), "C12");
  EXPECT_EQ(CellName(65536, 256), "IV65536");
  // Refused inputs: empty or partial names, row 0, column IW (257), row 65537, letters after
  // digits, letters after the row, too many letters, and a sign.
  for (const char* bad : {"", "A", "12", "A0", "IW1", "A65537", "1A", "A1B", "AAAAA1", "A-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseCellName(bad), WorkbookError);
  }
}

TEST(Ranges, AddressingIsOneBasedAndRelative) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  const Range labels = sheet.GetRange("B5", "B9");
  // Cell is one-based and relative to the range's top-left cell, so row 2 of B5:B9 is B6.
  EXPECT_EQ(CellName(labels.Cell(2, 1).FirstRow(), labels.Cell(2, 1).FirstColumn()), "B6");
  const Range byNumbers = sheet.GetRange(12, 3, 12, 6);
  // CellRect order is first row, first column, last row, last column.
  EXPECT_EQ(byNumbers.Rect(), (CellRect{12, 3, 12, 6}));
  EXPECT_EQ(sheet.GetRange("F12", "C12").Rect(), byNumbers.Rect());  // corners in any order
  EXPECT_EQ(sheet.Cells().Columns(2).Rect(), (CellRect{1, 2, MaxRows, 2}));
  EXPECT_EQ(sheet.Cells().Rows(3).Rect(), (CellRect{3, 1, 3, MaxColumns}));
  // Columns(2) of C12:F12 is the range's second column, D12.
  EXPECT_EQ(byNumbers.Columns(2).Rect(), (CellRect{12, 4, 12, 4}));

  byNumbers.Cell(1, 2).SetValue(7.5);
  EXPECT_EQ(sheet.Cells().Cell(12, 4).Value().AsNumber(), 7.5);
  EXPECT_THROW(sheet.Cells().Cell(MaxRows + 1, 1), WorkbookError);
  // Column MaxColumns of a range that starts at column B lands one past the sheet's last column,
  // so it throws even though the index alone is in range.
  EXPECT_THROW(labels.Cell(1, MaxColumns), WorkbookError);
}

TEST(Values, KindsAndReadBack) {
  Workbook book;
  Range cells = book.AddSheet().Cells();
  cells.Cell(1, 1).SetValue(vorl::Currency::Parse("12.3456"));
  cells.Cell(1, 2).SetValue(100);
  // An int64 of 2^40 reads back as the exact double 1099511627776.
  cells.Cell(1, 3).SetValue(std::int64_t{1} << 40);
  cells.Cell(1, 4).SetValue("Maíz");
  cells.Cell(1, 5).SetValue(std::string("texto"));
  EXPECT_DOUBLE_EQ(cells.Cell(1, 1).Value().AsNumber(), 12.3456);
  EXPECT_TRUE(cells.Cell(1, 2).Value().IsNumber());
  EXPECT_EQ(cells.Cell(1, 3).Value().AsNumber(), 1099511627776.0);
  EXPECT_EQ(cells.Cell(1, 4).Value().AsText(), "Maíz");
  EXPECT_TRUE(cells.Cell(9, 9).Value().IsEmpty());

  // An empty text empties the cell but keeps its format.
  cells.Cell(1, 4).SetFontBold(true);
  // D1 is bold, so after "" it stays stored as a formatted blank. E1 has no format, so "" removes
  // it from the map entirely.
  cells.Cell(1, 4).SetValue("");
  EXPECT_TRUE(cells.Cell(1, 4).Value().IsEmpty());
  EXPECT_TRUE(cells.Cell(1, 4).Format().font.bold);
  cells.Cell(1, 5).SetValue("");
  EXPECT_EQ(book.Sheet(0).StoredCells().count(Worksheet::RowColumnKey(1, 5)), 0u);

  // A value on a block goes to every cell.
  book.Sheet(0).GetRange("A3", "C4").SetValue(2.5);
  // A1, B1, C1 and the formatted D1 remain, plus the six cells of A3:C4, for 10 in total.
  EXPECT_EQ(book.Sheet(0).StoredCells().size(), 4u + 6u);
}

TEST(Values, AnEmptyTextIsStoredOnlyWhenAskedFor) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  Range cells = sheet.Cells();
  cells.Cell(2, 2).SetNumberFormat("#,##0.00");
  cells.Cell(2, 2).SetValue(7.5);
  cells.Cell(2, 2).SetEmptyText();  // replaces a number, keeps the format
  cells.Cell(2, 3).SetEmptyText();  // stored without any format
  sheet.GetRange("B4", "D4").Merge();
  sheet.GetRange("B4", "D4").SetEmptyText();  // only the top-left cell of the merge
  for (const char* name : {"B2", "C2", "B4"}) {
    SCOPED_TRACE(name);
    const CellAddress at = ParseCellName(name);
    const CellValue v = cells.Cell(at.row, at.column).Value();
    EXPECT_TRUE(v.IsText());
    EXPECT_FALSE(v.IsEmpty());
    EXPECT_EQ(v.AsText(), "");
  }
  EXPECT_EQ(cells.Cell(2, 2).Format().numberFormat, "#,##0.00");
  // C4, hidden under the merge, gets nothing stored.
  EXPECT_EQ(sheet.StoredCells().count(Worksheet::RowColumnKey(4, 3)), 0u);
  // A later format change keeps the text; "" still clears it.
  cells.Cell(2, 3).SetFontBold(true);
  EXPECT_TRUE(cells.Cell(2, 3).Value().IsText());
  cells.Cell(2, 2).SetValue("");
  EXPECT_TRUE(cells.Cell(2, 2).Value().IsEmpty());
  EXPECT_EQ(sheet.StoredCells().size(), 3u);  // B2 (formatted), C2, B4
}

TEST(Limits, AreEnforcedWithAClearError) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  Range cells = sheet.Cells();
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  // Each action must throw WorkbookError. They all run on the same sheet, so any partial write
  // would still be visible after the loop.
  const Case cases[] = {
      {"row 65537", [&] { sheet.GetRange(65537, 1, 65537, 1); }},
      {"column 257", [&] { sheet.GetRange(1, 257, 1, 257); }},
      {"row 0", [&] { sheet.GetRange(0, 1, 1, 1); }},
      {"text of 32768", [&] { cells.Cell(1, 1).SetValue(std::string(32768, 'a')); }},
      {"text of 16384 surrogate pairs", [&] {
         std::string pairs;
         for (int i = 0; i < 16384; ++i) pairs += "😀";
         cells.Cell(1, 1).SetValue(pairs);
       }},
      {"not a number", [&] { cells.Cell(1, 1).SetValue(std::nan("")); }},
      {"infinite", [&] { cells.Cell(1, 1).SetValue(std::numeric_limits<double>::infinity()); }},
      {"empty sheet name", [&] { sheet.SetName(""); }},
      {"sheet name of 32", [&] { sheet.SetName(std::string(32, 'n')); }},
      {"sheet name with /", [&] { sheet.SetName("a/b"); }},
      {"sheet name with [", [&] { sheet.SetName("a[1]"); }},
      {"sheet name in quotes", [&] { sheet.SetName("'a'"); }},
      {"palette index 0", [&] { cells.Cell(1, 1).SetFillColorIndex(0); }},
      {"palette index 57", [&] { cells.Cell(1, 1).SetFillColorIndex(57); }},
      {"font size 0", [&] { cells.Cell(1, 1).SetFontSize(0); }},
      {"empty font name", [&] { cells.Cell(1, 1).SetFontName(""); }},
      {"column width 256", [&] { cells.Columns(1).SetColumnWidth(256); }},
      {"row height 410", [&] { cells.Rows(1).SetRowHeight(410); }},
      {"formatting the whole sheet", [&] { cells.SetFontBold(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(c.act(), WorkbookError);
  }
  // Nothing of the refused input stayed behind.
  EXPECT_TRUE(sheet.StoredCells().empty());
  // The name is still the default Hoja1, so none of the refused names replaced it.
  EXPECT_EQ(sheet.Name(), "Hoja1");

  // The limits themselves are accepted; the length counts UTF-16 units.
  cells.Cell(MaxRows, MaxColumns).SetValue(std::string(32767, 'a'));
  std::string wide;
  for (int i = 0; i < 16383; ++i) wide += "😀";  // 32766 units
  // Adding one unit reaches 32767 and is accepted; adding a pair reaches 32768 and is refused.
  EXPECT_NO_THROW(cells.Cell(1, 1).SetValue(wide + "a"));
  EXPECT_THROW(cells.Cell(1, 1).SetValue(wide + "😀"), WorkbookError);
  EXPECT_NO_THROW(sheet.SetName(std::string(31, 'n')));
  EXPECT_NO_THROW(sheet.SetName("Ñandú € con 31 caracteres justo"));
}

TEST(Sheets, AreAppendedInOrderWithUniqueNames) {
  Workbook book;
  EXPECT_THROW(book.SaveToBytes(), WorkbookError);  // a workbook needs a sheet
  Worksheet& a = book.AddSheet();
  Worksheet& b = book.AddSheet();
  a.SetName("Lote");
  b.SetName("Contenido");
  // Names are compared without regard to case, so LOTE clashes with Lote. A sheet may take its own
  // name again.
  EXPECT_THROW(b.SetName("LOTE"), WorkbookError);
  EXPECT_NO_THROW(a.SetName("Lote"));  // its own name again
  Worksheet& c = book.AddSheet();
  EXPECT_EQ(c.Name(), "Hoja3");
  // Hoja4 is now taken by the third sheet, so the fourth default name skips to Hoja5.
  c.SetName("Hoja4");
  EXPECT_EQ(book.AddSheet().Name(), "Hoja5");
  EXPECT_EQ(book.SheetCount(), 4);
  EXPECT_EQ(&book.Sheet(1), &b);
}

TEST(Formats, AreSharedAndChangeOnlyWhatIsSet) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  // B12:F40 is 29 rows by 5 columns, or 145 cells. Later calls on parts of it change only the
  // field they set.
  const Range body = sheet.GetRange("B12", "F40");
  body.SetFontName("Calibri");
  body.SetFontSize(11);
  body.SetFillColorIndex(19);
  body.SetNumberFormat("0.0000");
  sheet.GetRange("E12", "E40").SetNumberFormat("#,##0.00");
  sheet.GetRange("D13", "D13").SetFontColor(255);

  const CellFormat price = sheet.Cells().Cell(20, 5).Format();
  EXPECT_EQ(price.numberFormat, "#,##0.00");
  EXPECT_EQ(price.fillIndex, 19);
  EXPECT_EQ(price.font.name, "Calibri");
  EXPECT_EQ(price.horizontal, HAlign::General);
  // 255 has red in its low byte and lands on palette index 3.
  EXPECT_EQ(sheet.Cells().Cell(13, 4).Format().font.colorIndex, 3);  // red
  EXPECT_EQ(sheet.Cells().Cell(13, 3).Format().font.colorIndex, 0);
  const CellFormat plain;
  EXPECT_EQ(sheet.Cells().Cell(11, 2).Format(), plain);

  // 145 cells share three formats: body, price column, red solution cell.
  std::set<std::uint32_t> used;
  // Format ids are collected across all stored cells, so cells with equal formats must share one
  // id.
  for (const auto& [key, cell] : sheet.StoredCells()) used.insert(cell.format);
  EXPECT_EQ(used.size(), 3u);
  // Sizes are stored in twips, which are points × 20: 11 points gives 220 and 10.5 gives 210.
  EXPECT_EQ(body.Format().font.heightTwips, 220);
  sheet.GetRange("B1", "B1").SetFontSize(10.5);
  EXPECT_EQ(sheet.Cells().Cell(1, 2).Format().font.heightTwips, 210);
}

TEST(Merges, KeepOneValueAndReplaceOverlaps) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  sheet.GetRange("B1", "F1").Merge();
  sheet.GetRange("B1", "F1").SetValue("banner");
  EXPECT_EQ(sheet.Cells().Cell(1, 2).Value().AsText(), "banner");
  EXPECT_TRUE(sheet.Cells().Cell(1, 3).Value().IsEmpty());

  sheet.GetRange("B3", "D3").SetValue(1.0);
  sheet.GetRange("B3", "D3").Merge();  // hidden cells lose their values
  EXPECT_EQ(sheet.Cells().Cell(3, 2).Value().AsNumber(), 1.0);
  EXPECT_TRUE(sheet.Cells().Cell(3, 3).Value().IsEmpty());

  sheet.GetRange("B5", "C6").Merge();  // one merge per row
  sheet.GetRange("B1", "F1").Merge();  // the same again: no duplicate
  sheet.GetRange("E3", "G3").Merge();  // beside, not overlapping
  sheet.GetRange("A3", "C3").Merge();  // overlaps B3:D3, which goes
  sheet.GetRange("H1", "H1").Merge();  // a single cell is no merge
  // Existing merges keep their order and new ones are appended. The expected list is B1:F1, the
  // two rows of B5:C6, E3:G3, and then A3:C3, which replaced B3:D3.
  const std::vector<CellRect> want = {{1, 2, 1, 6}, {5, 2, 5, 3}, {6, 2, 6, 3}, {3, 5, 3, 7}, {3, 1, 3, 3}};
  EXPECT_EQ(sheet.Merges(), want);
}

TEST(Sizes, WidthsAndHeightsReadBack) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  sheet.Cells().Columns(1).SetColumnWidth(1.14);
  sheet.GetRange("C1", "F1").SetColumnWidth(13);
  sheet.Cells().Rows(3).SetRowHeight(21.5);
  EXPECT_DOUBLE_EQ(sheet.Cells().Cell(9, 1).ColumnWidth(), 1.14);
  EXPECT_DOUBLE_EQ(sheet.Cells().Cell(1, 6).ColumnWidth(), 13);
  // An unset column reads width 8 and an unset row reads height 15.
  EXPECT_DOUBLE_EQ(sheet.Cells().Cell(1, 7).ColumnWidth(), 8);
  EXPECT_DOUBLE_EQ(sheet.Cells().Cell(3, 200).RowHeight(), 21.5);
  EXPECT_DOUBLE_EQ(sheet.Cells().Cell(4, 1).RowHeight(), 15);
  EXPECT_TRUE(sheet.StoredCells().empty());  // sizes make no cells
}

TEST(Palette, NearestColourLowestIndexOnTies) {
  struct Case {
    std::uint32_t color;
    int index;
  };
  // The look's colours and where they land: dark blue (0,51,102), light blue
  // (153,204,255), mid blue (0,102,204), very light blue (204,255,255), which
  // is in the palette twice (20 and 34) and takes the lower index.
  const Case cases[] = {{7884319, 49}, {15123099, 37}, {11892015, 23}, {16247773, 20}, {16777215, 2},
                        {0, 1},        {255, 3},       {65535, 6},     {0xFFCC99, 37}, {0x808080, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    EXPECT_EQ(NearestPaletteIndex(c.color), c.index);
  }
  // Every palette colour maps to its first occurrence.
  for (int i = 0; i < PaletteSize; ++i) {
    const Rgb& p = StandardPalette[i];
    // Colours pack as red | green << 8 | blue << 16. Palette indexes are one-based, hence
    // StandardPalette[got - 1]. A colour that appears more than once must map to an index no later
    // than its own.
    const int got = NearestPaletteIndex(p.red | (p.green << 8) | (p.blue << 16));
    EXPECT_EQ(StandardPalette[got - 1], p);
    EXPECT_LE(got, i + 1);
  }
}
