// Opening a large catalogue file: 10 000 ingredients x 500 nutrients, every
// value stored (about 320 MB), built through the database module's own
// operations. Building it takes minutes, so the file is kept in the folder
// named by VORL_LARGE_DATA (made when missing; outside the source tree) for
// the next run, or built in a temporary folder and removed at the end.
//
// Every figure is beside SQLite's full integrity check of the same file with
// its default page cache, measured in the same run (BM_LargeCheck/integrity):
// - BM_OpenLarge: AbrirKFX, which checks every index against its table;
// - BM_LargeIndexCheck: that comparison of every index with its table alone;
// - BM_LargeCheck/quick: SQLite's quick check;
// - BM_LargeCheck/integrity_cache: the full check with a page cache the size
//   of the file, and /integrity_mmap: with the file mapped instead;
// - BM_LargeSaveAs: "Guardar como": the copy, then opening it.
// Each check runs on a connection of its own; the file is in the system's
// cache throughout (it is read once before the first figure).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "best_times.h"
#include "catalogue_file.h"
#include "index_check.h"

namespace {

using vorl::bench::BestTimes;
using vorl::bench::CatalogueFile;
using vorl::bench::TimeEach;

constexpr vorl::bench::CatalogueSize kLarge{10000, 500};

CatalogueFile& File() {
  static std::unique_ptr<CatalogueFile> file = [] {
    const char* keep = getenv("VORL_LARGE_DATA");
    auto made = keep && *keep ? std::make_unique<CatalogueFile>(kLarge, keep) : std::make_unique<CatalogueFile>(kLarge);
    // Read once, so that every figure finds it in the system's cache.
    vorl::db::Connection db(made->path, vorl::db::OpenMode::ReadOnly);
    vorl::db::Statement warm = db.Prepare("PRAGMA quick_check(1)");
    warm.Step();
    return made;
  }();
  return *file;
}

void Report(benchmark::State& state, const char* name) {
  state.counters["MB"] = File().MegaBytes();
  state.counters["best_ms"] = BestTimes()[{name, 0}];
}

void BM_OpenLarge(benchmark::State& state) {
  CatalogueFile& file = File();
  // Only the opening is timed; the file is open again afterwards.
  TimeEach(
      state, "OpenLarge", 0,
      [&] {
        if (!file.dm.AbrirKFX(file.path)) state.SkipWithError(file.dm.OpenError().c_str());
      },
      [&] { file.dm.CerrarKFX(); });
  Report(state, "OpenLarge");
}
BENCHMARK(BM_OpenLarge)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargeIndexCheck(benchmark::State& state) {
  CatalogueFile& file = File();
  TimeEach(state, "IndexCheck", 0, [&] {
    vorl::db::Connection db(file.path, vorl::db::OpenMode::ReadOnly);
    const std::string verdict = vorl::db::CompareIndexesWithTables(db, nullptr);
    if (!verdict.empty()) state.SkipWithError(verdict.c_str());
  });
  Report(state, "IndexCheck");
}
BENCHMARK(BM_LargeIndexCheck)->Iterations(1)->Unit(benchmark::kMillisecond);

// "Guardar como": the copy through SQLite's backup, then opening it, whose
// indexes need no second comparison.
void BM_LargeSaveAs(benchmark::State& state) {
  CatalogueFile& file = File();
  const std::string copy = (file.folder / "COPIA.KFX").string();
  // Back to the original, the copy removed: outside the timing.
  bool onCopy = false;
  const auto original = [&] {
    if (onCopy) {
      file.dm.CerrarKFX();
      file.dm.AbrirKFX(file.path);
      onCopy = false;
    }
    std::filesystem::remove(copy);
  };
  TimeEach(
      state, "SaveAsLarge", 0,
      [&] {
        file.dm.GuardarComo(copy);
        file.dm.CerrarKFX();
        onCopy = true;
        if (!file.dm.AbrirKFX(copy)) state.SkipWithError(file.dm.OpenError().c_str());
      },
      original);
  original();
  Report(state, "SaveAsLarge");
}
BENCHMARK(BM_LargeSaveAs)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LargeCheck(benchmark::State& state, const char* name, const char* pragma, const char* setting) {
  CatalogueFile& file = File();
  const auto bytes = static_cast<long long>(std::filesystem::file_size(file.path));
  TimeEach(state, name, 0, [&] {
    vorl::db::Connection db(file.path, vorl::db::OpenMode::ReadOnly);
    if (std::string(setting) == "cache") db.Exec("PRAGMA cache_size = " + std::to_string(-(bytes / 1024 + 1024)));
    if (std::string(setting) == "mmap") db.Exec("PRAGMA mmap_size = " + std::to_string(bytes + (1 << 20)));
    vorl::db::Statement check = db.Prepare(pragma);
    if (!check.Step() || check.ColumnText(0) != "ok") state.SkipWithError("the check found something");
  });
  Report(state, name);
}
BENCHMARK_CAPTURE(BM_LargeCheck, integrity, "IntegrityCheck", "PRAGMA integrity_check(1)", "")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeCheck, quick, "QuickCheck", "PRAGMA quick_check(1)", "")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeCheck, integrity_cache, "IntegrityCheckCache", "PRAGMA integrity_check(1)", "cache")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LargeCheck, integrity_mmap, "IntegrityCheckMmap", "PRAGMA integrity_check(1)", "mmap")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
  const double mb = File().MegaBytes();
  const auto peer = BestTimes().find({"IntegrityCheck", 0});
  for (const char* name :
       {"OpenLarge", "IndexCheck", "QuickCheck", "IntegrityCheckCache", "IntegrityCheckMmap", "SaveAsLarge"}) {
    const auto at = BestTimes().find({name, 0});
    if (at == BestTimes().end()) continue;
    std::printf("large %s: %.0f ms, %.1f ms per MB of %.0f MB", name, at->second, at->second / mb, mb);
    if (peer != BestTimes().end()) std::printf(", ratio to the full check %.2f", at->second / peer->second);
    std::printf("\n");
  }
  if (peer != BestTimes().end())
    std::printf("large IntegrityCheck: %.0f ms, %.1f ms per MB of %.0f MB\n", peer->second, peer->second / mb, mb);
  return 0;
}
