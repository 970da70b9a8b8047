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

}  // namespace

BENCHMARK_MAIN();
