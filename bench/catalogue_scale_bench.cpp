// The database side of the operations that meet the whole catalogue, on
// files of 200 x 50, 1 000 x 100 and 3 000 x 300 ingredients x nutrients
// (argument 0, 1, 2), each beside its floor in the same run:
// - the nutrient content of a solved formula over its group's nutrient list
//   (TCNFromSol: the solution report's content sheet and "Guardar como
//   insumo"), 100 ingredients in the solution; floor: the same rows read
//   through the sqlite3 API with one IN (SELECT IdN FROM EN) filter per
//   ingredient; the correlated EXISTS form, for the record;
// - opening the file, with its quick check and its comparison of every index
//   with its table; peers: SQLite's full and quick checks alone, each on a
//   fresh connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <vector>

#include "best_times.h"
#include "catalogue_file.h"
#include "cn_from_sol.h"

namespace {

using vorl::bench::CatalogueFile;
using vorl::bench::CatalogueFileOfSize;
using vorl::bench::TimeEach;

constexpr int kSolutionIngredients = 100;

vorl::TInsCol Solution(const CatalogueFile& file) {
  vorl::TInsCol solution;
  const std::size_t step = file.ingredients.size() / kSolutionIngredients;
  for (int k = 0; k < kSolutionIngredients; ++k) {
    vorl::TInsumo& item = solution.Add();
    item.Codigo = file.ingredients[static_cast<std::size_t>(k) * step];
    item.Nombre = file.ingredientNames[static_cast<std::size_t>(k) * step];
    item.SolReal = 1.0;
  }
  return solution;
}

void BM_SolutionContent(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  const vorl::TInsCol solution = Solution(file);
  TimeEach(state, "SolutionContent", size, [&] {
    vorl::TCNFromSol content(file.dm, solution, file.groups[0]);
    content.ProcesaContNutricional();
    benchmark::DoNotOptimize(content.Suma.data());
  });
}
BENCHMARK(BM_SolutionContent)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The group's nutrient list, then for each ingredient the rows a filter
// keeps, read through the sqlite3 API into a plain array.
void ReadContentRows(CatalogueFile& file, const vorl::TInsCol& solution, const char* valuesSql) {
  sqlite3* db = file.dm.Db().Handle();
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT Nut.Id, Nut.Nombre, Nut.Unidad FROM Nut JOIN EN ON EN.IdN = Nut.Id "
                     "WHERE EN.IdG = ? ORDER BY Nut.Nombre COLLATE ES, Nut.Id",
                     -1, &list, nullptr);
  sqlite3_bind_int(list, 1, file.groups[0]);
  std::vector<std::int64_t> listed;
  while (sqlite3_step(list) == SQLITE_ROW) {
    listed.push_back(sqlite3_column_int64(list, 0));
    benchmark::DoNotOptimize(sqlite3_column_text(list, 1));
    benchmark::DoNotOptimize(sqlite3_column_text(list, 2));
  }
  sqlite3_finalize(list);
  sqlite3_stmt* values = nullptr;
  sqlite3_prepare_v2(db, valuesSql, -1, &values, nullptr);
  std::vector<double> cells;
  for (const auto& item : solution) {
    sqlite3_bind_int(values, 1, item->Codigo);
    while (sqlite3_step(values) == SQLITE_ROW)
      cells.push_back(static_cast<double>(sqlite3_column_int64(values, 0)) +
                      static_cast<double>(sqlite3_column_int64(values, 1)) / 10000.0);
    sqlite3_reset(values);
  }
  sqlite3_finalize(values);
  benchmark::DoNotOptimize(cells.data());
}

void BM_SolutionContentFloor(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  const vorl::TInsCol solution = Solution(file);
  TimeEach(state, "SolutionContentFloor", size, [&] {
    ReadContentRows(file, solution,
                    "SELECT V.IdN, V.Valor FROM Vals V WHERE V.IdI = ? AND V.IdN IN (SELECT IdN FROM EN)");
  });
}
BENCHMARK(BM_SolutionContentFloor)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SolutionContentExists(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  const vorl::TInsCol solution = Solution(file);
  TimeEach(state, "SolutionContentExists", size, [&] {
    ReadContentRows(file, solution,
                    "SELECT V.IdN, V.Valor FROM Vals V WHERE V.IdI = ? "
                    "AND EXISTS (SELECT 1 FROM EN WHERE EN.IdN = V.IdN)");
  });
}
BENCHMARK(BM_SolutionContentExists)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Opening checks the file before anything is read.
void BM_OpenCatalogue(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  // Only the opening is timed; the file is open again afterwards.
  TimeEach(
      state, "OpenCatalogue", size,
      [&] {
        if (!file.dm.AbrirKFX(file.path)) state.SkipWithError("cannot open");
      },
      [&] { file.dm.CerrarKFX(); });
  state.counters["MB"] = file.MegaBytes();
  const double best = vorl::bench::BestTimes()[{"OpenCatalogue", size}];
  state.counters["ms_per_MB"] = best / file.MegaBytes();
}
BENCHMARK(BM_OpenCatalogue)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_CatalogueCheck(benchmark::State& state, const char* name, const char* pragma) {
  const int size = static_cast<int>(state.range(0));
  CatalogueFile& file = CatalogueFileOfSize(size);
  TimeEach(state, name, size, [&] {
    vorl::db::Connection db(file.path, vorl::db::OpenMode::ReadOnly);
    vorl::db::Statement check = db.Prepare(pragma);
    benchmark::DoNotOptimize(check.Step());
  });
  state.counters["MB"] = file.MegaBytes();
}
BENCHMARK_CAPTURE(BM_CatalogueCheck, integrity, "IntegrityCheck", "PRAGMA integrity_check(1)")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CatalogueCheck, quick, "QuickCheck", "PRAGMA quick_check(1)")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using vorl::bench::PrintBesideFloor;
  using vorl::bench::SizeLabel;
  std::printf("\n");
  PrintBesideFloor("solution content", "SolutionContent", "SolutionContentFloor", SizeLabel);
  PrintBesideFloor("solution content", "SolutionContentExists", "SolutionContentFloor", SizeLabel);
  PrintBesideFloor("opening", "OpenCatalogue", "IntegrityCheck", SizeLabel);
  PrintBesideFloor("opening", "QuickCheck", "IntegrityCheck", SizeLabel);
  for (int size = 0; size < 3; ++size) {
    const auto at = vorl::bench::BestTimes().find({"OpenCatalogue", size});
    if (at != vorl::bench::BestTimes().end())
      std::printf("opening %s: %.1f MB, %.1f ms per MB\n", SizeLabel(size).c_str(),
                  CatalogueFileOfSize(size).MegaBytes(), at->second / CatalogueFileOfSize(size).MegaBytes());
  }
  return 0;
}
