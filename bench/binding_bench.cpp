// A generated 60-ingredient x 40-nutrient formula stored in a database file
// and solved through the binding (TMixABS: read the working copy, build the
// content matrix, solve, write results, states, date and cost back), against
// the engine alone solving the very same input held in memory. The database
// side is the difference; BM_BindingLoadAndStore times it on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "formula_generator.h"
#include "formula_queries.h"
#include "mix_abs.h"
#include "tdm_wuq.h"

using namespace vorl;

namespace {

constexpr std::uint64_t kSeed = 4242;
constexpr int kIngredients = 60;
constexpr int kNutrients = 40;

// The engine on input captured from the binding's own load, so that both
// solve exactly the same items in the same order.
class TContCopy : public TContenido {
public:
  // Only a reference to the source is kept, so the source must outlive this copy; Xs and Ys are
  // copied now, and the rest when CargarDatos runs.
  explicit TContCopy(const TContenido& from) : from_(from) {
    Xs = from.Xs;
    Ys = from.Ys;
  }
  // Copies the source's loaded tables instead of reading them; both uses below call it after
  // GenerarMatrices.
  void CargarDatos() override {
    M = from_.M;
    CI = from_.CI;
    CN = from_.CN;
    NN = from_.NN;
    NU = from_.NU;
    NI = from_.NI;
  }

private:
  // For captured.matrix this is the first binding solve's CN, which is why Setup keeps that solve
  // alive.
  const TContenido& from_;
};

// The ingredients, nutrients and loaded matrix of the first binding solve, shared read-only by
// every TMixCaptured.
struct Captured {
  std::vector<TInsumo> ins;
  std::vector<TNutriente> nut;
  std::unique_ptr<TContCopy> matrix;
};

// The engine with its loading and storing steps answered from the capture in memory, so
// MezclarMinimoCosto touches no database.
class TMixCaptured : public TMixObject {
public:
  explicit TMixCaptured(const Captured& c) : TMixObject(TMezclaData()), c_(c) {}
  // Each mix gets a fresh copy of the captured matrix, so one solve's changes never reach the
  // next; CN points into content_, owned here.
  void InicializaData() override {
    content_ = std::make_unique<TContCopy>(*c_.matrix);
    content_->GenerarMatrices();
    content_->CargarDatos();
    CN = content_.get();
  }
  // Only the input fields are copied: the first solve's Solucion and Est are not carried over.
  void CargarInsumos() override {
    InsCol.Clear();
    for (const TInsumo& from : c_.ins) {
      TInsumo& item = InsCol.Add();
      item.Codigo = from.Codigo;
      item.Nombre = from.Nombre;
      item.Restric = from.Restric;
      item.Precio = from.Precio;
      item.EsEq = from.EsEq;
    }
  }
  std::unique_ptr<TNutCol> CargarNutrientes() override {
    auto col = std::make_unique<TNutCol>();
    for (const TNutriente& from : c_.nut) {
      TNutriente& item = col->Add();
      item.Codigo = from.Codigo;
      item.Nombre = from.Nombre;
      item.Unidad = from.Unidad;
      item.Restric = from.Restric;
      item.EsEq = from.EsEq;
    }
    return col;
  }
  // The results go into a vector, ingredients first and then nutrients, instead of rows of the
  // file.
  void GuardarResultados() override {
    results_.clear();
    for (const auto& p : InsCol) results_.push_back(p->Solucion);
    for (const auto& p : *NutCol) results_.push_back(p->Solucion);
  }
  // Keeps the cost where the binding would write date and cost; the name and date are empty.
  void SetFFecha() override { cost_ = Sol; }
  std::string GetFNombre() override { return {}; }
  std::string GetFFechaStr() override { return {}; }

private:
  const Captured& c_;
  std::unique_ptr<TContCopy> content_;
  std::vector<Currency> results_;
  Currency cost_;
};

// The generated formula as a database file with an open working copy.
struct Setup {
  std::filesystem::path folder;
  TdmWuq dm;
  TMezclaData data;
  Captured captured;
  std::unique_ptr<TMixABS> first;  // owns the matrix the capture copies

  Setup() {
    folder = std::filesystem::temp_directory_path() / "vorl-binding-bench";
    // Clears whatever is in the folder, so CrearNuevo starts on a fresh path.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "BENCH.KFX").string();
    if (!dm.CrearNuevo(path) || !dm.AbrirKFX(path)) throw std::runtime_error("bench file");
    const testkit::GeneratedFormula g =
        testkit::GenerateSizedFormula(kSeed, 0, kIngredients, kNutrients);

    // Every row of the build goes into this one transaction, committed after the restrictions.
    db::Transaction building(dm.Db());
    const std::int32_t px = dm.GetIdNutriente("Precio");
    std::vector<std::int32_t> nut, ins;
    for (const auto& n : g.nutrients) {
      dm.NuevoNutriente(n.nombre, n.unidad, 0);
      nut.push_back(dm.GetIdNutriente(n.nombre));
    }
    for (std::size_t i = 0; i < g.ingredients.size(); ++i) {
      const std::int32_t I = dm.NuevoInsumo(g.ingredients[i].nombre);
      ins.push_back(I);
      dm.AddValor(I, px, g.ingredients[i].precio);
      // Only non-zero contents are stored.
      for (std::size_t n = 0; n < g.nutrients.size(); ++n)
        if (!g.Content(n, i).IsZero()) dm.AddValor(I, nut[n], g.Content(n, i));
    }
    // The group is inserted directly, with px as its price nutrient; LastInsertRowId gives its id.
    dm.Db().Execute("INSERT INTO Grupos (Nombre, Precio) VALUES ('Banco', ?)", px);
    const auto group = static_cast<std::int32_t>(dm.Db().LastInsertRowId());
    dm.AddEIENToGroup(group);
    const std::int32_t F = dm.NuevaFormula("Banco 60x40", group);
    // Restrictions go on the working copy T, and data.tIdM names it for every later solve.
    const std::int32_t T = dm.GeneraFormulaTemporal(F);
    for (std::size_t i = 0; i < g.ingredients.size(); ++i)
      dm.NuevaRI(T, ins[i], g.ingredients[i].min, g.ingredients[i].max);
    for (std::size_t n = 0; n < g.nutrients.size(); ++n)
      dm.NuevaRN(T, nut[n], g.nutrients[n].min, g.nutrients[n].max);
    building.Commit();

    data.IdG = group;
    data.IdM = F;
    data.Precio = px;
    data.tIdM = T;
    // The capture is taken after this solve, so the matrix copied at 342 is one the binding has
    // already loaded.
    first = Solve();
    for (const auto& p : first->InsCol) captured.ins.push_back(*p);
    for (const auto& p : *first->NutCol) captured.nut.push_back(*p);
    captured.matrix = std::make_unique<TContCopy>(*first->CN);
    captured.matrix->GenerarMatrices();
    captured.matrix->CargarDatos();

    // The engine alone must reach the same cost and optimality before anything is timed; otherwise
    // the constructor throws.
    TMixCaptured alone(captured);
    alone.MezclarMinimoCosto();
    if (alone.Sol != first->Sol || alone.SolOpt != first->SolOpt)
      throw std::runtime_error("the engine alone and the binding disagree");
    std::printf("60x40 formula: cost %s, %s, %lld pivots\n", first->Sol.ToString().c_str(),
                first->SolOpt ? "optimal" : "alternative mix",
                static_cast<long long>(first->Pivots()));
  }
  // The binding solve is released before the file closes; the error_code keeps a failed removal
  // from throwing out of the destructor.
  ~Setup() {
    first.reset();
    dm.CerrarKFX();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // A new binding each call, so every solve reads the working copy and writes its results back.
  std::unique_ptr<TMixABS> Solve() {
    auto mix = std::make_unique<TMixABS>(data, TFormulaQueries(dm, data.tIdM, data.Precio));
    mix->MezclarMinimoCosto();
    return mix;
  }
};

// Built on the first call, which comes before any benchmark's timed loop, and kept for the whole
// run.
Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_EngineAlone(benchmark::State& state) {
  const Captured& c = TheSetup().captured;
  for (auto _ : state) {
    // Building the mix, and so copying the matrix, is inside the timing, as the binding's load is
    // in BM_ThroughBinding.
    TMixCaptured mix(c);
    mix.MezclarMinimoCosto();
    benchmark::DoNotOptimize(mix.Sol);
  }
  state.SetLabel("60x40");
}

void BM_ThroughBinding(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) benchmark::DoNotOptimize(s.Solve()->Sol);
  state.SetLabel("60x40");
}

// The database side alone: read the working copy and the matrix, write every
// result and state and the TF row.
void BM_BindingLoadAndStore(benchmark::State& state) {
  Setup& s = TheSetup();
  for (auto _ : state) {
    // The binding's own steps in solve order, with the solve itself left out.
    TMixABS mix(s.data, TFormulaQueries(s.dm, s.data.tIdM, s.data.Precio));
    mix.InicializaData();
    mix.CargarInsumos();
    mix.NutCol = mix.CargarNutrientes();
    // The first solve's results and states, so the copy stays as it was.
    for (std::int32_t k = 0; k < mix.InsCol.Count(); ++k) {
      mix.InsCol.Items(k).Est = s.first->InsCol.Items(k).Est;
      mix.InsCol.Items(k).Solucion = s.first->InsCol.Items(k).Solucion;
    }
    for (std::int32_t k = 0; k < mix.NutCol->Count(); ++k) {
      mix.NutCol->Items(k).Est = s.first->NutCol->Items(k).Est;
      mix.NutCol->Items(k).Solucion = s.first->NutCol->Items(k).Solucion;
    }
    // The cost is set before SetFFecha so the stored cost is the first solve's.
    mix.Sol = s.first->Sol;
    mix.SetFFecha();
    mix.GuardarResultados();
    benchmark::DoNotOptimize(mix.CN);
  }
  state.SetLabel("60x40");
}

BENCHMARK(BM_EngineAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThroughBinding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindingLoadAndStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
