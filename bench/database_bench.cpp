// A database of 1 000 ingredients x 100 nutrients, 50 groups and 500
// formulas (60 ingredient and 40 nutrient limits each), built through the
// module's own operations, then the everyday operations on it. The file
// lives in a temporary folder on disk, so every commit pays its sync.
// After the timed runs the ratios of the value paste to its peers, measured
// in the same run, are printed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue_rows.h"
#include "tdm_wuq.h"

namespace {

using vorl::Currency;

constexpr int kNutrients = 100;  // the two seeds included
constexpr int kIngredients = 1000;
constexpr int kGroups = 50;
constexpr int kFormulasPerGroup = 10;
constexpr int kFormulaIngredients = 60;
constexpr int kFormulaNutrients = 40;

struct BenchFile {
  std::filesystem::path folder;
  std::string path;
  vorl::TdmWuq dm;
  std::vector<std::int32_t> nutrients, ingredients, groups, formulas;
  std::int32_t price = 0;

  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder = pattern;
    path = (folder / "BENCH.KFX").string();
  }
  ~BenchFile() {
    dm.CerrarKFX();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Every row through the module's operations, as one import.
  void Build() {
    if (!dm.CrearNuevo(path) || !dm.AbrirKFX(path)) throw std::runtime_error("cannot create");
    vorl::db::Transaction import(dm.Db());
    price = dm.GetIdNutriente("Precio");
    nutrients = {price, dm.GetIdNutriente("Materia Seca")};
    for (int g = 0; g < kGroups; ++g) {
      dm.Db().Execute("INSERT INTO Grupos (Nombre, Precio) VALUES (?, ?)", "Grupo " + std::to_string(g), price);
      groups.push_back(static_cast<std::int32_t>(dm.Db().LastInsertRowId()));
      dm.AddEIENToGroup(groups.back());
    }
    for (int n = 2; n < kNutrients; ++n) {
      const std::string name = "Nutriente " + std::to_string(n);
      dm.NuevoNutriente(name, "%", 0);
      nutrients.push_back(dm.GetIdNutriente(name));
    }
    for (int i = 0; i < kIngredients; ++i) {
      const std::int32_t id = dm.NuevoInsumo("Insumo " + std::to_string(i));
      ingredients.push_back(id);
      for (int n = 0; n < kNutrients; ++n)
        dm.AddValor(id, nutrients[n], Currency::FromRaw(1000 + (i * 37 + n * 11) % 90000));
    }
    for (int g = 0; g < kGroups; ++g) {
      for (int k = 0; k < kFormulasPerGroup; ++k) {
        const std::int32_t f = dm.NuevaFormula("Fórmula " + std::to_string(k), groups[g]);
        formulas.push_back(f);
        const std::int32_t t = dm.GeneraFormulaTemporal(f);
        for (int i = 0; i < kFormulaIngredients; ++i)
          dm.NuevaRI(t, ingredients[(f * 7 + i * 13) % kIngredients], Currency::FromInt(0),
                     Currency::FromInt(40));
        for (int n = 0; n < kFormulaNutrients; ++n)
          dm.NuevaRN(t, nutrients[2 + n], Currency::FromInt(1), Currency::FromInt(0));
        dm.GuardarFormulaTemporal(t, f);
      }
      const std::int32_t mix = dm.NuevaMezcla("Mezcla", groups[g]);
      for (int i = 0; i < 20; ++i) dm.NuevaMI(mix, ingredients[i * 3], price, Currency::FromInt(5));
    }
    import.Commit();
  }
};

BenchFile& File() {
  static std::unique_ptr<BenchFile> file = [] {
    auto f = std::make_unique<BenchFile>();
    f->Build();
    return f;
  }();
  return *file;
}

void BM_BuildDatabase(benchmark::State& state) {
  for (auto _ : state) {
    auto file = std::make_unique<BenchFile>();
    file->Build();
    // Removing the file is not part of the figure.
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopiarGrupo(benchmark::State& state) {
  BenchFile& file = File();
  for (auto _ : state) {
    const std::int32_t copy = file.dm.CopiarGrupo(file.groups[0]);
    state.PauseTiming();
    file.dm.EliminaValoresGrupo(copy);
    file.dm.Db().Execute("DELETE FROM Grupos WHERE Id = ?", copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopiarGrupo)->Unit(benchmark::kMillisecond);

void BM_CopiarFormula(benchmark::State& state) {
  BenchFile& file = File();
  for (auto _ : state) {
    const std::int32_t copy = file.dm.CopiarFormula(file.formulas[0]);
    state.PauseTiming();
    file.dm.EliminaFormula(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopiarFormula)->Unit(benchmark::kMillisecond);

void BM_GeneraFormulaTemporal(benchmark::State& state) {
  BenchFile& file = File();
  for (auto _ : state) {
    const std::int32_t t = file.dm.GeneraFormulaTemporal(file.formulas[1]);
    file.dm.LimpiarState(t);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_GeneraFormulaTemporal)->Unit(benchmark::kMillisecond);

void BM_GuardarFormulaTemporal(benchmark::State& state) {
  BenchFile& file = File();
  const std::int32_t t = file.dm.GeneraFormulaTemporal(file.formulas[2]);
  for (auto _ : state) file.dm.GuardarFormulaTemporal(t, file.formulas[2]);
}
BENCHMARK(BM_GuardarFormulaTemporal)->Unit(benchmark::kMillisecond);

// Opening the file, which checks every page and every index against its
// table before anything is read; the peers below are the full check alone
// and SQLite's quick check, each on a fresh connection.
void BM_AbrirKFX(benchmark::State& state) {
  BenchFile& file = File();
  file.dm.CerrarKFX();
  for (auto _ : state) {
    if (!file.dm.AbrirKFX(file.path)) state.SkipWithError("cannot open");
    state.PauseTiming();
    file.dm.CerrarKFX();
    state.ResumeTiming();
  }
  file.dm.AbrirKFX(file.path);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file.path)) / 1e6;
}
BENCHMARK(BM_AbrirKFX)->Unit(benchmark::kMillisecond);

void BM_FileCheck(benchmark::State& state, const char* pragma) {
  BenchFile& file = File();
  for (auto _ : state) {
    vorl::db::Connection db(file.path, vorl::db::OpenMode::ReadOnly);
    vorl::db::Statement check = db.Prepare(pragma);
    benchmark::DoNotOptimize(check.Step());
  }
}
BENCHMARK_CAPTURE(BM_FileCheck, integrity, "PRAGMA integrity_check(1)")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FileCheck, quick, "PRAGMA quick_check(1)")->Unit(benchmark::kMillisecond);

void BM_AddorChgValor(benchmark::State& state) {
  BenchFile& file = File();
  std::int64_t k = 0;
  for (auto _ : state)
    file.dm.AddorChgValor(file.ingredients[5], file.nutrients[7], Currency::FromRaw(++k));
}
BENCHMARK(BM_AddorChgValor)->Unit(benchmark::kMillisecond);

// Pasting a column of 1 000 values of one nutrient, by ingredient name, as
// the nutrients window does: the names looked up, then every value written
// in one transaction. Peers: the same look-ups and writes with a transaction
// per value, and a plain bulk insert of the same rows by id.
constexpr int kPastedValues = 1000;

struct PastedLine {
  std::string name;
  Currency valor;
};

std::vector<PastedLine> PastedLines(std::int64_t round) {
  std::vector<PastedLine> lines;
  for (int i = 0; i < kPastedValues; ++i)
    lines.push_back({"Insumo " + std::to_string(i), Currency::FromRaw(10000 + (i * 7 + round) % 50000)});
  return lines;
}

// Best time of one iteration per benchmark, in milliseconds, for the ratios.
double pasteMs = NAN, eachMs = NAN, bulkMs = NAN;

template <class F>
void Timed(benchmark::State& state, double& best, F&& f) {
  std::int64_t round = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f(++round);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::isnan(best) ? ms : std::min(best, ms);
  }
  state.SetItemsProcessed(state.iterations() * kPastedValues);
}

void BM_PasteValues(benchmark::State& state) {
  BenchFile& file = File();
  const std::int32_t N = file.nutrients[10];
  Timed(state, pasteMs, [&](std::int64_t round) {
    std::vector<vorl::TValueWrite> writes;
    for (const PastedLine& l : PastedLines(round))
      if (const std::int32_t I = file.dm.GetIdInsumo(l.name)) writes.push_back({I, N, l.valor});
    vorl::AddorChgValores(file.dm, writes);
  });
}
BENCHMARK(BM_PasteValues)->Unit(benchmark::kMillisecond);

void BM_PasteValuesOneTransactionEach(benchmark::State& state) {
  BenchFile& file = File();
  const std::int32_t N = file.nutrients[11];
  Timed(state, eachMs, [&](std::int64_t round) {
    for (const PastedLine& l : PastedLines(round))
      if (const std::int32_t I = file.dm.GetIdInsumo(l.name)) file.dm.AddorChgValor(I, N, l.valor);
  });
}
BENCHMARK(BM_PasteValuesOneTransactionEach)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BulkInsertValues(benchmark::State& state) {
  BenchFile& file = File();
  const std::int32_t N = file.nutrients[12];
  Timed(state, bulkMs, [&](std::int64_t round) {
    vorl::db::Transaction bulk(file.dm.Db());
    vorl::db::Statement insert = file.dm.Db().Prepare("INSERT OR REPLACE INTO Vals (IdI, IdN, Valor) VALUES (?, ?, ?)");
    for (int i = 0; i < kPastedValues; ++i) {
      insert.BindAll(file.ingredients[i], N, Currency::FromRaw(10000 + (i * 7 + round) % 50000));
      insert.Execute();
      insert.Reset();
    }
    bulk.Commit();
  });
}
BENCHMARK(BM_BulkInsertValues)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!std::isnan(pasteMs) && !std::isnan(eachMs))
    std::printf("\npaste of %d values: %.1f ms; one transaction each %.0f ms, ratio %.0f\n", kPastedValues, pasteMs,
                eachMs, eachMs / pasteMs);
  if (!std::isnan(pasteMs) && !std::isnan(bulkMs))
    std::printf("paste of %d values: %.1f ms; plain bulk insert by id %.1f ms, ratio paste/bulk %.2f\n", kPastedValues,
                pasteMs, bulkMs, pasteMs / bulkMs);
  return 0;
}
