/*
 * Checks the exact message each rejected text raises, through ParseError, which compiles and
 * evaluates the text in a fresh parser and returns what the EParserException says. The cases are
 * grouped by what refuses them: token checks, tree building, the Spanish separators, operands left
 * without a value or unread, and nesting depth. Each table runs through ExpectErrors with the
 * decimal separator it needs. The last tests check that long flat chains do not count as nesting,
 * and that a failed text leaves the stored texts and current index unchanged, keeping only the
 * variables it met.
 */
#include <gtest/gtest.h>

#include <string>

#include "expr_test_support.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;

namespace {

struct ErrorCase {
  const char* text;
  std::string message;
};

// SCOPED_TRACE adds the text to any failure report, so a failing table row can be found among the
// others.
void ExpectErrors(const ErrorCase* begin, const ErrorCase* end, char32_t decim) {
  for (const ErrorCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->text);
    EXPECT_EQ(ParseError(c->text, decim), c->message);
  }
}

// Messages built on kPrefix carry the shared prefix. A few cases, such as the odd-bracket and
// text-operand messages, are expected without it.
const std::string kSyntaxIn = kPrefix + "Syntax error in expression ";
const std::string kTooFew = kPrefix + "Syntax error: function or operand has too few arguments";

}  // namespace

TEST(ErrorMessages, TokenValidation) {
  const ErrorCase cases[] = {
      {"(2", "Paréntesis impar"},
      {"2)", "Paréntesis impar"},
      {"Abs(2)", kPrefix + "A two space limited variables/constants"},
      {"logN(2,8)", kPrefix + "log two space limited variables/constants"},
      {"1 < 2", kPrefix + "1 two space limited variables/constants"},
      {"1\t2", kPrefix + "1 two space limited variables/constants"},
      {"$FF", kPrefix + "$ two space limited variables/constants"},
      {"é 2", kPrefix + "é two space limited variables/constants"},
      {"'a' 'b'", kPrefix + "'a' two space limited variables/constants"},
      {"x(2)", kPrefix + "x is an unknown function"},
      {"ñ(2)", kPrefix + "ñ is an unknown function"},
      {"año", kPrefix + "a two space limited variables/constants"},
      {"()", kPrefix + "Empty brackets ()"},
      {"abs()", kPrefix + "Empty brackets ()"},
      {"(2)(3)", kPrefix + "Missing operand between )("},
      {"(2)3", kPrefix + "Missing operand between ) and constant/variable"},
      {"2(3)", kPrefix + "Missing operand between constant/variable and ("},
      {"'a' + 'b'", "+ no es un operando válido de texto"},
      {"'a','b'", ", no es un operando válido de texto"},
      {"E('a'+'b')", "+ no es un operando válido de texto"},
  };
  ExpectErrors(std::begin(cases), std::end(cases), U'.');
}

TEST(ErrorMessages, TreeBuilding) {
  const ErrorCase cases[] = {
      {"1E5", kSyntaxIn + "1E5"},
      {"E(x)", kSyntaxIn + "E(x)"},
      {"1,2", kSyntaxIn + "1,2"},
      {"2+", kTooFew},
      {"-", kTooFew},
      {"logn(2)", kTooFew},
      {"abs", kTooFew},
      {"%", kTooFew},
  };
  ExpectErrors(std::begin(cases), std::end(cases), U'.');
}

TEST(ErrorMessages, SpanishSeparators) {
  const ErrorCase cases[] = {
      {"logN(2;8)", kPrefix + "log two space limited variables/constants"},
      {"1.5", kPrefix + "1 two space limited variables/constants"},
      {"pot(2,3)", kTooFew},
      {"1;2", kSyntaxIn + "1;2"},
  };
  // With U',' as the decimal, the argument separator is ';'. So "1.5" splits at the dot, and
  // "pot(2,3)" has only one argument, 2,3, which is too few.
  ExpectErrors(std::begin(cases), std::end(cases), U',');
}

// Texts that would reach an operation without a value, or leave an operand
// unread, are syntax errors rather than crashes or silently wrong values.
TEST(ErrorMessages, OperandsWithoutValueOrLeftUnread) {
  const ErrorCase cases[] = {
      {"'a'", kSyntaxIn + "'a'"},
      {"'a'*2", kSyntaxIn + "'a'*2"},
      {"'a'+1", kSyntaxIn + "'a'+1"},
      {"E", kSyntaxIn + "E"},
      {"E+1", kSyntaxIn + "E+1"},
      {"2*E", kSyntaxIn + "2*E"},
      {"1+,", kSyntaxIn + "1+,"},
      {"(,)", kSyntaxIn + "(,)"},
      {"abs(,)", kSyntaxIn + "abs(,)"},
      {"2+abs", kTooFew},
      {"abs 3", kSyntaxIn + "abs 3"},
      {")+(1", kSyntaxIn + ")+(1"},
      {"'abc", kSyntaxIn + "'abc"},
      {"2 abs(3)", kSyntaxIn + "2 abs(3)"},
      {"abs(-1) abs(2)", kSyntaxIn + "abs(-1) abs(2)"},
      {"2*3 abs(4)", kSyntaxIn + "2*3 abs(4)"},
      {"50 % 3", kSyntaxIn + "50 % 3"},
      {"abs(1,2)", "Demasiados argumentos"},
      {"pot(1,2,3,4,5,6,7)", "Demasiados argumentos"},
      {"logn(1,2,3,4,5,6,7,8,9)", "Demasiados argumentos"},
  };
  ExpectErrors(std::begin(cases), std::end(cases), U'.');
}

TEST(ErrorMessages, DeepNestingIsRefused) {
  const std::string tooDeep =
      kPrefix + "la expresión está anidada en demasiados niveles (más de 1000). Simplifíquela y vuelva a intentarlo.";
  std::string nested;
  // 3000 levels of "-(" go past the limit of 1000 named in the message.
  for (int i = 0; i < 3000; ++i) nested += "-(";
  nested += "1";
  nested += std::string(3000, ')');
  EXPECT_EQ(ParseError(nested), tooDeep);

  // Realistic depths work, and brackets around the whole text cost nothing.
  EXPECT_EQ(Eval(std::string(5000, '(') + "7" + std::string(5000, ')')), 7);
}

TEST(ErrorMessages, LengthIsNoNesting) {
  // A chain of one operator is as deep as its first operand, however long;
  // constant or not, inside brackets or as an argument.
  auto chain = [](const char* first, const char* next, int terms) {
    std::string text = first;
    for (int i = 1; i < terms; ++i) text += next;
    return text;
  };
  // If each operator counted as a level, 1001 terms would pass the 1000 limit, and so would
  // 200000. Both must evaluate instead.
  EXPECT_EQ(Eval(chain("1", "+1", 1001)), 1001);
  EXPECT_EQ(Eval(chain("1", "+1", 200000)), 200000);
  EXPECT_EQ(Eval("2*(" + chain("1", "+1", 1001) + ")"), 2002);
  EXPECT_EQ(Eval("abs(" + chain("-1", "-1", 1001) + ")"), 1001);
  double x = 2;
  TExpressionParser p;
  p.DefineVariable("x", &x);
  // The text is x followed by 99999 copies of "*1+x", so it holds 100000 terms of x. That gives
  // 200000 at x = 2 and 300000 at x = 3, since x is read again at each GetResults.
  const int i = p.AddExpression(chain("x", "*1+x", 100000));
  EXPECT_EQ(p.GetResults(i), 200000);
  x = 3;
  EXPECT_EQ(p.GetResults(i), 300000);
}

TEST(ErrorMessages, AFailedTextLeavesNothingBehindButItsWords) {
  TExpressionParser p;
  const int first = p.AddExpression("1+1");
  // The variable y has been read when the stray abs(1) after the sum makes the text fail.
  EXPECT_THROW(p.AddExpression("y+2 abs(1)"), EParserException);
  EXPECT_EQ(p.CurrentIndex(), first);
  EXPECT_EQ(p.ExpressionCount(), 1);
  // The variable met before the error stays.
  std::vector<TGeneratedVariable*> vars;
  p.GetGeneratedVars(vars);
  ASSERT_EQ(vars.size(), 1u);
  EXPECT_EQ(vars[0]->NameUtf8(), "y");
  EXPECT_EQ(p.GetResults(first), 2);
}
