/*
 * Tests the shared look of report sheets, the fixed texts, the file-name patterns, and saving a
 * workbook to the temporary folder before it is opened. The ReportLook fixture sets a banner and a
 * formulator name and gives each test a new sheet. Its helpers read formats and values back by A1
 * name, and the Font and Look builders make whole expected formats to compare. SaveAndShow points
 * TMPDIR at a folder for each test and records opened paths instead of launching anything;
 * TearDown undoes both.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "palette.h"
#include "report_look.h"
#include "save_and_show.h"

using namespace vorl::reports;

namespace {

// Only height, bold and colour are set; the other fields stay at their defaults, so a comparison
// also checks that the look left them untouched.
FontSpec Font(int twips, bool bold, int color) {
  FontSpec f;
  f.heightTwips = twips;
  f.bold = bold;
  f.colorIndex = color;
  return f;
}

CellFormat Look(FontSpec font, int fill, const char* numberFormat, HAlign h, VAlign v) {
  CellFormat f;
  f.font = std::move(font);
  f.fillIndex = fill;
  f.numberFormat = numberFormat;
  f.horizontal = h;
  f.vertical = v;
  return f;
}

class ReportLook : public ::testing::Test {
protected:
  // The banner and formulator name are set first because FormatBannerXLS and WriteInfoBlockXLS
  // write them into cells.
  void SetUp() override {
    SetReportBannerText("Banner de prueba");
    SetFormulatorName("Ing. Pérez");
    sheet = &book.AddSheet();
    sheet->SetName("Lote");
  }
  // Reads one cell directly from the cell grid, so the result is what the formatting calls stored
  // in that cell.
  CellFormat At(const char* name) const {
    const CellAddress a = ParseCellName(name);
    return sheet->Cells().Cell(a.row, a.column).Format();
  }
  CellValue ValueAt(const char* name) const {
    const CellAddress a = ParseCellName(name);
    return sheet->Cells().Cell(a.row, a.column).Value();
  }
  Workbook book;
  Worksheet* sheet = nullptr;
};

}  // namespace

TEST_F(ReportLook, BannerAndTitle) {
  FormatBannerXLS(sheet->GetRange("B1", "F1"));
  FormatTituloXLS(sheet->GetRange("B3", "F3"), "RESULTADO DE LA MEZCLA");
  // Each merge is row, column, row, column: B1:F1 is row 1, columns 2 to 6.
  EXPECT_EQ(sheet->Merges(), (std::vector<CellRect>{{1, 2, 1, 6}, {3, 2, 3, 6}}));
  EXPECT_EQ(ValueAt("B1").AsText(), "Banner de prueba");
  EXPECT_EQ(ValueAt("B3").AsText(), "RESULTADO DE LA MEZCLA");

  // F1, the last cell of the merged banner, is checked to show the look covers the whole range.
  const CellFormat banner = At("F1");
  // Heights are in twips, a twentieth of a point, so 320 is 16 pt. Colours are compared as the
  // nearest palette index.
  EXPECT_EQ(banner.font, Font(320, true, NearestPaletteIndex(ColorDarkBlue)));
  // Fill index 0: the banner has no fill.
  EXPECT_EQ(banner.fillIndex, 0);
  EXPECT_EQ(banner.horizontal, HAlign::Right);
  EXPECT_EQ(banner.vertical, VAlign::Bottom);

  const CellFormat title = At("D3");
  // Banner and title share the 16 pt bold dark-blue font and differ only in fill and alignment.
  EXPECT_EQ(title.font, banner.font);
  EXPECT_EQ(title.fillIndex, NearestPaletteIndex(ColorLightBlue));
  EXPECT_EQ(title.horizontal, HAlign::Center);
  EXPECT_EQ(title.vertical, VAlign::Bottom);  // the title gets no vertical alignment
  EXPECT_EQ(title.numberFormat, "General");
}

TEST_F(ReportLook, LabelsLeaveB5ToTheCaller) {
  // The range spans five rows, but only B6 to B9 receive label text.
  FormatEtiquetasXLS(sheet->GetRange("B5", "B9"));
  EXPECT_TRUE(ValueAt("B5").IsEmpty());
  EXPECT_EQ(ValueAt("B6").AsText(), "Fecha y hora");
  EXPECT_EQ(ValueAt("B7").AsText(), "Base de datos");
  EXPECT_EQ(ValueAt("B8").AsText(), "Grupo");
  EXPECT_EQ(ValueAt("B9").AsText(), "Formulador");
  // Only the first and last cells are checked for white bold 11 pt text on mid blue.
  for (const char* cell : {"B5", "B9"}) {
    SCOPED_TRACE(cell);
    const CellFormat f = At(cell);
    EXPECT_EQ(f.font, Font(220, true, NearestPaletteIndex(ColorWhite)));
    EXPECT_EQ(f.fillIndex, NearestPaletteIndex(ColorMidBlue));
    EXPECT_EQ(f.horizontal, HAlign::General);
  }
  const CellFormat plain;
  // A default CellFormat shows that C5, just outside the range, is left untouched.
  EXPECT_EQ(At("C5"), plain);
}

TEST_F(ReportLook, InfoBlockAndNamedLooks) {
  // Column 6 is read back at 13, the last of the five widths, which fits a list starting at column
  // B.
  SetReportColumnWidths(*sheet, {23, 13, 13, 13, 13});
  // The expected cells show where each string lands: the first two in B5 and C5, the next three in
  // C6 to C8, and C9 gets the formulator name from SetUp.
  WriteInfoBlockXLS(*sheet, 6, {"Mezcla: ", "Iniciador", "09/03/2025 14:30:05", "granja.KFX", "Aves"});
  const char* values[][2] = {{"B5", "Mezcla: "},  {"C5", "Iniciador"}, {"C6", "09/03/2025 14:30:05"},
                             {"C7", "granja.KFX"}, {"C8", "Aves"},     {"C9", "Ing. Pérez"}};
  for (const auto& [cell, text] : values) EXPECT_EQ(ValueAt(cell).AsText(), text) << cell;
  const CellFormat info = At("F9");
  // Palette index 1 is the black font colour; the info block is bold 11 pt on very light blue and
  // left-aligned.
  EXPECT_EQ(info.font, Font(220, true, 1));  // black
  EXPECT_EQ(info.fillIndex, NearestPaletteIndex(ColorVeryLightBlue));
  EXPECT_EQ(info.horizontal, HAlign::Left);
  const CellFormat plain;
  EXPECT_EQ(At("G9"), plain);
  // After these two calls, column A is 1.14 wide and row 3 is 21.5 high.
  EXPECT_DOUBLE_EQ(sheet->Cells().Cell(1, 1).ColumnWidth(), 1.14);
  EXPECT_DOUBLE_EQ(sheet->Cells().Cell(1, 6).ColumnWidth(), 13);
  EXPECT_DOUBLE_EQ(sheet->Cells().Cell(3, 1).RowHeight(), 21.5);

  // Each case pairs a look function with the full format expected in a middle cell.
  struct Case {
    const char* look;
    void (*apply)(const Range&);
    CellFormat want;
  };
  const int white = NearestPaletteIndex(ColorWhite), mid = NearestPaletteIndex(ColorMidBlue);
  // Name cells and number cells use the raw palette fills 37 and 19; only number cells get the
  // four-decimal format.
  const std::vector<Case> cases = {
      {"header", ApplyHeaderLook, Look(Font(240, true, white), mid, "General", HAlign::Center, VAlign::Center)},
      {"name cell", ApplyNameCellLook, Look(Font(220, false, 0), 37, "General", HAlign::General, VAlign::Bottom)},
      {"number cell", ApplyNumberCellLook, Look(Font(220, false, 0), 19, "0.0000", HAlign::General, VAlign::Bottom)},
      {"total", ApplyTotalLook, Look(Font(240, true, white), mid, "General", HAlign::General, VAlign::Bottom)},
  };
  // Each look gets its own row, starting at 20, so the ranges do not overlap.
  int row = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    c.apply(sheet->GetRange(row, 2, row, 6));
    // Column 4 (D) sits inside the B to F range.
    EXPECT_EQ(sheet->Cells().Cell(row, 4).Format(), c.want);
    ++row;
  }
}

TEST(ReportTexts, SolutionKindsAndDefaults) {
  // The array is indexed by a bool: false is the alternate solution and true the optimal one.
  EXPECT_STREQ(TipoSolucionStr[false], "ALTERNA");
  EXPECT_STREQ(TipoSolucionStr[true], "ÓPTIMA");
  // Until the application sets them: the program's name and the login name.
  EXPECT_EQ(DefaultReportBannerText(), "Vorl 4.1 AF Xe");
  // Only non-emptiness is checked, since the login name depends on who runs the tests.
  EXPECT_FALSE(DefaultFormulatorName().empty());
  SetFormulatorName("");
  // An empty name is kept as given and not replaced by the default.
  EXPECT_EQ(FormulatorName(), "");
}

TEST(ReportFileNames, PatternsFormatTheDateTime) {
  std::tm when{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 9 March 2025 at 14:30:05.
  when.tm_year = 2025 - 1900, when.tm_mon = 2, when.tm_mday = 9;
  when.tm_hour = 14, when.tm_min = 30, when.tm_sec = 5;
  struct Case {
    std::string_view format;
    const char* name;
  };
  // In these patterns yy is the year, mm the month, dd the day, hh the hour, nn the minutes and ss
  // the seconds. Quoted text is literal, as the 'dd' in the last case shows.
  const Case cases[] = {{SolFileFormat, "Sol-250309-143005.xls"},       {MezclaFileFormat, "Mezcla-250309-143005.xls"},
                        {AporteFileFormat, "Aporte-250309-143005.xls"}, {BatchFileFormat, "Batch-250309-143005.xls"},
                        {SensFileFormat, "Sens-250309-143005.xls"},     {"'dd'dd/mm/yyyy hh:nn:ss", "dd09/03/2025 14:30:05"}};
  for (const Case& c : cases) EXPECT_EQ(FormatReportDateTime(c.format, when), c.name);
  when.tm_year = 2000 - 1900, when.tm_hour = 0;
  // Year 2000 and hour 0 both come out as 00, so fields are zero-padded.
  EXPECT_EQ(FormatReportDateTime(SolFileFormat, when), "Sol-000309-003005.xls");
  const std::string now = FormatReportDateTimeNow(SensFileFormat);
  // The clock's value is unknown, so only the length is checked; it holds because every field has
  // a fixed width.
  EXPECT_EQ(now.size(), std::string("Sens-250309-143005.xls").size());
}

namespace {

class RecordingOpener : public FileOpener {
public:
  void Open(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> opened;
};

class SaveAndShow : public ::testing::Test {
protected:
  // The test name and the process id keep concurrent tests from sharing a folder.
  void SetUp() override {
    // One folder per test and process: ctest runs the tests side by side.
    folder = ::testing::TempDir() + "/save_and_show_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(::getpid());
    // Removes what an earlier run with the same name left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("TMPDIR", folder.c_str(), 1);
    // One cell of text, so the saved workbook is not empty.
    book.AddSheet().Cells().Cell(1, 1).SetValue("x");
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    // Clears any opener a test installed, so the next test starts with none.
    SetFileOpener(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  Workbook book;
  RecordingOpener recorder;
};

}  // namespace

TEST_F(SaveAndShow, SavesInTheTemporaryFolderThenOpens) {
  // TemporaryFolder returns TMPDIR with a trailing slash added.
  EXPECT_EQ(TemporaryFolder(), folder + "/");
  SaveAndShowXLS(book, "Sol-250309-143005.xls", recorder);
  const std::string path = folder + "/Sol-250309-143005.xls";
  EXPECT_EQ(recorder.opened, std::vector<std::string>{path});
  // Comparing with an in-memory save checks that the file holds the whole workbook.
  EXPECT_EQ(std::filesystem::file_size(path), book.SaveToBytes().size());

  // The same name again replaces the file.
  book.Sheet(0).Cells().Cell(2, 2).SetValue(std::string(6000, 'q'));
  // The 6000-character cell makes the second save larger, so a file that was not replaced, or was
  // appended to, shows as a size mismatch.
  SaveAndShowXLS(book, "Sol-250309-143005.xls", recorder);
  EXPECT_EQ(recorder.opened.size(), 2u);
  EXPECT_EQ(std::filesystem::file_size(path), book.SaveToBytes().size());
}

TEST_F(SaveAndShow, AFailedSaveOpensNothing) {
  // Something of that name that cannot be replaced (here a folder) stays as
  // it was; the save raises and nothing is handed to the opener.
  const std::string path = folder + "/Batch-250309-143005.xls";
  // A non-empty folder at the target path cannot be replaced by a file.
  std::filesystem::create_directories(path + "/inside");
  EXPECT_THROW(SaveAndShowXLS(book, "Batch-250309-143005.xls", recorder), WorkbookError);
  EXPECT_TRUE(recorder.opened.empty());
  EXPECT_TRUE(std::filesystem::exists(path + "/inside"));
  // Only the blocking folder remains; the failed save left no partial file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no half-written file
}

TEST_F(SaveAndShow, MissingFolderAndBadNamesRaise) {
  ::setenv("TMPDIR", (folder + "/gone").c_str(), 1);
  // A TMPDIR that points to a missing folder raises WorkbookError; the folder is not created.
  EXPECT_THROW(SaveAndShowXLS(book, "Sens-250309-143005.xls", recorder), WorkbookError);
  ::setenv("TMPDIR", folder.c_str(), 1);
  // An empty name, a parent reference and a name with a folder part all raise.
  for (const char* bad : {"", "..", "sub/Sol.xls"}) EXPECT_THROW(SaveAndShowXLS(book, bad, recorder), WorkbookError);
  EXPECT_TRUE(recorder.opened.empty());
}

TEST_F(SaveAndShow, UsesTheInstalledOpener) {
  // With no opener passed and none installed, the overload without an opener throws
  // std::logic_error.
  EXPECT_THROW(SaveAndShowXLS(book, "Aporte-1.xls"), std::logic_error);
  auto installed = std::make_shared<RecordingOpener>();
  SetFileOpener(installed);
  SaveAndShowXLS(book, "Aporte-1.xls");
  // The installed opener receives the full path of the saved file.
  EXPECT_EQ(installed->opened, std::vector<std::string>{folder + "/Aporte-1.xls"});
}

TEST(TemporaryFolder, FallsBackToTmp) {
  ::unsetenv("TMPDIR");
  // An unset TMPDIR and an empty one both fall back to /tmp/.
  EXPECT_EQ(TemporaryFolder(), "/tmp/");
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(TemporaryFolder(), "/tmp/");
  ::setenv("TMPDIR", "/var/tmp/", 1);
  // A value that already ends in a slash gets no second one.
  EXPECT_EQ(TemporaryFolder(), "/var/tmp/");
  ::unsetenv("TMPDIR");
}
