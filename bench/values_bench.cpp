// The values that the catalogue windows write many at a time, on files of
// 200 x 50, 1 000 x 100 and 3 000 x 300 ingredients x nutrients (argument
// 0, 1, 2), each beside its floor in the same run:
// - pasting 10 000 values of one nutrient by ingredient name into the
//   nutrients window (the clipboard read, the names looked up, the values
//   written, the grid read again); floor: the names looked up among the
//   grid's rows (read through the sqlite3 API beforehand, as the grid holds
//   them), the same writes in one transaction and the rows read again;
// - computing a nutrient for every ingredient from an expression with two
//   look-ups E('...') read in one transaction and writing the results;
//   floor: the same look-ups on one prepared statement in one transaction,
//   the same sum in C++, the same writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QClipboard>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "best_times.h"
#include "catalogue_file.h"
#include "transaction.h"
#include "widgets/qt_text.h"
#include "widgets/sql_table_model.h"
#include "windows/element_calculation.h"
#include "windows/nutrients_window.h"

namespace {

using vorl::Currency;
using vorl::bench::CatalogueFile;
using vorl::bench::CatalogueFileOfSize;
using vorl::bench::TimeEach;

constexpr int kPastedLines = 10000;
constexpr int kPastedNutrient = 5;  // position in CatalogueFile::nutrients

// Line k names ingredient k modulo the catalogue; round changes the values
// so that every paste writes.
std::string PastedValue(int k, int round) { return std::to_string(10 + (k * 7 + round) % 500) + ".25"; }

QString PasteText(const CatalogueFile& file, int round) {
  std::string text;
  for (int k = 0; k < kPastedLines; ++k)
    text += file.ingredientNames[static_cast<std::size_t>(k) % file.ingredientNames.size()] + '\t' +
            PastedValue(k, round) + "\r\n";
  return QString::fromStdString(text);
}

void BM_ValuesPaste(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  vorl::dmKFX = &file.dm;
  auto window = std::make_unique<vorl::TfNutAF>();
  window->show();
  QApplication::processEvents();
  const std::string nutrient = "Nutriente " + std::to_string(kPastedNutrient);
  if (!window->tab->LocateText("Nombre", QString::fromStdString(nutrient), false, false))
    state.SkipWithError("no such nutrient");
  QApplication::processEvents();
  int round = 0;
  TimeEach(
      state, "ValuesPaste", size, [&] { window->ValuesPaste(); },
      [&] { QApplication::clipboard()->setText(PasteText(file, ++round)); });
  // The last line of each name wins; check the first ingredient's value.
  const int lastOfFirst = ((kPastedLines - 1) / static_cast<int>(file.ingredients.size())) *
                          static_cast<int>(file.ingredients.size());
  const Currency expected = Currency::Parse(PastedValue(lastOfFirst, round));
  if (file.dm.GetValor(file.ingredients[0], file.nutrients[kPastedNutrient]) != expected)
    state.SkipWithError("the paste did not write the values");
  window.reset();
  QApplication::processEvents();
}
BENCHMARK(BM_ValuesPaste)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

constexpr const char* kGridRows =
    "SELECT Vals.IdI, Ins.Nombre, Vals.Valor FROM Vals JOIN Ins ON Ins.Id = Vals.IdI "
    "WHERE Vals.IdN = ? ORDER BY Ins.Nombre COLLATE ES ASC";

// The grid's rows through the sqlite3 API: name to id.
std::unordered_map<std::string, std::int32_t> ReadGridRows(sqlite3* db, std::int32_t nutrient) {
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, kGridRows, -1, &rows, nullptr);
  sqlite3_bind_int(rows, 1, nutrient);
  std::unordered_map<std::string, std::int32_t> ids;
  while (sqlite3_step(rows) == SQLITE_ROW) {
    benchmark::DoNotOptimize(sqlite3_column_int64(rows, 2));
    ids.try_emplace(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)), sqlite3_column_int(rows, 0));
  }
  sqlite3_finalize(rows);
  return ids;
}

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

constexpr const char* kUpsert =
    "INSERT INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?) "
    "ON CONFLICT (IdI, IdN) DO UPDATE SET Valor = excluded.Valor";

void BM_ValuesPasteFloor(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  sqlite3* db = file.dm.Db().Handle();
  const std::int32_t N = file.nutrients[kPastedNutrient];
  int round = 0;
  std::vector<std::pair<std::string, std::int64_t>> lines;
  // The grid already holds its rows when the paste starts.
  std::unordered_map<std::string, std::int32_t> ids;
  const auto prepare = [&] {
    ids = ReadGridRows(db, N);
    lines.clear();
    ++round;
    for (int k = 0; k < kPastedLines; ++k)
      lines.emplace_back(file.ingredientNames[static_cast<std::size_t>(k) % file.ingredientNames.size()],
                         Currency::Parse(PastedValue(k, round)).Raw());
  };
  TimeEach(state, "ValuesPasteFloor", size, [&] {
    Exec(db, "BEGIN");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
    for (const auto& [name, raw] : lines) {
      const auto at = ids.find(name);
      if (at == ids.end()) continue;
      sqlite3_bind_int(upsert, 1, at->second);
      sqlite3_bind_int(upsert, 2, N);
      sqlite3_bind_int64(upsert, 3, raw);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    Exec(db, "COMMIT");
    benchmark::DoNotOptimize(ReadGridRows(db, N).size());
  }, prepare);
}
BENCHMARK(BM_ValuesPasteFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The nutrients window's calculation of nutrient "Nutriente 6".
constexpr int kComputedNutrient = 6;
constexpr const char* kExpression = "E('Nutriente 2')*0.5+E('Nutriente 3')";

void BM_ElementCalculation(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  vorl::TdmKFX& dm = file.dm;
  const std::int32_t item = file.nutrients[kComputedNutrient];
  TimeEach(state, "ElementCalculation", size, [&] {
    vorl::TElementCalculation calc;
    calc.Expression = kExpression;
    calc.Targets = vorl::IdsInsumos(dm);
    calc.IdByName = [&](const std::string& name) { return dm.GetIdNutriente(name); };
    calc.Value = [&](std::int32_t I, std::int32_t N) { return dm.GetValor(I, N); };
    calc.Write = [item](std::int32_t I, Currency v) { return vorl::TValueWrite{I, item, v}; };
    // As the window does: the look-ups in one read transaction.
    vorl::TCalculated result;
    {
      vorl::db::Transaction reading(dm.Db());
      result = vorl::CalculateElements(calc, U'.');
      reading.Commit();
    }
    vorl::AddorChgValores(dm, result.Writes);
  });
  const Currency expected = Currency::FromDouble(CatalogueFile::ValueOf(0, 2).ToDouble() * 0.5 +
                                                 CatalogueFile::ValueOf(0, 3).ToDouble());
  if (dm.GetValor(file.ingredients[0], item) != expected) state.SkipWithError("wrong result");
}
BENCHMARK(BM_ElementCalculation)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ElementCalculationFloor(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  sqlite3* db = file.dm.Db().Handle();
  const std::int32_t item = file.nutrients[kComputedNutrient];
  TimeEach(state, "ElementCalculationFloor", size, [&] {
    // The reads in one transaction, the writes in another, as the window.
    Exec(db, "BEGIN");
    sqlite3_stmt* ids = nullptr;
    sqlite3_prepare_v2(db, "SELECT Id FROM Ins ORDER BY Id", -1, &ids, nullptr);
    std::vector<std::int32_t> targets;
    while (sqlite3_step(ids) == SQLITE_ROW) targets.push_back(sqlite3_column_int(ids, 0));
    sqlite3_finalize(ids);
    sqlite3_stmt* name = nullptr;
    sqlite3_prepare_v2(db, "SELECT Id FROM Nut WHERE Nombre = ? ORDER BY Id LIMIT 1", -1, &name, nullptr);
    std::int32_t looked[2];
    for (int k = 0; k < 2; ++k) {
      const std::string n = "Nutriente " + std::to_string(2 + k);
      sqlite3_bind_text(name, 1, n.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(name);
      looked[k] = sqlite3_column_int(name, 0);
      sqlite3_reset(name);
    }
    sqlite3_finalize(name);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT Valor FROM Vals WHERE IdI = ? AND IdN = ?", -1, &get, nullptr);
    std::vector<std::int64_t> results;
    for (const std::int32_t I : targets) {
      double v[2];
      for (int k = 0; k < 2; ++k) {
        sqlite3_bind_int(get, 1, I);
        sqlite3_bind_int(get, 2, looked[k]);
        v[k] = sqlite3_step(get) == SQLITE_ROW ? static_cast<double>(sqlite3_column_int64(get, 0)) / 10000.0 : 0;
        sqlite3_reset(get);
      }
      results.push_back(std::llround((v[0] * 0.5 + v[1]) * 10000.0));
    }
    sqlite3_finalize(get);
    Exec(db, "COMMIT");
    Exec(db, "BEGIN");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
    for (std::size_t t = 0; t < targets.size(); ++t) {
      sqlite3_bind_int(upsert, 1, targets[t]);
      sqlite3_bind_int(upsert, 2, item);
      sqlite3_bind_int64(upsert, 3, results[t]);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    Exec(db, "COMMIT");
  });
}
BENCHMARK(BM_ElementCalculationFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using vorl::bench::PrintBesideFloor;
  using vorl::bench::SizeLabel;
  std::printf("\n");
  PrintBesideFloor("values paste", "ValuesPaste", "ValuesPasteFloor", SizeLabel);
  PrintBesideFloor("calculation", "ElementCalculation", "ElementCalculationFloor", SizeLabel);
  return 0;
}
