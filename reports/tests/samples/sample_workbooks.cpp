/*
 * Builds five sample workbooks in memory, each from a fixed sequence of model calls. Each one is
 * written as an .xls file next to a JSON manifest of what the model holds, and one large compound
 * file is written as well. AllSamples pairs each name with its builder. WriteSamples sets the
 * banner and formulator name, runs every builder, saves the workbook, writes ManifestJson of that
 * same in-memory book, and then builds the big stream from BigStreamByte. The manifest lists
 * stored cells, merges, column widths and row heights; it prints merge corners, columns and rows
 * zero-based, with merge ends kept as exclusive bounds. Lcg makes the random texts of long_strings
 * repeat on every run.
 */
#include "sample_workbooks.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "compound_file.h"
#include "palette.h"
#include "report_look.h"
#include "unicode_text.h"

namespace vorl::reports::samples {
namespace {

// Small deterministic generator so every run writes the same files.
class Lcg {
public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  // The comma expression first stores the multiply-add, which wraps modulo 2^32 through uint32_t
  // arithmetic, and then returns the upper 24 bits of the new state.
  std::uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u, state_ >> 8; }
  // Reduces Next to 0..n-1 by remainder, so n must not be zero.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
  std::uint32_t state_;
};

// One sheet named Solo, with a text in A1 and a number in B2: the smallest workbook that holds
// both value kinds.
std::unique_ptr<Workbook> Tiny() {
  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName("Solo");
  sheet.Cells().Cell(1, 1).SetValue("hola");
  sheet.Cells().Cell(2, 2).SetValue(1.5);
  return book;
}

std::unique_ptr<Workbook> SeveralSheets() {
  auto book = std::make_unique<Workbook>();
  Worksheet& first = book->AddSheet();
  first.SetName("Lote");
  Range all = first.Cells();
  // Each cell takes numbers[(r + c) % 8] scaled by the row number; for example, row 1, column 2
  // takes index 3, so it holds 123456789.123.
  const double numbers[] = {0, -1.25, 1e-10, 123456789.123, 1e15, -0.0001, 100, 3.14159265358979};
  for (int r = 1; r <= 300; ++r) {
    all.Cell(r, 1).SetValue("Fila " + std::to_string(r));
    for (int c = 2; c <= 9; ++c) all.Cell(r, c).SetValue(numbers[(r + c) % 8] * r);
  }
  // J1 holds a Currency value and K1 an integer, so both of these number sources also reach a
  // cell.
  all.Cell(1, 10).SetValue(vorl::Currency::Parse("12.3456"));
  all.Cell(1, 11).SetValue(42);
  // Rows 1 to 10 each try one format setting: three number formats, two font sizes, bold, a font
  // colour, a packed RGB fill and a palette fill. Row 10 then tries alignments and wrap on single
  // cells.
  first.GetRange("B1", "I1").SetNumberFormat("0.0000");
  first.GetRange("B2", "I2").SetNumberFormat("#,##0.00");
  first.GetRange("B3", "I3").SetNumberFormat("#,##0.0000");
  first.GetRange("A4", "I4").SetFontSize(10.5);
  first.GetRange("A5", "I5").SetFontSize(10);
  first.GetRange("A6", "I6").SetFontBold(true);
  // Colours are packed with red in the low byte, as the palette test builds them. So 255 is red
  // alone and 65535 is red plus green.
  first.GetRange("A7", "I7").SetFontColor(255);
  first.GetRange("A8", "I8").SetFillColor(65535);
  first.GetRange("A9", "I9").SetFillColorIndex(37);
  first.GetRange("A10", "A10").SetHorizontalAlignment(HAlign::Left);
  first.GetRange("B10", "B10").SetHorizontalAlignment(HAlign::Center);
  first.GetRange("C10", "C10").SetHorizontalAlignment(HAlign::Right);
  first.GetRange("D10", "D10").SetVerticalAlignment(VAlign::Center);
  first.GetRange("E10", "E10").SetWrapText(true);
  // Column A gets width 23 and column B the narrow 1.14. Row 3, which already has a number format,
  // also gets its own height.
  all.Columns(1).SetColumnWidth(23);
  all.Columns(2).SetColumnWidth(1.14);
  all.Rows(3).SetRowHeight(21.5);
  all.Rows(40).SetRowHeight(30);  // a row with cells and its own height

  Worksheet& second = book->AddSheet();
  second.SetName("Contenido");
  Range cells = second.Cells();
  // These texts hold accented Latin letters, a dash, Greek, the euro sign, CJK and one character
  // outside the BMP that needs a UTF-16 surrogate pair.
  cells.Cell(1, 1).SetValue("Maíz amarillo");
  cells.Cell(2, 1).SetValue("Proteína cruda (%) — Ω€ 中文 😀");
  cells.Cell(3, 1).SetValue("Ñandú ÿ");
  // Formatted empty cells: one alone, runs of several, and one cleared by "".
  second.GetRange("B5", "B5").SetFillColorIndex(19);
  // B6:H6 shares one fill and D6 inside it adds bold, so this run of blank cells holds two
  // different formats.
  second.GetRange("B6", "H6").SetFillColorIndex(19);
  second.GetRange("D6", "D6").SetFontBold(true);
  second.GetRange("B7", "C7").SetNumberFormat("0.0000");
  // Setting "" on formatted cells clears their values, but the cells stay stored with their number
  // format, as the model tests show.
  second.GetRange("B7", "C7").SetValue("");
  // Empty texts, formatted and not, beside the blanks: they stay texts.
  second.GetRange("D7", "D7").SetNumberFormat("#,##0.00");
  // D7 gets a number format first and E7 gets none, so SetEmptyText stores one formatted empty
  // text and one plain one.
  second.GetRange("D7", "E7").SetEmptyText();
  second.GetRange("E8", "G8").Merge();
  // The value goes only to E8, the top-left cell of the merge; F8 and G8 stay empty.
  second.GetRange("E8", "G8").SetValue("unidas");
  second.GetRange("B10", "D11").Merge();  // each row on its own
  all.Rows(200).SetRowHeight(5);  // a height on a row without cells
  // 409 is the tallest row height the model accepts (410 is refused). Width 0 goes on column 200,
  // which has no cells.
  second.Cells().Rows(9).SetRowHeight(409);
  second.Cells().Columns(200).SetColumnWidth(0);

  Worksheet& third = book->AddSheet();
  // Exactly 31 characters, the longest sheet name accepted. It includes non-ASCII letters and the
  // euro sign, so its byte count and character count differ.
  third.SetName("Ñandú € con 31 caracteres justo");
  third.Cells().Cell(1, 1).SetValue(-7.5);
  return book;
}

// Appends random pieces until the text has at least length UTF-16 units. Each piece adds one unit,
// except the emoji, which adds two, so a wide text can end one unit past length. For example,
// length 1 with the emoji drawn first gives 2 units. The bounds 7 and 11 match the sizes of the
// two arrays.
std::string RandomText(Lcg& random, std::size_t length, bool wide) {
  static const char* const narrow[] = {"a", "b", "z", " ", "é", "ñ", "Ó", "ü", "0", "9", "ÿ"};
  static const char* const broad[] = {"a", "€", "Ω", "中", "—", "😀", "é"};
  std::string text;
  for (std::size_t units = 0; units < length;) {
    const char* piece = wide ? broad[random.Below(7)] : narrow[random.Below(11)];
    text += piece;
    units += Utf16Length(piece);
  }
  return text;
}

std::unique_ptr<Workbook> LongStrings() {
  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName("Textos");
  Range cells = sheet.Cells();
  // A fixed seed produces the same 1500 texts on every run.
  Lcg random(12345);
  // Lengths from a few characters to a few thousand, so the record ends fall
  // on headers, on characters, and inside every kind of string.
  for (int r = 1; r <= 1500; ++r) {
    // Below(3) == 0 holds for one of its three possible results, so that share of draws selects
    // the wide pieces.
    const bool wide = random.Below(3) == 0;
    // Every fiftieth row draws from 1..5000 units (for r = 50, 1 + Below(5000)); all other rows
    // stay at 1 to 40.
    const std::size_t length = 1 + random.Below(r % 50 == 0 ? 5000 : 40);
    cells.Cell(r, 1).SetValue(RandomText(random, length, wide));
    // 1 + Below(r) picks a row in 1..r. All of those rows are already written, including row r
    // itself, so column B repeats earlier texts and the same strings recur many times.
    cells.Cell(r, 2).SetValue(cells.Cell(1 + random.Below(r), 1).Value());  // repeated references
  }
  // C1 holds MaxTextLength single-byte characters.
  cells.Cell(1, 3).SetValue(std::string(MaxTextLength, 'x'));
  std::string wide;
  // MaxTextLength - 1 euro signs plus one x. Each euro sign is one UTF-16 unit but three UTF-8
  // bytes, so the text sits exactly at the unit limit while taking about three times as many
  // bytes.
  for (std::size_t i = 0; i + 1 < MaxTextLength; ++i) wide += "€";
  wide += "x";
  cells.Cell(2, 3).SetValue(wide);
  std::string pairs;
  // 10000 surrogate pairs make 20000 UTF-16 units from 40000 UTF-8 bytes.
  for (int i = 0; i < 10000; ++i) pairs += "😀";
  cells.Cell(3, 3).SetValue(pairs);
  return book;
}

// Two sheets laid out with the report look helpers. The batch sheet has a banner, title, info
// block, header, four ingredient rows, status marks and a total. The content sheet has wrapped
// headers and a block in a smaller font.
std::unique_ptr<Workbook> Looks() {
  auto book = std::make_unique<Workbook>();

  Worksheet& lote = book->AddSheet();
  lote.SetName("Lote");
  SetReportColumnWidths(lote, {23, 13, 13, 13, 13});
  FormatBannerXLS(lote.GetRange("B1", "F1"));
  FormatTituloXLS(lote.GetRange("B3", "F3"), "RESULTADO DE LA MEZCLA");
  WriteInfoBlockXLS(lote, 6,
                    {"Mezcla: ", "Iniciador pollos", "09/03/2025 14:30:05", "granja.KFX", "Aves de engorde"});
  Range header = lote.GetRange("B11", "F11");
  ApplyHeaderLook(header);
  const char* heads[] = {"Insumo", "Cantidad", "%", "Precio", "Costo"};
  for (int i = 0; i < 5; ++i) header.Cell(1, i + 1).SetValue(heads[i]);
  struct Line {
    const char* name;
    double quantity, share, price;
  };
  const Line lines[] = {{"Maíz amarillo", 612.3456, 61.2346, 1.25},
                        {"Harina de soya 46%", 250, 25, 2.1},
                        {"Aceite de palma", 37.6544, 3.7654, 3.4},
                        {"Carbonato de calcio", 100, 10, 0.35}};
  // Ingredient rows start at 12, just below the header in row 11; after the loop, row is 16, which
  // becomes the total row.
  int row = 12;
  for (const Line& line : lines) {
    ApplyNameCellLook(lote.GetRange(row, 2, row, 2));
    lote.Cells().Cell(row, 2).SetValue(line.name);
    Range numbers = lote.GetRange(row, 3, row, 6);
    ApplyNumberCellLook(numbers);
    numbers.Cell(1, 1).SetValue(line.quantity);
    numbers.Cell(1, 2).SetValue(line.share);
    numbers.Cell(1, 3).SetValue(line.price);
    numbers.Cell(1, 3).SetNumberFormat(MoneyFormat);
    // Cost is quantity times price, for example 612.3456 × 1.25 = 765.432, shown with the money
    // format.
    numbers.Cell(1, 4).SetValue(line.quantity * line.price);
    numbers.Cell(1, 4).SetNumberFormat(MoneyFormat);
    ++row;
  }
  // Status marks as the solution report sets them.
  lote.Cells().Cell(12, 3).SetFillColor(ColorRed);
  lote.Cells().Cell(12, 4).SetFontColor(ColorRed);
  lote.Cells().Cell(13, 5).SetFillColor(ColorYellow);
  Range total = lote.GetRange(row, 2, row, 6);
  ApplyTotalLook(total);
  // QuantityFormat is applied to the whole total row first. The two money formats then replace it
  // on E16 and F16 only.
  total.SetNumberFormat(QuantityFormat);
  total.Cell(1, 1).SetHorizontalAlignment(HAlign::Center);
  total.Cell(1, 1).SetValue("TOTAL");
  total.Cell(1, 2).SetValue(1000);
  total.Cell(1, 3).SetValue(100);
  total.Cell(1, 4).SetValue(1.4567);
  total.Cell(1, 4).SetNumberFormat(MoneyFormat);
  total.Cell(1, 5).SetValue(1456.7);
  total.Cell(1, 5).SetNumberFormat(MoneyFormat4);
  // The sentence sits one blank row below the total, at row 18.
  lote.Cells().Cell(row + 2, 2).SetValue("La solución óptima al mínimo costo es de 1.4567 S/");
  lote.Cells().Cell(row + 2, 2).SetFontName(ReportFontName);

  Worksheet& contenido = book->AddSheet();
  contenido.SetName("Contenido");
  SetReportColumnWidths(contenido, {23, 14, 14});
  FormatBannerXLS(contenido.GetRange("B1", "D1"));
  // The size is set after FormatBannerXLS, so 10.5 replaces whatever size that helper applied.
  contenido.GetRange("B1", "D1").SetFontSize(10.5);
  FormatTituloXLS(contenido.GetRange("B3", "D3"), "CONTENIDO NUTRICIONAL");
  Range heads2 = contenido.GetRange("B5", "D5");
  ApplyHeaderLook(heads2);
  heads2.SetWrapText(true);
  // Row 5 gets height 30 so the long wrapped header in D5 has room.
  contenido.Cells().Rows(5).SetRowHeight(30);
  heads2.Cell(1, 1).SetValue("Nutriente");
  heads2.Cell(1, 2).SetValue("Unidad");
  heads2.Cell(1, 3).SetValue("Valor por kilogramo de ración");
  const char* nutrients[][2] = {{"Energía metabolizable", "Kcal/kg"}, {"Proteína cruda", "%"}, {"Calcio", "%"}};
  for (int i = 0; i < 3; ++i) {
    ApplyNameCellLook(contenido.GetRange(6 + i, 2, 6 + i, 2));
    contenido.Cells().Cell(6 + i, 2).SetValue(nutrients[i][0]);
    Range values = contenido.GetRange(6 + i, 3, 6 + i, 4);
    ApplyNumberCellLook(values);
    values.Cell(1, 1).SetValue(nutrients[i][1]);
    // Gives the values 1.5, 3.00005 and 4.5001 for i = 0, 1 and 2.
    values.Cell(1, 2).SetValue(1.5 * (i + 1) + 0.00005 * i);
  }
  // Smaller fonts of the batch and sensitivity blocks.
  Range small = contenido.GetRange("B10", "D10");
  ApplyInfoLook(small);
  // SetFontSize runs after ApplyInfoLook, so it overrides the look's size on B10:D10.
  small.SetFontSize(10);
  small.Cell(1, 1).SetValue("Formulador");
  return book;
}

// Fills the extremes: the last row and last column, a text and a sheet name of maximum length, the
// widest column and the tallest row.
std::unique_ptr<Workbook> Limits() {
  auto book = std::make_unique<Workbook>();
  Worksheet& sheet = book->AddSheet();
  sheet.SetName(std::string(MaxSheetNameLength, 'L'));
  Range cells = sheet.Cells();
  cells.Cell(MaxRows, MaxColumns).SetValue(65536.256);
  cells.Cell(MaxRows, 1).SetValue("última fila");
  cells.Cell(1, MaxColumns).SetValue("última columna");
  cells.Cell(2, 2).SetValue(std::string(MaxTextLength, 'y'));
  cells.Columns(MaxColumns).SetColumnWidth(MaxColumnWidth);
  cells.Rows(MaxRows).SetRowHeight(MaxRowHeight);
  // Columns MaxColumns - 3 to MaxColumns - 1 of the last row. 56 is the highest palette index the
  // model accepts, since 57 is refused.
  sheet.GetRange(MaxRows, MaxColumns - 3, MaxRows, MaxColumns - 1).SetFillColorIndex(56);
  return book;
}

void AppendJsonString(std::ostringstream& out, const std::string& text) {
  out << '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out << buffer;
    } else {
      out << c;
    }
  }
  out << '"';
}

// Binary mode writes the bytes unchanged. The single stream check after write reports either a
// failed open or a failed write as the same error.
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

// Left, Center and Right give 1, 2 and 3; every other value gives 0.
int AlignmentCode(HAlign a) {
  switch (a) {
    case HAlign::Left: return 1;
    case HAlign::Center: return 2;
    case HAlign::Right: return 3;
    default: return 0;
  }
}

// Top gives 0, Center gives 1, and every other value gives 2.
int AlignmentCode(VAlign a) {
  switch (a) {
    case VAlign::Top: return 0;
    case VAlign::Center: return 1;
    default: return 2;
  }
}

}  // namespace

// A function-local static, built once on the first call. This order is the order in which
// WriteSamples writes the files.
const std::vector<Sample>& AllSamples() {
  static const std::vector<Sample> samples = {
      {"tiny", Tiny}, {"several_sheets", SeveralSheets}, {"long_strings", LongStrings},
      {"looks", Looks}, {"limits", Limits},
  };
  return samples;
}

std::string ManifestJson(const Workbook& book) {
  std::ostringstream out;
  // Seventeen significant digits let every double written here read back as exactly the same
  // value.
  out.precision(17);
  out << "{\"sheets\": [";
  for (int s = 0; s < book.SheetCount(); ++s) {
    const Worksheet& sheet = book.Sheet(s);
    out << (s ? ",\n" : "\n") << "{\"name\": ";
    AppendJsonString(out, sheet.Name());
    out << ", \"cells\": [";
    bool firstCell = true;
    // Only cells the sheet stores appear, so formatted blanks are listed and untouched cells are
    // not. A stored cell that is neither a number nor a text is written as "b" with null.
    for (const auto& [key, cell] : sheet.StoredCells()) {
      // cell.format is an index into the workbook's shared format table.
      const CellFormat& f = book.Formats()[cell.format];
      // The key is split into the part above its low 8 bits and the low 8 bits themselves, and
      // these are printed as the cell's two position numbers.
      out << (firstCell ? "\n" : ",\n") << "[" << (key >> 8) << ", " << (key & 0xFF) << ", ";
      firstCell = false;
      if (cell.value.IsNumber()) {
        out << "\"n\", " << cell.value.AsNumber();
      } else if (cell.value.IsText()) {
        out << "\"s\", ";
        AppendJsonString(out, cell.value.AsText());
      } else {
        out << "\"b\", null";
      }
      out << ", {\"font\": ";
      AppendJsonString(out, f.font.name);
      // An unset font colour (index 0) is written as 0x7FFF and an unset fill as 0. Any set index
      // is converted by FileColorIndex first.
      out << ", \"height\": " << f.font.heightTwips << ", \"bold\": " << (f.font.bold ? 1 : 0)
          << ", \"color\": " << (f.font.colorIndex ? FileColorIndex(f.font.colorIndex) : 0x7FFF)
          << ", \"fill\": " << (f.fillIndex ? FileColorIndex(f.fillIndex) : 0) << ", \"numfmt\": ";
      AppendJsonString(out, f.numberFormat);
      out << ", \"h\": " << AlignmentCode(f.horizontal) << ", \"v\": " << AlignmentCode(f.vertical)
          << ", \"wrap\": " << (f.wrap ? 1 : 0) << "}]";
    }
    out << "],\n\"merges\": [";
    for (std::size_t i = 0; i < sheet.Merges().size(); ++i) {
      const CellRect& m = sheet.Merges()[i];
      // Written as first row - 1, last row, first column - 1, last column: zero-based starts with
      // exclusive ends. For example, B1:F1, which is {1, 2, 1, 6}, becomes [0, 1, 1, 6].
      out << (i ? ", " : "") << "[" << m.firstRow - 1 << ", " << m.lastRow << ", " << m.firstColumn - 1 << ", "
          << m.lastColumn << "]";
    }
    out << "],\n\"colwidths\": {";
    bool first = true;
    for (const auto& [column, width] : sheet.ColumnWidths()) {
      // Column and row keys are printed one lower, so column A's width appears under "0".
      out << (first ? "" : ", ") << "\"" << column - 1 << "\": " << width;
      first = false;
    }
    out << "},\n\"rowheights\": {";
    first = true;
    for (const auto& [row, height] : sheet.RowHeights()) {
      out << (first ? "" : ", ") << "\"" << row - 1 << "\": " << height;
      first = false;
    }
    out << "}}";
  }
  out << "]}\n";
  return out.str();
}

void WriteSamples(const std::string& folder) {
  // Set before any sample is built, so every build sees the same banner text and formulator name.
  SetReportBannerText("Vorl AF — Nutrición Animal S.A.");
  SetFormulatorName("Ing. Pérez");
  for (const Sample& sample : AllSamples()) {
    const auto book = sample.build();
    book->SaveAs(folder + "/" + sample.name + ".xls");
    // Each manifest comes from the same in-memory book that was just saved, so readers compare the
    // file against the model that produced it.
    std::ofstream manifest(folder + "/" + sample.name + ".json");
    manifest << ManifestJson(*book);
    // The check after writing catches a failed open or a failed write and stops the remaining
    // samples from being written.
    if (!manifest) throw std::runtime_error("cannot write the manifest of " + sample.name);
  }
  // BigStreamSize is 8 MiB plus 123 bytes, which is not a multiple of 512 or 4096. Byte i is (7i +
  // i/251) & 0xFF; for example, i = 300 gives (2100 + 1) & 0xFF = 53.
  std::vector<std::uint8_t> stream(BigStreamSize);
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = BigStreamByte(i);
  // The bytes are wrapped into a compound file that holds a single stream named Workbook.
  WriteFile(folder + "/big_stream.cfb", BuildCompoundFile(u"Workbook", stream));
}

}  // namespace vorl::reports::samples
