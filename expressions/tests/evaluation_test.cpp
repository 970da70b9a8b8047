/*
 * Checks computed values for tables of texts through ExpectValues, which compiles each text twice,
 * with folding on and off, so folding at compile time and evaluation step by step must agree. The
 * tables cover precedence and unary signs, dropping outer brackets, the Spanish function words and
 * where they give NaN, half-to-even rounding, the integer power kept for whole 32-bit exponents,
 * and the comma decimal. The last tests check which texts raise EMathError and when: while
 * compiling when folded, at evaluation when not folded or when the input is a variable. They also
 * check that the message names the operator or word as typed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "expr_test_support.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ValueCase {
  const char* text;
  double value;  // NaN: the result must be NaN
};

void ExpectValues(const ValueCase* begin, const ValueCase* end, char32_t decim) {
  for (const ValueCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->text);
    for (bool optimize : {true, false}) {
      SCOPED_TRACE(optimize ? "folded" : "not folded");
      // Each run gets a fresh parser, because AddExpression returns the stored index for a text it
      // already holds. A shared parser would reuse the first run's compiled text.
      TExpressionParser p(decim);
      p.SetOptimize(optimize);
      double v = 0;
      ASSERT_NO_THROW(v = p.GetResults(p.AddExpression(c->text)));
      // NaN is checked with isnan, because EXPECT_DOUBLE_EQ never matches two NaNs.
      if (std::isnan(c->value))
        EXPECT_TRUE(std::isnan(v)) << v;
      else
        EXPECT_DOUBLE_EQ(v, c->value);
    }
  }
}

}  // namespace

TEST(Evaluation, PrecedenceAndUnarySigns) {
  // Some worked rows: 2^3^2 is 64, so ^ groups from the left as (2^3)^2. -2^2 is 4, so the sign
  // binds before ^. 50% is 0.5, a postfix divide by 100. $ffffffff is -1, read as a signed 32-bit
  // value.
  const ValueCase cases[] = {
      {"10-4-3", 3},     {"2^3^2", 64},      {"-2^2", 4},        {"2*-3", -6},
      {"3--2", 5},       {"150%", 1.5},      {"1+2*3", 7},       {"(1+2)*3", 9},
      {"((2))", 2},      {"8/4/2", 1},       {"50%*2", 1},       {"2*50%", 1},
      {"3-+-2", 5},      {"--3", 3},         {"-(-3)", 3},       {"50%-3", -2.5},
      {"2^-1", 0.5},     {"-3%", -0.03},     {"2+3%", 2.03},     {"2%%", 0.0002},
      {"1e5", 100000},   {".5+1", 1.5},      {"1+2*3-4/2", 5},   {"2*(3+4)^2", 98},
      {"-abs(-2)", -2},  {"1+abs(-2)*3", 7}, {"abs(-1)+2", 3},   {" 1 +\t2\n", 3},
      {"$ff", 255},      {"$ffffffff", -1},  {"$10*2", 32},      {"$a", 10},
  };
  ExpectValues(std::begin(cases), std::end(cases), U'.');
}

// A text that begins with "(" and ends with ")" is one bracketed group only
// when the two are partners: only then may the builder drop them.
TEST(Evaluation, OuterBracketsAreDroppedOnlyWhenTheyArePartners) {
  // Each row starts with "(" and ends with ")". Dropping that pair in (2+3)*(4+1) would leave
  // "2+3)*(4+1", so the right value comes only when the pairing is checked.
  const ValueCase cases[] = {
      {"(2+3)*(4+1)", 25},
      {"(E('A')+1)/(E('B')+2)", 2.0 / 3.0},
      {"(2)-(3)", -1},
      {"((1+1)*(2+1))", 6},
      {"(8/(2))/(4/(2))", 2},
      {"(1)+(2)*(3)", 7},
      {"(abs(-2))^(1+1)", 4},
  };
  ExpectValues(std::begin(cases), std::end(cases), U'.');
}

TEST(Evaluation, FunctionWordsAndTheirNaNRules) {
  // pot takes the general power and gives NaN for a negative base. pot_entero, and ^ with a whole
  // exponent, use the integer power, so (-8)^2 is 64. pot_entero rounds its exponent half to even:
  // 2.5 goes to 2 and 3.5 to 4, which gives 4 and 16.
  const ValueCase cases[] = {
      {"exp(0)", 1},
      {"exp(1)", std::exp(1.0)},
      {"cuadrado(-3)", 9},
      {"raiz(16)", 4},
      {"raiz(-1)", kNaN},
      {"abs(-2.5)", 2.5},
      {"truncar(-2.7)", -2},
      {"truncar(2.7)", 2},
      {"ln(1)", 0},
      {"ln(-1)", kNaN},
      {"log10(1000)", 3},
      {"log10(-1)", kNaN},
      {"logn(2,8)", 3},
      {"logn(-2,8)", kNaN},
      {"pot(2,3)", 8},
      {"potencia(2,10)", 1024},
      {"pot(-8,2)", kNaN},
      {"pot_entero(-8,2)", 64},
      {"pot_entero(2,2.5)", 4},  // 2.5 goes to 2
      {"pot_entero(2,3.5)", 16},
      {"pot_entero(2,-1)", 0.5},
      {"pot_entero(0,0)", 1},
      {"(-8)^2", 64},
      {"(-2)^3", -8},
      {"(-8)^2.0", kNaN},  // a decimal exponent takes the general power
      {"2^0.5", std::sqrt(2.0)},
      {"nan", kNaN},
      {"nan+1", kNaN},
      {"1/0", kNaN},
      {"5/1e-31", kNaN},
      {"5/1e-29", 5e29},
      {"redondear(1/0)", kNaN},  // a NaN argument skips the rounding
      {"x+1", kNaN},             // undefined: a generated variable
      {"E('Proteína')", 1},      // the default look-up
  };
  ExpectValues(std::begin(cases), std::end(cases), U'.');
}

TEST(Evaluation, RoundingIsHalfToEven) {
  // redondear(1e15+0.5) is 1e15, because the half goes to the even neighbour. pot_entero's
  // exponent follows the same rule: 0.5 goes to 0, giving 1, and 1.5 goes to 2, giving 9.
  const ValueCase cases[] = {
      {"redondear(2.5)", 2},   {"redondear(3.5)", 4},   {"redondear(-2.5)", -2},
      {"redondear(-3.5)", -4}, {"redondear(0.5)", 0},   {"redondear(1.5)", 2},
      {"redondear(2.4999)", 2}, {"redondear(-0.6)", -1}, {"redondear(1e15+0.5)", 1e15},
      {"pot_entero(3,0.5)", 1}, {"pot_entero(3,1.5)", 9},
  };
  ExpectValues(std::begin(cases), std::end(cases), U'.');
}

TEST(Evaluation, SpanishSeparators) {
  const ValueCase cases[] = {
      {"5/0", kNaN},
      {"(-8)^2", 64},
      {"pot(-8;2)", kNaN},
      {"pot_entero(-8;2)", 64},
      {"pot_entero(2;2,5)", 4},
      {"raiz(-1)", kNaN},
      {"logn(-2;8)", kNaN},
      {"logn(2;8)", 3},
      {"redondear(-2,5)", -2},
      {"truncar(-2,5)", -2},
      {"150%", 1.5},
      {"1,5*2", 3},
      {",5+1", 1.5},
      {"(-2)^3,0", kNaN},  // 3,0 is written with a decimal: general power
      {"(-2)^3", -8},
      {"potencia(2;0,5)", std::sqrt(2.0)},
  };
  ExpectValues(std::begin(cases), std::end(cases), U',');
}

TEST(Evaluation, IntegerPowerOnlyForWhole32BitLiterals) {
  // 2^1e-3 must not read its exponent as 0.
  const ValueCase cases[] = {
      {"2^1e-3", std::pow(2.0, 0.001)},
      {"2^3", 8},
      {"2^1e3", std::pow(2.0, 1000.0)},
      {"(-2)^1e-3", kNaN},
      {"(-2)^1e3", std::pow(2.0, 1000.0)},
      {"(-1)^2147483647", -1},
      {"(-1)^2147483648", kNaN},  // past 32 bits: general power
  };
  ExpectValues(std::begin(cases), std::end(cases), U'.');
}

TEST(Evaluation, FloatingPointFaultsRaiseMathErrors) {
  const char* cases[] = {
      "ln(0)",         "log10(0)",         "exp(1000)",      "0^-1",
      "pot_entero(0,-1)", "redondear(1e19)", "truncar(-1e19)", "logn(1,8)",
      "logn(0,8)",     "logn(2,0)",        "logn(2,-1)",     "1e308*10",
      "cuadrado(1e200)", "1e308+1e308",    "-1e308-1e308",   "2^1e10",
      "1e300/1e-20",   "pot(10,400)",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Folded: the fault shows while compiling, and nothing is stored.
    TExpressionParser folded;
    EXPECT_THROW(folded.AddExpression(text), EMathError);
    EXPECT_EQ(folded.ExpressionCount(), 0);
    // Not folded: it shows when evaluating.
    TExpressionParser plain;
    plain.SetOptimize(false);
    int i = -1;
    ASSERT_NO_THROW(i = plain.AddExpression(text));
    EXPECT_THROW(plain.GetResults(i), EMathError);
  }
  try {
    Eval("ln(0)");
    FAIL();
  } catch (const EMathError& e) {
    EXPECT_STREQ(e.what(), "Error matemático: resultado infinito en ln");
  }
}

// The message names the operation as it was typed, never an internal word.
TEST(Evaluation, MathErrorsNameTheOperationTheUserWrote) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"10^400", "Error matemático: resultado infinito en ^"},  // integer power
      {"0^-1", "Error matemático: resultado infinito en ^"},
      {"2^1e10", "Error matemático: resultado infinito en ^"},  // general power
      {"-10^400", "Error matemático: resultado infinito en ^"},
      {"pot_entero(0,-1)", "Error matemático: resultado infinito en pot_entero"},
      {"1e308*10", "Error matemático: resultado infinito en *"},
      {"-(1e308*10)", "Error matemático: resultado infinito en *"},
      {"redondear(-1e19)", "Error matemático: el valor no cabe en un entero de 64 bits en redondear"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool optimize : {true, false}) {
      TExpressionParser p;
      p.SetOptimize(optimize);
      try {
        p.GetResults(p.AddExpression(c.text));
        ADD_FAILURE() << "no error";
      } catch (const EMathError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST(Evaluation, FaultsFromVariablesShowAtEvaluation) {
  TExpressionParser p;
  double x = 1;
  p.DefineVariable("x", &x);
  const int i = p.AddExpression("ln(x)+redondear(x)");
  EXPECT_EQ(p.GetResults(i), 1);
  x = 0;
  EXPECT_THROW(p.GetResults(i), EMathError);
  x = std::numeric_limits<double>::infinity();  // an infinite input may give an infinite result
  EXPECT_THROW(p.GetResults(i), EMathError);   // but not a 64-bit integer
  // This text reaches only ln. The logarithm of infinity is infinite, not a fault, while redondear
  // in text i refused the same input.
  const int j = p.AddExpression("ln(x)*2");
  EXPECT_EQ(p.GetResults(j), std::numeric_limits<double>::infinity());
  x = kNaN;
  // A NaN input gives a NaN result instead of an EMathError.
  EXPECT_TRUE(std::isnan(p.GetResults(i)));
}
