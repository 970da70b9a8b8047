// Adding one ingredient to a catalogue of 1 000 and of 10 000 (argument 0,
// 1), in a file on disk with one group, each beside its floor in the same
// run:
// - NuevoInsumo, which refuses a name that reads like a taken one through
//   the session's index of how every name reads (kept warm, as after the
//   first name of a session); floor: the same rows written by plain
//   statements with the exact-name check alone, as before that check;
// - for the record, the one pass it spares: the skeleton of every name of
//   the catalogue computed for one new name;
// - the index made at the first name check of a session.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "best_times.h"
#include "catalogue_names.h"
#include "tdm_wuq.h"
#include "transaction.h"

namespace {

using vorl::bench::TimeEach;

constexpr std::array<int, 2> kIngredients = {1000, 10000};

std::string SizeLabel(int size) { return std::to_string(kIngredients.at(static_cast<std::size_t>(size))); }

struct NamesFile {
  std::filesystem::path folder;
  vorl::TdmWuq dm;

  explicit NamesFile(int ingredients) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorl-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    folder = pattern;
    const std::string path = (folder / "NOMBRES.KFX").string();
    if (!dm.CrearNuevo(path) || !dm.AbrirKFX(path)) throw std::runtime_error("cannot create");
    vorl::db::Transaction import(dm.Db());
    dm.Db().Execute("INSERT INTO Grupos (Nombre) VALUES ('Aves')");
    // Names of a usual length, accented as Spanish names are.
    for (int i = 0; i < ingredients; ++i)
      dm.Db().Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Harina de maíz y soya nº " + std::to_string(i));
    dm.Db().Exec("INSERT INTO EI (IdG, IdI, Used) SELECT G.Id, I.Id, 1 FROM Grupos G, Ins I");
    import.Commit();
  }
  ~NamesFile() {
    dm.CerrarKFX();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  NamesFile(const NamesFile&) = delete;
  NamesFile& operator=(const NamesFile&) = delete;

  // Removes the ingredient added by the last run, outside the timing.
  void RemoveNew() {
    dm.Db().Execute("DELETE FROM EI WHERE IdI IN (SELECT Id FROM Ins WHERE Nombre = 'Avena pelada')");
    dm.Db().Execute("DELETE FROM Ins WHERE Nombre = 'Avena pelada'");
  }
};

NamesFile& FileOfSize(int size) {
  static std::map<int, std::unique_ptr<NamesFile>> files;
  auto& file = files[size];
  if (!file) file = std::make_unique<NamesFile>(kIngredients.at(static_cast<std::size_t>(size)));
  return *file;
}

void BM_NewIngredient(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NamesFile& file = FileOfSize(size);
  // The index made once, as the first name of a session makes it.
  vorl::ops::FreeNewName(file.dm.Db(), vorl::ops::TCatalogue::Ingredients, "Nuevo insumo");
  TimeEach(
      state, "NewIngredient", size, [&] { benchmark::DoNotOptimize(file.dm.NuevoInsumo("Avena pelada")); },
      [&] { file.RemoveNew(); });
}
BENCHMARK(BM_NewIngredient)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_NewIngredientFloor(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NamesFile& file = FileOfSize(size);
  vorl::db::Connection& db = file.dm.Db();
  TimeEach(
      state, "NewIngredientFloor", size,
      [&] {
        vorl::db::Transaction write(db);
        vorl::db::Statement find = db.Prepare("SELECT 1 FROM Ins WHERE Nombre = ? AND Id <> ? LIMIT 1");
        find.BindAll("Avena pelada", 0);
        if (find.Step()) throw std::runtime_error("taken");
        db.Execute("INSERT INTO Ins (Nombre) VALUES (?)", "Avena pelada");
        db.Execute("INSERT INTO EI (IdG, IdI, Used) SELECT Id, ?, 1 FROM Grupos", db.LastInsertRowId());
        write.Commit();
      },
      [&] { file.RemoveNew(); });
}
BENCHMARK(BM_NewIngredientFloor)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_SkeletonOfEveryName(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NamesFile& file = FileOfSize(size);
  TimeEach(state, "SkeletonOfEveryName", size, [&] {
    vorl::db::Statement pass = file.dm.Db().Prepare("SELECT count(*) FROM Ins WHERE VORL_SKELETON(Nombre) = ?");
    pass.Bind(1, "Avena pelada");
    pass.Step();
    benchmark::DoNotOptimize(pass.ColumnInt64(0));
  });
}
BENCHMARK(BM_SkeletonOfEveryName)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_FirstCheckOfASession(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  NamesFile& file = FileOfSize(size);
  TimeEach(
      state, "FirstCheckOfASession", size,
      [&] {
        benchmark::DoNotOptimize(
            vorl::ops::FreeNewName(file.dm.Db(), vorl::ops::TCatalogue::Ingredients, "Nuevo insumo"));
      },
      [&] { file.dm.Db().Exec("DROP TABLE IF EXISTS temp.SkeletonIndexes"); });
}
BENCHMARK(BM_FirstCheckOfASession)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using vorl::bench::PrintBesideFloor;
  std::printf("\n");
  PrintBesideFloor("adding one ingredient to", "NewIngredient", "NewIngredientFloor", SizeLabel);
  PrintBesideFloor("adding one ingredient to", "SkeletonOfEveryName", "NewIngredientFloor", SizeLabel);
  PrintBesideFloor("adding one ingredient to", "FirstCheckOfASession", "NewIngredientFloor", SizeLabel);
  return 0;
}
