// Time per solve of the least-cost solver and of GLPK's simplex (presolve
// off, messages off) on the same generated formulas, and the median over the
// formulas of the per-formula ratio GLPK time / solver time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "formula_generator.h"
#include "glpk_oracle.h"
#include "generated_to_memory.h"
#include "in_memory_mix.h"

using namespace vorl;
using namespace vorl::memtest;
using namespace vorl::testkit;

namespace {

// Each formula comes from this seed and its index k, so every run solves the same formulas.
constexpr std::uint64_t kSeed = 4242;
constexpr int kFormulasPerSize = 24;

struct Size {
  int ingredients, nutrients;
};
// Ingredients x nutrients; the benchmark argument indexes this array, so DenseRange(0, 3) below
// and the loop to 4 in PrintRatios must match its four entries.
constexpr Size kSizes[] = {{10, 5}, {30, 15}, {60, 40}, {120, 80}};

// The two vectors run in parallel: memory[k] is the in-memory form of generated[k], so the solver
// and GLPK always get the same formula for the same k.
struct Workload {
  std::vector<GeneratedFormula> generated;
  std::vector<std::shared_ptr<const MemFormula>> memory;
};

const Workload& WorkloadOf(int sizeIndex) {
  // Built once, on the first call, for all four sizes (4 x 24 = 96 formulas); later calls only
  // index into it.
  static std::vector<Workload> all = [] {
    std::vector<Workload> w;
    for (const Size& s : kSizes) {
      Workload one;
      for (int k = 0; k < kFormulasPerSize; ++k) {
        one.generated.push_back(
            GenerateSizedFormula(kSeed, static_cast<std::uint64_t>(k), s.ingredients, s.nutrients));
        one.memory.push_back(std::make_shared<const MemFormula>(ToMemory(one.generated.back())));
      }
      w.push_back(std::move(one));
    }
    return w;
  }();
  return all[static_cast<std::size_t>(sizeIndex)];
}

// A fresh mix is built on each call, so the timing includes setting it up from the shared formula;
// the double result is also compared with GLPK's in PrintRatios.
double SolveEngine(const std::shared_ptr<const MemFormula>& f) {
  TMixMemory mix(f);
  mix.MezclarMinimoCosto();
  return mix.Sol.ToDouble();
}

void BM_Engine(benchmark::State& state) {
  const Workload& w = WorkloadOf(static_cast<int>(state.range(0)));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SolveEngine(w.memory[k]));
    // Cycles through the formulas: iteration i solves formula i mod 24.
    k = (k + 1) % w.memory.size();
  }
  // For range 2 the label reads "60x40".
  state.SetLabel(std::to_string(kSizes[state.range(0)].ingredients) + "x" +
                 std::to_string(kSizes[state.range(0)].nutrients));
}

void BM_Glpk(benchmark::State& state) {
  const Workload& w = WorkloadOf(static_cast<int>(state.range(0)));
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlpkLeastCost(w.generated[k]));
    k = (k + 1) % w.generated.size();
  }
  state.SetLabel(std::to_string(kSizes[state.range(0)].ingredients) + "x" +
                 std::to_string(kSizes[state.range(0)].nutrients));
}

BENCHMARK(BM_Engine)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Glpk)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Best of several timed batches of one call, in microseconds per call.
template <class F>
double MicrosPerCall(F&& call) {
  using Clock = std::chrono::steady_clock;
  // Doubles the repetitions until one batch takes over 2 ms: at 30 us a call, 64 reps take 1 920
  // us, so it stops at 128 (3 840 us); the cap stops the loop for calls too fast to reach 2 ms.
  int reps = 1;
  for (;;) {  // enough repetitions for about 2 ms per batch
    auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r) call();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (us > 2000 || reps >= 1 << 20) break;
    reps *= 2;
  }
  double best = INFINITY;
  // Five batches at that count, keeping the lowest mean per call, so a batch slowed by other work
  // does not raise the figure.
  for (int batch = 0; batch < 5; ++batch) {
    auto t0 = Clock::now();
    for (int r = 0; r < reps; ++r) call();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / reps);
  }
  return best;
}

void PrintRatios() {
  std::printf("\nPer-formula ratio GLPK time / engine time (%d formulas per size)\n",
              kFormulasPerSize);
  std::printf("%-9s %14s %14s %14s %10s\n", "size", "engine us", "glpk us", "median ratio",
              "agree");
  for (int s = 0; s < 4; ++s) {
    const Workload& w = WorkloadOf(s);
    std::vector<double> ratios, engineTimes, glpkTimes;
    int agree = 0;
    for (std::size_t k = 0; k < w.memory.size(); ++k) {
      const double a = SolveEngine(w.memory[k]);
      const double b = GlpkLeastCost(w.generated[k]);
      // Results agree when they differ by at most 0.00005, with 1e-9 of slack for rounding.
      if (std::fabs(a - b) <= 0.00005 + 1e-9) ++agree;
      const double te = MicrosPerCall([&] { benchmark::DoNotOptimize(SolveEngine(w.memory[k])); });
      const double tg = MicrosPerCall([&] { benchmark::DoNotOptimize(GlpkLeastCost(w.generated[k])); });
      engineTimes.push_back(te);
      glpkTimes.push_back(tg);
      ratios.push_back(tg / te);
    }
    // Takes a copy, so sorting leaves the callers' vectors in order; with 24 values it averages
    // the 12th and 13th.
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    std::printf("%4dx%-4d %14.1f %14.1f %14.2f %7d/%d\n", kSizes[s].ingredients, kSizes[s].nutrients,
                median(engineTimes), median(glpkTimes), median(ratios), agree,
                static_cast<int>(w.memory.size()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // --no_ratios: the timed loops only (for profiling).
  bool ratios = true;
  // The flag is removed and later arguments shifted down before Initialize, since the check below
  // would otherwise report it as unrecognized and exit with 1.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--no_ratios") {
      ratios = false;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratios run after the timed loops, with their own timing.
  if (ratios) PrintRatios();
  return 0;
}
