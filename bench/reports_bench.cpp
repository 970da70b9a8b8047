// A report-sized workbook: two sheets of 300 rows by 8 columns in the report
// look (banner, title, info block, headers, name and number cells with
// mixed number formats, TOTAL row), built and turned into the file image.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "report_look.h"
#include "workbook.h"

namespace {

using namespace vorl::reports;

// Each sheet holds 300 data rows at rows 12 to 311, with the TOTAL row at 312.
constexpr int Rows = 300;
// With B as column 2, `last` in FillSheet is 1 + 8 = 9, column I.
constexpr int Columns = 8;  // B (names) to I

// `seed` varies the names and values so the two sheets differ; it is 1 for the first and 2 for the
// second.
void FillSheet(Worksheet& sheet, const char* title, int seed) {
  SetReportColumnWidths(sheet, {23, 11, 11, 11, 14, 11, 13, 13});
  const int last = 1 + Columns;
  FormatBannerXLS(sheet.GetRange(1, 2, 1, last));
  FormatTituloXLS(sheet.GetRange(3, 2, 3, last), title);
  WriteInfoBlockXLS(sheet, last, {"Fórmula", "Iniciador pollos", "09/03/2025 14:30:05", "granja.KFX", "Aves"});
  Range header = sheet.GetRange(11, 2, 11, last);
  ApplyHeaderLook(header);
  for (int c = 1; c <= Columns; ++c) header.Cell(1, c).SetValue("Columna " + std::to_string(c));
  for (int i = 0; i < Rows; ++i) {
    const int row = 12 + i;
    ApplyNameCellLook(sheet.GetRange(row, 2, row, 2));
    // Names cycle through 500 labels; for example i = 0 with seed 1 gives "Insumo número 1".
    sheet.Cells().Cell(row, 2).SetValue("Insumo número " + std::to_string((i * 7 + seed) % 500));
    Range numbers = sheet.GetRange(row, 3, row, last);
    ApplyNumberCellLook(numbers);
    // The number range spans columns C to I, seven cells, so c runs 1 to 7; for i = 0, c = 1, seed
    // 1 the value is 2.0001.
    for (int c = 1; c < Columns; ++c) numbers.Cell(1, c).SetValue((i + 1) * 1.0001 * c + seed);
    numbers.Cell(1, 4).SetNumberFormat(MoneyFormat);
    numbers.Cell(1, 5).SetNumberFormat(MoneyFormat4);
    // Every tenth row gets a yellow first number cell, 30 rows per sheet.
    if (i % 10 == 0) numbers.Cell(1, 1).SetFillColor(ColorYellow);
  }
  Range total = sheet.GetRange(12 + Rows, 2, 12 + Rows, last);
  ApplyTotalLook(total);
  total.SetNumberFormat(QuantityFormat);
  total.Cell(1, 1).SetValue("TOTAL");
  // Cell 1 of the total range is column B and cell 3 is column D.
  total.Cell(1, 3).SetValue(100);
}

std::unique_ptr<Workbook> BuildReport() {
  auto book = std::make_unique<Workbook>();
  Worksheet& first = book->AddSheet();
  first.SetName("Sol_Opt");
  FillSheet(first, "SOLUCIÓN ÓPTIMA AL MÍNIMO COSTO", 1);
  Worksheet& second = book->AddSheet();
  second.SetName("Contenido");
  FillSheet(second, "CONTENIDO NUTRICIONAL", 2);
  return book;
}

void BM_BuildReportWorkbook(benchmark::State& state) {
  // The returned book is destroyed inside the loop, so its teardown is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(BuildReport());
}
BENCHMARK(BM_BuildReportWorkbook)->Unit(benchmark::kMillisecond);

void BM_WriteReportFileImage(benchmark::State& state) {
  // The book is built once, outside the timing, so only SaveToBytes is measured.
  const auto book = BuildReport();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto image = book->SaveToBytes();
    bytes = image.size();
    benchmark::DoNotOptimize(image.data());
  }
  // The counter records the image size from the last iteration.
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteReportFileImage)->Unit(benchmark::kMillisecond);

void BM_BuildAndWriteReport(benchmark::State& state) {
  for (auto _ : state) {
    const auto book = BuildReport();
    benchmark::DoNotOptimize(book->SaveToBytes());
  }
}
BENCHMARK(BM_BuildAndWriteReport)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
