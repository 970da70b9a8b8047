#pragma once
// The best time of one iteration of each benchmark and size, kept while the
// benchmarks run, so that the program can print each operation beside its
// floor, measured in the same run, when they are done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace vorl::bench {

inline std::map<std::pair<std::string, int>, double>& BestTimes() {
  static std::map<std::pair<std::string, int>, double> best;
  return best;
}

// Runs f once per iteration and keeps the best wall time, in milliseconds,
// under (name, size). prepare runs before each f, outside both timings.
template <class F, class P>
void TimeEach(benchmark::State& state, const std::string& name, int size, F&& f, P&& prepare) {
  double& best = BestTimes().try_emplace({name, size}, 1e300).first->second;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, ms);
  }
}

template <class F>
void TimeEach(benchmark::State& state, const std::string& name, int size, F&& f) {
  double& best = BestTimes().try_emplace({name, size}, 1e300).first->second;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    best = std::min(best, ms);
  }
}

// "<what> <size>: <name> <ms>, <floor> <ms>, ratio <x>" for every size where
// both ran.
inline void PrintBesideFloor(const char* what, const std::string& name, const std::string& floor,
                             std::string (*sizeLabel)(int)) {
  for (int size = 0; size < 8; ++size) {
    const auto a = BestTimes().find({name, size});
    const auto b = BestTimes().find({floor, size});
    if (a == BestTimes().end() || b == BestTimes().end()) continue;
    std::printf("%s %s: %s %.2f ms, %s %.2f ms, ratio %.2f\n", what, sizeLabel(size).c_str(), name.c_str(),
                a->second, floor.c_str(), b->second, a->second / b->second);
  }
}

}  // namespace vorl::bench
