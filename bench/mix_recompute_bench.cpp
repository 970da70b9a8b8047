// The mix window's recompute (totals, shares and the content of every
// ticked nutrient) on a catalogue of 3 000 ingredients x 300 nutrients with
// every value stored, for mixes of 60 and 200 items. The file is the
// benchmarks' shared catalogue file, built through the module's own
// operations in a temporary folder. Its floor is
// one grouped query summing value x share for every nutrient of the mix on
// the same file; after the timed runs the ratio of each recompute to the
// floor, measured in the same run, is printed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalogue_file.h"
#include "mix_window_rows.h"

namespace {

using vorl::Currency;

constexpr int kLargest = 2;  // the 3 000 x 300 catalogue
constexpr int kMixSizes[] = {60, 200};

// The largest catalogue file with a mix of each size in its first group,
// every nutrient of the group ticked, and each mix's content table as its
// open window holds it.
struct MixFile {
  vorl::bench::CatalogueFile& file = vorl::bench::CatalogueFileOfSize(kLargest);
  vorl::TdmWuq& dm = file.dm;
  std::int32_t price = file.price;
  std::map<int, std::int32_t> mixes;  // by item count

  MixFile() {
    const std::int32_t group = file.groups.front();
    {
      vorl::db::Transaction import(dm.Db());
      dm.Db().Execute("UPDATE EN SET Used = 1 WHERE IdG = ?", group);
      const std::size_t count = file.ingredients.size();
      for (int size : kMixSizes) {
        const std::int32_t mix = dm.NuevaMezcla("Mezcla " + std::to_string(size), group);
        for (int i = 0; i < size; ++i)
          dm.NuevaMI(mix, file.ingredients[(static_cast<std::size_t>(i) * 13) % count], price,
                     Currency::FromInt(1 + i % 7));
        mixes[size] = mix;
      }
      import.Commit();
    }
    for (const auto& [size, mix] : mixes) dm.AddNutsATabla(mix, group);
  }
};

MixFile& File() {
  static MixFile file;
  return file;
}

// Best time of one iteration per benchmark and mix size, in milliseconds.
std::map<int, double> recomputeMs, floorMs;

template <class F>
void Timed(benchmark::State& state, double& best, F&& f) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::isnan(best) ? ms : std::min(best, ms);
  }
}

// What the window does after an edit: totals, shares, contents.
void BM_MixRecompute(benchmark::State& state) {
  MixFile& file = File();
  const int size = static_cast<int>(state.range(0));
  const std::int32_t mix = file.mixes.at(size);
  recomputeMs.try_emplace(size, NAN);
  Timed(state, recomputeMs[size], [&] {
    const vorl::TMixTotals totals = vorl::TotalesMezcla(file.dm, mix, file.price);
    vorl::PorcentajesMezcla(file.dm, mix, totals.Suma);
    benchmark::DoNotOptimize(vorl::ContenidosMezcla(file.dm, mix));
  });
}
BENCHMARK(BM_MixRecompute)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

// The floor: one grouped query for every nutrient of the mix, prepared once.
void BM_MixRecomputeFloor(benchmark::State& state) {
  MixFile& file = File();
  const int size = static_cast<int>(state.range(0));
  const std::int32_t mix = file.mixes.at(size);
  vorl::db::Statement grouped = file.dm.Db().Prepare(
      "SELECT V.IdN, SUM(V.Valor * MI.Perc) FROM MIns MI JOIN Vals V ON V.IdI = MI.IdI "
      "WHERE MI.IdM = ? AND MI.Usar = 1 GROUP BY V.IdN");
  floorMs.try_emplace(size, NAN);
  Timed(state, floorMs[size], [&] {
    grouped.Bind(1, mix);
    std::int64_t sum = 0;
    while (grouped.Step()) sum += grouped.ColumnInt64(1);
    grouped.Reset();
    benchmark::DoNotOptimize(sum);
  });
}
BENCHMARK(BM_MixRecomputeFloor)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

// The earlier form, for the record: one statement per nutrient prepared
// anew, planned from the nutrient's values across the whole catalogue.
void BM_MixContentsPerNutrientStatement(benchmark::State& state) {
  MixFile& file = File();
  const std::int32_t mix = file.mixes.at(static_cast<int>(state.range(0)));
  std::vector<std::int32_t> nutrients;
  {
    vorl::db::Statement read = file.dm.Db().Prepare("SELECT IdN FROM temp.DET WHERE IdM = ?");
    read.Bind(1, mix);
    while (read.Step()) nutrients.push_back(static_cast<std::int32_t>(read.ColumnInt64(0)));
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int32_t n : nutrients) {
      vorl::db::Statement per = file.dm.Db().Prepare(
          "SELECT SUM(V.Valor * MI.Perc) FROM Vals V JOIN MIns MI ON V.IdI = MI.IdI "
          "WHERE V.IdN = ? AND MI.IdM = ? AND MI.Usar = 1");
      per.BindAll(n, mix);
      if (per.Step()) sum += per.ColumnInt64(0);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MixContentsPerNutrientStatement)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [size, ms] : recomputeMs) {
    const auto floor = floorMs.find(size);
    if (floor == floorMs.end() || std::isnan(ms) || std::isnan(floor->second)) continue;
    std::printf("mix of %d items on %s: recompute %.2f ms; one grouped query %.2f ms, ratio %.2f\n",
                size, vorl::bench::SizeLabel(kLargest).c_str(), ms, floor->second, ms / floor->second);
  }
  return 0;
}
