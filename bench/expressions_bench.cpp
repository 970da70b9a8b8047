#include <benchmark/benchmark.h>

#include <string>

#include "expression_parser.h"

namespace {

const std::string kText = "E('Proteína')*0,35+E('Grasa')*2,25-redondear(E('Fibra')/3)+pot(x;2)";

// A calculate action: compile, evaluate and clear for every row.
void CompilePerRow(benchmark::State& state) {
  vorl::expr::TExpressionParser p(U',');
  double row = 0;
  p.DefineQueryFunction("E", "Elemento", [&row](const std::string& name) {
    return row + static_cast<double>(name.size());
  });
  for (auto _ : state) {
    row += 1;
    benchmark::DoNotOptimize(p.GetResults(p.AddExpression(kText)));
    p.ClearExpressions();
  }
}
BENCHMARK(CompilePerRow);

// A stored text evaluated again: a walk over the compiled chain.
void EvaluateCompiled(benchmark::State& state) {
  vorl::expr::TExpressionParser p(U',');
  double x = 1;
  p.DefineVariable("x", &x);
  const int i = p.AddExpression(kText);
  for (auto _ : state) {
    x += 1;
    benchmark::DoNotOptimize(p.GetResults(i));
  }
}
BENCHMARK(EvaluateCompiled);

// Brackets around the whole text, n pairs of them: removing them costs time
// in proportion to their number (the complexity fit reports the order).
void CompileInRedundantBrackets(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string text = std::string(n, '(') + "x+1" + std::string(n, ')');
  vorl::expr::TExpressionParser p(U',');
  double x = 1;
  p.DefineVariable("x", &x);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.GetResults(p.AddExpression(text)));
    p.ClearExpressions();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(CompileInRedundantBrackets)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity();

}  // namespace

BENCHMARK_MAIN();
