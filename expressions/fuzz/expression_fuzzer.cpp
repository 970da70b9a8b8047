// Compiles and evaluates arbitrary text. Only the evaluator's own errors may
// leave it; a crash, a leak, undefined behaviour or any other exception is a
// finding. The first byte picks the settings, the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expression_parser.h"

namespace {

using namespace vorl::expr;

void CompileAndRun(TExpressionParser& p, const std::string& text, double& x) {
  try {
    const int i = p.AddExpression(text);
    p.GetResults(i);
    p.GetAsString(i);
    p.GetExprSize(i);
    x = -x;
    p.GetResults(i);
  } catch (const EParserException&) {
  } catch (const EConvertError&) {
  } catch (const EMathError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  TExpressionParser p(flags & 1 ? U',' : U'.');
  p.SetOptimize((flags & 2) == 0);
  if (flags & 32) p.SetDecimSeparator(p.ArgSeparator());  // swaps the two
  double x = (flags & 4) ? 0.0 : 2.5;
  p.DefineVariable("x", &x);
  std::string s = "'Grasa'";
  p.DefineStringVariable("s", &s);
  p.DefineQueryFunction("E", "Elemento", [flags](const std::string& name) {
    return (flags & 8) ? std::nan("") : static_cast<double>(name.size()) + 0.5;
  });

  CompileAndRun(p, text, x);
  CompileAndRun(p, text, x);  // stored: only evaluated again

  // Give the undefined names values and compile afresh.
  std::vector<TGeneratedVariable*> vars;
  p.GetGeneratedVars(vars);
  for (std::size_t k = 0; k < vars.size(); ++k) vars[k]->SetValue(static_cast<double>(k) - 1.0);
  p.ClearExpressions();
  CompileAndRun(p, text, x);
  return 0;
}
