#include <benchmark/benchmark.h>

#include <cstdint>
#include <exception>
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

// Compile time against nesting depth and against length. Each case reports
// its time per character ("per_char"); nesting costs nothing more than
// length when the nested cases match the flat sum of the same length in
// the same run, and the complexity fits report O(N) for all of them.
std::string Repeated(const std::string& s, std::int64_t n) {
  std::string out;
  for (std::int64_t i = 0; i < n; ++i) out += s;
  return out;
}

void CompileText(benchmark::State& state, const std::string& text) {
  vorl::expr::TExpressionParser p(U',');
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(p.AddExpression(text));
    } catch (const std::exception&) {
      // Too deep: refusing it is the work measured.
    }
    p.ClearExpressions();
  }
  state.counters["per_char"] = benchmark::Counter(static_cast<double>(text.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
  state.SetComplexityN(static_cast<std::int64_t>(text.size()));
}

// The peer: a flat sum, 1+1+...+1, of n terms.
void CompileFlatSum(benchmark::State& state) {
  CompileText(state, "1" + Repeated("+1", state.range(0) - 1));
}
BENCHMARK(CompileFlatSum)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

// 1+(1+(...)) at every depth up to the limit, then refused past it: the
// text of 100 000 levels is answered in time proportional to its length.
void CompileNestedSum(benchmark::State& state) {
  const std::int64_t depth = state.range(0);
  CompileText(state, Repeated("1+(", depth) + "1" + std::string(static_cast<std::size_t>(depth), ')'));
}
BENCHMARK(CompileNestedSum)->RangeMultiplier(4)->Range(1 << 8, 1 << 18)->Complexity(benchmark::oN);

// Depth and length together: 999 levels around a flat sum of n terms.
void CompileDeepLongSum(benchmark::State& state) {
  CompileText(state, Repeated("1+(", 999) + "1" + Repeated("+1", state.range(0) - 1) + std::string(999, ')'));
}
BENCHMARK(CompileDeepLongSum)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

// Signs and look-ups that the validation merges, and many names no word
// has: none of them may cost more than once per character.
void CompileMergedTokens(benchmark::State& state) {
  CompileText(state, "1" + Repeated("+--E('a')", state.range(0)));
}
BENCHMARK(CompileMergedTokens)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

void CompileManyNames(benchmark::State& state) {
  // Names in descending order, each new one sorting before the others.
  std::string text = "0";
  for (std::int64_t i = state.range(0); i > 0; --i) {
    std::string name;
    for (std::int64_t v = i; v > 0; v /= 26) name += static_cast<char>('a' + v % 26);
    text += "+" + std::string(name.rbegin(), name.rend());
  }
  CompileText(state, text);
}
BENCHMARK(CompileManyNames)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
