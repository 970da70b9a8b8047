// What a compile holds in memory, measured under a ceiling as on a small
// machine, and what a failed allocation at any point of a calculation
// leaves behind.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>

#include "allocation_probe.h"
#include "expr_test_support.h"
#include "number_text.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;
using vorl::testing::TAllocationProbe;

namespace {

std::string Repeated(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The value, or the message of the error.
std::string Outcome(TExpressionParser& p, const std::string& text) {
  try {
    return FormatGeneral10(p.GetResults(p.AddExpression(text)), U'.');
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace

// A text held on the clipboard (a few hundred KB) costs memory in
// proportion to its length however deep it nests: a few tens of MB. Copying
// the rest of the text at every level took gigabytes.
TEST(Memory, NestingCostsMemoryInProportionToTheText) {
  constexpr std::size_t kCeiling = 128u << 20;
  const std::string tooDeep =
      kPrefix + "la expresión está anidada en demasiados niveles (más de 1000). Simplifíquela y vuelva a intentarlo.";
  const std::string longSum = "1" + Repeated("+1", 99999);
  struct Case {
    const char* name;
    std::string text;
    std::string outcome;
  };
  const Case cases[] = {
      {"100 000 levels", Repeated("1+(", 100000) + "1" + std::string(100000, ')'), tooDeep},
      {"250 000 levels", Repeated("1+(", 250000) + "1" + std::string(250000, ')'), tooDeep},
      {"100 000 calls", Repeated("abs(", 100000) + "1" + std::string(100000, ')'), tooDeep},
      {"999 levels around a long sum", Repeated("1+(", 999) + longSum + std::string(999, ')'), "100999"},
      {"999 calls around a long sum", Repeated("abs(", 999) + longSum + std::string(999, ')'), "100000"},
      {"a long sum of bracketed sums", Repeated("(1+(1+(1)))+", 30000) + "0", "90000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TExpressionParser p;
    std::string outcome;
    std::size_t peak = 0;
    {
      TAllocationProbe probe(kCeiling);
      outcome = Outcome(p, c.text);
      peak = probe.PeakBytes();
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_LT(peak, kCeiling);
  }
}

// Failing each allocation of a calculation in turn: the failure comes out
// as std::bad_alloc (which the program shows in Spanish), never as another
// error or a crash, and the parser is left as it was: the texts it held
// still work and the same text compiles afterwards.
TEST(Memory, AFailedAllocationAnywhereInACalculationChangesNothing) {
  const std::string plain = "E('Vit. D''3') * 2 + redondear(x / 3) - pot(2, 3)";
  const std::string refused = plain + " + ('a' + 'b')";
  double x = 4;
  auto prepared = [&x](TExpressionParser& p) {
    p.DefineVariable("x", &x);
    p.DefineQueryFunction("E", "Elemento", [](const std::string& name) { return name == "Vit. D'3" ? 3.0 : 0.0; });
    return p.AddExpression("x + 1");
  };
  for (const std::string& t : {plain, refused}) {
    const bool fails = t == refused;  // "+" between two texts is refused
    long reached = 0;
    for (long n = 1;; ++n) {
      SCOPED_TRACE(t + ", allocation " + std::to_string(n));
      TExpressionParser p;
      const int first = prepared(p);
      double value = 0;
      bool failed = false;
      std::exception_ptr error;  // kept without allocating
      {
        TAllocationProbe probe(0, n);
        try {
          value = p.GetResults(p.AddExpression(t));
        } catch (...) {
          error = std::current_exception();
        }
        failed = probe.Failed();
      }
      bool outOfMemory = false;
      std::string other;
      try {
        if (error) std::rethrow_exception(error);
      } catch (const std::bad_alloc&) {
        outOfMemory = true;
      } catch (const std::exception& e) {
        other = e.what();
      }
      if (!failed) {
        reached = n;
        EXPECT_FALSE(outOfMemory);
        if (fails) EXPECT_FALSE(other.empty());
        else EXPECT_EQ(value, -1);
        break;
      }
      EXPECT_TRUE(outOfMemory) << other;
      EXPECT_EQ(p.ExpressionCount(), 1);
      EXPECT_EQ(p.CurrentIndex(), first);
      EXPECT_EQ(p.GetResults(first), 5);
      if (!fails) {
        EXPECT_EQ(p.GetResults(p.AddExpression(t)), -1);
      }
    }
    EXPECT_GT(reached, 10);
  }
}
