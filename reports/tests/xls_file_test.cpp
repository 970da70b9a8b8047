#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "compound_file.h"
#include "file_readers.h"
#include "unicode_text.h"
#include "workbook.h"
#include "wrapped_text.h"
#include "xls_file.h"

using namespace vorl::reports;
using vorl::reports::testing::BiffRecord;
using vorl::reports::testing::Le;
using vorl::reports::testing::ReadBiffRecords;
using vorl::reports::testing::ReadCompoundStream;
using vorl::reports::testing::ReadSst;

namespace {

std::vector<BiffRecord> Records(const Workbook& book) {
  return ReadBiffRecords(ReadCompoundStream(book.SaveToBytes(), "Workbook"));
}

std::size_t CountOf(const std::vector<BiffRecord>& records, std::uint16_t type) {
  return static_cast<std::size_t>(
      std::count_if(records.begin(), records.end(), [&](const BiffRecord& r) { return r.type == type; }));
}

std::size_t IndexOf(const std::vector<BiffRecord>& records, std::uint16_t type) {
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].type == type) return i;
  return records.size();
}

}  // namespace

TEST(CompoundFile, StreamsRoundTripAcrossTheMiniStreamCutoff) {
  // Below 4096 the stream lives in mini sectors; from 4096 in plain sectors;
  // past 109 FAT sectors (about 7 MB) the FAT list continues in DIFAT sectors.
  const std::size_t sizes[] = {1, 63, 64, 65, 4095, 4096, 4097, 512 * 127, 7 * 1024 * 1024 + 5};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> stream(size);
    for (std::size_t i = 0; i < size; ++i) stream[i] = static_cast<std::uint8_t>(i * 31 + i / 509);
    const auto file = BuildCompoundFile(u"Workbook", stream);
    EXPECT_EQ(ReadCompoundStream(file, "Workbook"), stream);
    EXPECT_EQ(Le(file, 56, 4), 4096u);  // mini stream cutoff
    const bool mini = size < 4096;
    EXPECT_EQ(Le(file, 64, 4) > 0, mini);  // mini FAT sectors
    EXPECT_EQ(Le(file, 72, 4) > 0, size > 7 * 1024 * 1024);  // DIFAT sectors
  }
}

TEST(XlsStream, RecordsStayWithinTheLimitAndSheetsAreFound) {
  Workbook book;
  for (const char* name : {"Lote", "Contenido", "Ñandú"}) {
    Worksheet& sheet = book.AddSheet();
    sheet.SetName(name);
    for (int r = 1; r <= 50; ++r) sheet.Cells().Cell(r, 1).SetValue(std::string(name) + std::to_string(r));
  }
  const auto stream = ReadCompoundStream(book.SaveToBytes(), "Workbook");
  const auto records = ReadBiffRecords(stream);
  for (const BiffRecord& r : records) EXPECT_LE(r.data.size(), 8224u);

  // BOUNDSHEET offsets point at each sheet's BOF, in the order of adding.
  std::vector<std::string> names;
  for (const BiffRecord& r : records) {
    if (r.type != 0x0085) continue;
    const std::uint32_t offset = Le(r.data, 0, 4);
    ASSERT_LT(offset + 8, stream.size());
    EXPECT_EQ(Le(stream, offset, 2), 0x0809u);       // BOF
    EXPECT_EQ(Le(stream, offset + 6, 2), 0x0010u);   // of a worksheet
    const std::size_t chars = r.data[6];
    std::u16string name;
    for (std::size_t i = 0; i < chars; ++i) name.push_back(r.data[8 + i]);  // compressed
    names.push_back(Utf16ToUtf8(name));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Lote", "Contenido", "Ñandú"}));
  EXPECT_EQ(CountOf(records, 0x0809), 4u);
  EXPECT_EQ(CountOf(records, 0x000A), 4u);
}

TEST(XlsStream, SharedStringsSplitAcrossContinueRecords) {
  // Texts of many lengths in both character sizes, so that record ends fall
  // before headers, between characters, and between the halves of a pair.
  Workbook book;
  Range cells = book.AddSheet().Cells();
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string t;
    const int length = (i * 37) % 300 + 1;
    for (int k = 0; k < length; ++k) t += (i % 3 == 0) ? "€" : (i % 3 == 1 ? "ñ" : (k % 7 ? "a" : "😀"));
    t += std::to_string(i);
    texts.push_back(t);
  }
  texts.push_back(std::string(32767, 'x'));
  std::string wide;
  for (int i = 0; i < 32767; ++i) wide += "Ω";
  texts.push_back(wide);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    cells.Cell(static_cast<int>(i) + 1, 1).SetValue(texts[i]);
    cells.Cell(static_cast<int>(i) + 1, 2).SetValue(texts[i / 2]);  // repeated texts are stored once
  }
  const auto records = Records(book);
  const std::size_t sst = IndexOf(records, 0x00FC);
  ASSERT_LT(sst, records.size());
  EXPECT_GT(CountOf(records, 0x003C), 10u);
  EXPECT_EQ(Le(records[sst].data, 0, 4), 2 * texts.size());  // every reference counted
  const auto strings = ReadSst(records, sst);
  ASSERT_EQ(strings.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Utf16ToUtf8(strings[i]), texts[i]) << i;
  // EXTSST follows the last CONTINUE.
  std::size_t after = sst + 1;
  while (records[after].type == 0x003C) ++after;
  EXPECT_EQ(records[after].type, 0x00FFu);
}

TEST(XlsStream, FontsFormatsAndXfsAreStoredOncePerDistinctUse) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  const Range body = sheet.GetRange("B2", "F30");
  // Several steps through intermediate formats end in two distinct ones.
  body.SetFontName("Calibri");
  body.SetFontSize(12);
  body.SetFontBold(true);
  body.SetFontColor(16777215);
  body.SetFillColor(11892015);
  body.SetNumberFormat("0.0000");
  sheet.GetRange("F2", "F30").SetNumberFormat("#,##0.00");
  sheet.GetRange("G2", "G2").SetNumberFormat("#,##0.0000");
  sheet.GetRange("G3", "G3").SetNumberFormat("0.0000");
  sheet.Cells().Cell(2, 2).SetValue(1.0);

  const auto records = Records(book);
  // Four default fonts (0-3; index 4 is never used) plus Calibri 12 bold white.
  EXPECT_EQ(CountOf(records, 0x0031), 5u);
  // "0.0000" and "#,##0.0000" are custom (from 164); "#,##0.00" is built in.
  std::map<std::uint16_t, std::string> formats;
  for (const BiffRecord& r : records) {
    if (r.type != 0x041E) continue;
    std::string text(r.data.begin() + 5, r.data.end());
    formats[static_cast<std::uint16_t>(Le(r.data, 0, 2))] = text;
  }
  EXPECT_EQ(formats, (std::map<std::uint16_t, std::string>{{164, "0.0000"}, {165, "#,##0.0000"}}));
  // 15 style XFs, the default cell XF, and one per distinct cell format.
  EXPECT_EQ(CountOf(records, 0x00E0), 16u + 4u);
  std::set<std::uint16_t> fontsUsed;
  for (const BiffRecord& r : records)
    if (r.type == 0x00E0) fontsUsed.insert(static_cast<std::uint16_t>(Le(r.data, 0, 2)));
  EXPECT_EQ(fontsUsed, (std::set<std::uint16_t>{0, 5}));
  // 29 rows of five formatted cells: runs of blanks share MULBLANK records.
  EXPECT_EQ(CountOf(records, 0x00BE), 29u);
  EXPECT_EQ(CountOf(records, 0x0203), 1u);
}

TEST(XlsStream, RowAndColumnSizes) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  sheet.Cells().Columns(1).SetColumnWidth(1.14);
  sheet.Cells().Columns(2).SetColumnWidth(23);
  sheet.Cells().Rows(3).SetRowHeight(21.5);
  sheet.GetRange("B1", "B1").SetFontSize(16);
  sheet.GetRange("B1", "B1").SetValue("banner");
  std::map<std::uint32_t, std::uint32_t> widths, heights, flags;
  for (const BiffRecord& r : Records(book)) {
    if (r.type == 0x007D) widths[Le(r.data, 0, 2)] = Le(r.data, 4, 2);
    if (r.type == 0x0208) heights[Le(r.data, 0, 2)] = Le(r.data, 6, 2), flags[Le(r.data, 0, 2)] = Le(r.data, 12, 2);
  }
  EXPECT_EQ(widths, (std::map<std::uint32_t, std::uint32_t>{{0, 292}, {1, 5888}}));
  EXPECT_EQ(heights[2], 430u);  // 21.5 points, set by hand
  EXPECT_TRUE(flags[2] & 0x40);
  EXPECT_EQ(heights[0], 420u);  // grows with its 16-point font
  EXPECT_FALSE(flags[0] & 0x40);
}

// A row holding wrapped text is as high as the lines its text takes at the
// width of its cell (a merged cell: the columns it spans); a height set by
// hand wins, and text that does not wrap keeps one line.
TEST(XlsStream, RowsOfWrappedTextFitTheirLines) {
  Workbook book;
  Worksheet& sheet = book.AddSheet();
  for (int c = 2; c <= 4; ++c) sheet.Cells().Columns(c).SetColumnWidth(14);
  auto put = [&](const char* a1, const char* text, bool wrap) {
    Range cell = sheet.GetRange(a1, a1);
    cell.SetValue(std::string(text));
    cell.SetFontSize(12);
    cell.SetFontBold(true);
    cell.SetWrapText(wrap);
  };
  put("B2", "Restricción mínima", true);
  put("C2", "Solución", true);
  put("B3", "Solución", true);
  put("B4", "Restricción mínima", false);
  sheet.GetRange("B5", "C5").Merge();
  put("B5", "Restricción mínima", true);  // 28 characters wide: one line
  put("B6", "Una\nsegunda\ny tercera línea", true);
  put("B7", "Restricción mínima", true);
  sheet.Cells().Rows(7).SetRowHeight(15);
  std::map<std::uint32_t, std::uint32_t> heights;
  for (const BiffRecord& r : Records(book))
    if (r.type == 0x0208) heights[Le(r.data, 0, 2) + 1] = Le(r.data, 6, 2);
  EXPECT_EQ(heights, (std::map<std::uint32_t, std::uint32_t>{
                         {2, 630}, {3, 315}, {4, 315}, {5, 315}, {6, 945}, {7, 300}}));
}

TEST(WrappedText, LinesFollowTheWordsAndTheWidth) {
  FontSpec header;
  header.heightTwips = 240;
  header.bold = true;
  const FontSpec body;
  struct Case {
    const char* text;
    const FontSpec* font;
    double width;
    int lines;
  };
  const Case cases[] = {
      {"", &body, 10, 1},
      {"Solución", &header, 14, 1},
      {"Restricción mínima", &header, 14, 2},
      {"Restricción máxima", &header, 14, 2},
      {"Sensibilidad mínima", &header, 14, 2},
      {"Ahorro /Gasto  x TM", &header, 14, 2},
      {"Energía metabolizable", &header, 14, 2},
      {"Energía metabolizable", &header, 12, 3},  // "metabolizable" alone is wider than 12
      {"Restricción mínima", &header, 25, 1},
      {"uno dos tres", &body, 4, 3},
      {"Hipercalcificación", &body, 4, 4},  // one word of 14.1 digits, wider than the cell
      {"a\nb\n\nc", &body, 10, 4},
      {"12345678", &body, 8, 1},  // a column is as wide as its digits
      {"123456789", &body, 8, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrappedLineCount(c.text, *c.font, c.width), c.lines);
  }
}

// Saves into a folder of their own, with a one-sheet workbook.
class SaveAs : public ::testing::Test {
protected:
  SaveAs() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    book.AddSheet().Cells().Cell(1, 1).SetValue(1.0);
  }
  ~SaveAs() override { std::filesystem::remove_all(folder); }

  const std::string folder = ::testing::TempDir() + "/xls_save_as_" + std::to_string(::getpid());
  const std::string path = folder + "/a.xls";
  Workbook book;
};

TEST_F(SaveAs, ReplacesAFileAndFailsClearly) {
  book.SaveAs(path);
  book.Sheet(0).Cells().Cell(1, 1).SetValue(std::string(5000, 'z'));
  book.SaveAs(path);
  EXPECT_EQ(std::filesystem::file_size(path), book.SaveToBytes().size());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no leftovers

  try {
    book.SaveAs(folder + "/missing/a.xls");
    FAIL() << "saved into a missing folder";
  } catch (const WorkbookError& e) {
    // The reason in the user's words, not the system's.
    EXPECT_EQ(std::string(e.what()),
              "No se pudo guardar el archivo " + folder + "/missing/a.xls: la carpeta o el archivo no existe.");
  }
}

// A saved file has the mode the user's umask gives new files: reports go to
// the shared temporary folder, where a private umask keeps them private.
TEST_F(SaveAs, TheFileModeFollowsTheUmask) {
  const ::mode_t kept = ::umask(022);
  for (const ::mode_t mask : {0077, 0022, 0002}) {
    SCOPED_TRACE(mask);
    ::umask(mask);
    book.SaveAs(path);  // the second and third time over the file before
    struct ::stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
  ::umask(kept);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}
