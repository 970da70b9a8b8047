/*
 * Tests TExpressionParser through its public calls. Each text is stored once under an index that
 * ignores letter case, and the tests check the current index and what GetResults, GetAsString,
 * GetAsBoolean and GetAsHexadecimal give for it. LookUp acts as a caller's named look-up and
 * records each name it is asked for. This lets the tests show that folding runs a constant look-up
 * once while compiling, and that without folding it runs at every evaluation. Other tests cover
 * how many operations folding leaves, separator settings, caller variables and functions, and
 * replacing a word whose name stored texts already read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "expr_test_support.h"
#include "operations.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;

namespace {

// A look-up over a few named values that counts its calls.
struct LookUp {
  std::map<std::string, double> values{{"Proteína", 20.5}, {"Grasa", 3}, {"Vit. D'3", 7}};
  std::vector<std::string> calls;
  TQueryFunc Func() {
    // A missing name gives NaN rather than throwing, so the parser's results show it as a plain
    // NaN.
    return [this](const std::string& name) {
      calls.push_back(name);
      const auto it = values.find(name);
      return it == values.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    };
  }
};

void OpTwice(TExpressionRec* Rec) { Rec->Res = 2 * *Rec->Args[0]; }
void OpSumOfSix(TExpressionRec* Rec) {
  double s = 0;
  for (double* a : Rec->Args) s += *a;
  Rec->Res = s;
}

}  // namespace

TEST(Parser, StoresEachTextOnceIgnoringLetterCase) {
  TExpressionParser p;
  EXPECT_EQ(p.CurrentIndex(), 0);
  // An empty text stores nothing, returns -1 and makes -1 current. Index -1 then reads as NaN,
  // "NAN" and size 0 without throwing, while 3, past the stored texts, throws std::out_of_range.
  EXPECT_EQ(p.AddExpression(""), -1);
  EXPECT_EQ(p.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(p.GetResults(-1)));
  EXPECT_EQ(p.GetAsString(-1), "NAN");
  EXPECT_EQ(p.GetExprSize(-1), 0);

  EXPECT_EQ(p.AddExpression("x+1"), 0);
  EXPECT_EQ(p.AddExpression("1+2"), 1);
  EXPECT_EQ(p.AddExpression("x+1"), 0);
  EXPECT_EQ(p.AddExpression("X+1"), 0);   // same text but for case
  EXPECT_EQ(p.AddExpression("x + 1"), 2);  // spacing differs: another line
  EXPECT_EQ(p.CurrentIndex(), 2);
  EXPECT_EQ(p.GetExpression(1), "1+2");
  EXPECT_THROW(p.GetResults(3), std::out_of_range);
  EXPECT_THROW(p.GetExprSize(3), std::out_of_range);

  p.ClearExpressions();
  EXPECT_EQ(p.CurrentIndex(), -1);
  EXPECT_EQ(p.ExpressionCount(), 0);
  EXPECT_TRUE(std::isnan(p.EvaluateCurrent()));
  EXPECT_EQ(p.AddExpression("1+2"), 0);
  EXPECT_EQ(p.Evaluate("2*3"), 6);
  EXPECT_TRUE(std::isnan(p.Evaluate("")));
}

TEST(Parser, FoldingRunsTheLookUpOnceWhileCompiling) {
  LookUp data;
  TExpressionParser p(U',');
  p.DefineQueryFunction("E", "Elemento", data.Func());
  // Folding calls the look-up for both constant names while compiling, from left to right. x is
  // unknown, so it becomes a generated variable.
  const int i = p.AddExpression("E('Proteína')*x+E('Grasa')");
  EXPECT_EQ(data.calls, (std::vector<std::string>{"Proteína", "Grasa"}));
  std::vector<TGeneratedVariable*> vars;
  p.GetGeneratedVars(vars);
  ASSERT_EQ(vars.size(), 1u);
  // 20.5*2+3 = 44. Repeated GetResults calls run no look-up, since calls still holds only two
  // names afterward.
  vars[0]->SetValue(2);
  EXPECT_DOUBLE_EQ(p.GetResults(i), 44);
  EXPECT_DOUBLE_EQ(p.GetResults(i), 44);
  EXPECT_EQ(p.AddExpression("E('Proteína')*x+E('Grasa')"), i);  // stored: not compiled again
  EXPECT_EQ(data.calls.size(), 2u);
  EXPECT_EQ(p.GetExprSize(i), 2);  // "*" and "+"; both look-ups are constants

  // After clearing, the same text compiles and looks up again.
  p.ClearExpressions();
  data.values["Proteína"] = 10;
  // 10*2+3 = 23: the generated x still holds 2 after ClearExpressions, while the look-up runs
  // again for both names.
  EXPECT_DOUBLE_EQ(p.GetResults(p.AddExpression("E('Proteína')*x+E('Grasa')")), 23);
  EXPECT_EQ(data.calls.size(), 4u);
}

TEST(Parser, WithoutFoldingTheLookUpRunsAtEveryEvaluation) {
  LookUp data;
  TExpressionParser p;
  p.SetOptimize(false);
  p.DefineQueryFunction("E", "Elemento", data.Func());
  const int i = p.AddExpression("E('Grasa')+E('falta')");
  EXPECT_TRUE(data.calls.empty());
  EXPECT_TRUE(std::isnan(p.GetResults(i)));  // an unknown name: NaN, not an error
  EXPECT_TRUE(std::isnan(p.GetResults(i)));
  EXPECT_EQ(data.calls, (std::vector<std::string>{"Grasa", "falta", "Grasa", "falta"}));
  EXPECT_EQ(p.GetExprSize(i), 3);
}

TEST(Parser, StringArgumentsOfTheLookUp) {
  LookUp data;
  TExpressionParser p;
  p.DefineQueryFunction("E", "Elemento", data.Func());
  p.DefineQueryFunction("E", "Elemento", data.Func());  // replacing again is fine
  struct Case { const char* text; double value; std::vector<std::string> calls; };
  // Inside quotes, a doubled apostrophe stands for one, so 'Vit. D''3' reaches the look-up as Vit.
  // D'3. A lone apostrophe ends the name and leaves 3' behind, which is refused.
  const Case cases[] = {
      {"E('Proteína')", 20.5, {"Proteína"}},
      {"e('Grasa')*2", 6, {"Grasa"}},
      {"E('Grasa','Proteína')", 3, {"Grasa"}},  // the look-up reads one name
      {"E('')", std::nan(""), {""}},
      // A doubled apostrophe is one apostrophe of the name, as SQL writes it.
      {"E('Vit. D''3') + 1", 8, {"Vit. D'3"}},
      {"E('''Grasa''')", std::nan(""), {"'Grasa'"}},
      {"E('Grasa''') + E('''')", std::nan(""), {"Grasa'", "'"}},
      {"E('Vit. D'3')", std::nan(""), {}},  // a lone apostrophe ends the name
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    data.calls.clear();
    p.ClearExpressions();
    // Rows with no expected calls are the texts refused before any look-up runs.
    if (c.calls.empty()) {
      EXPECT_THROW(p.AddExpression(c.text), EParserException);
      continue;
    }
    const double v = p.GetResults(p.AddExpression(c.text));
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_DOUBLE_EQ(v, c.value);
    EXPECT_EQ(data.calls, c.calls);
  }

  // A string variable as argument keeps the call at every evaluation.
  std::string name = "'Grasa'";
  // With a string variable as its argument, the call cannot fold. The quotes around 'Grasa' are
  // removed, so the look-up receives Grasa.
  p.DefineStringVariable("s", &name);
  data.calls.clear();
  const int i = p.AddExpression("E(s)");
  EXPECT_EQ(p.GetResults(i), 3);
  name = "Proteína";
  EXPECT_EQ(p.GetResults(i), 20.5);
  EXPECT_EQ(data.calls, (std::vector<std::string>{"Grasa", "Proteína"}));

  // A two-text function of the caller's.
  p.DefineStringFunction("largo", "", [](const std::string& a, const std::string& b) {
    return static_cast<double>(a.size() * 10 + b.size());
  });
  EXPECT_EQ(p.Evaluate("largo('abc','de')"), 32);
}

TEST(Parser, LookUpErrorsLeaveNothingStored) {
  TExpressionParser p;
  p.DefineQueryFunction("E", "Elemento", [](const std::string& name) -> double {
    throw std::runtime_error("no existe " + name);
  });
  const int before = p.AddExpression("1");
  // The look-up's own exception passes out unchanged, and the failed text is not stored.
  EXPECT_THROW(p.AddExpression("E('x')+1"), std::runtime_error);
  EXPECT_EQ(p.ExpressionCount(), 1);
  EXPECT_EQ(p.CurrentIndex(), before);
  EXPECT_TRUE(std::isnan(p.EvaluateCurrent()));  // nothing current after a failure
}

TEST(Parser, ALookUpCannotReenterTheParser) {
  TExpressionParser p;
  // The look-up tries to clear the parser while it is evaluating. The parser throws
  // std::logic_error instead and keeps its one text.
  p.DefineQueryFunction("E", "Elemento", [&p](const std::string&) {
    p.ClearExpressions();
    return 1.0;
  });
  // With folding off, the look-up runs inside GetResults rather than while compiling.
  p.SetOptimize(false);
  const int i = p.AddExpression("E('a')");
  EXPECT_THROW(p.GetResults(i), std::logic_error);
  EXPECT_EQ(p.ExpressionCount(), 1);
}

TEST(Parser, FoldingLeavesOnlyTheOperationsThatCanChange) {
  struct Case { const char* text; int folded; int plain; };
  // folded and plain count the operations left in each mode. For -(2^3)*x, folding leaves only *,
  // while plain keeps the minus, ^ and *. A lone constant or variable needs none.
  const Case cases[] = {
      {"1+2", 0, 1},     {"x+1", 1, 1},          {"nan", 0, 0},    {"x", 0, 0},
      {"2*x+3*4", 2, 3}, {"-(2^3)*x", 1, 3},     {"E('a')", 0, 1}, {"abs(-1)+x", 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (bool optimize : {true, false}) {
      TExpressionParser p;
      p.SetOptimize(optimize);
      EXPECT_EQ(p.GetExprSize(p.AddExpression(c.text)), optimize ? c.folded : c.plain);
    }
  }
}

TEST(Parser, GetAsStringFormatsTenSignificantDigits) {
  struct Case { char32_t decim; const char* text; const char* shown; };
  // Up to ten significant digits are shown, with trailing zeros dropped and E notation from 1E10
  // up and below 1E-5. So 12345678901 shows as 1.23456789E10, 2^100 as 1.2676506E30 and 0.000001
  // as 1E-6, while 0.00001 stays plain and -0 shows as 0.
  const Case cases[] = {
      {U'.', "1/3", "0.3333333333"},
      {U'.', "2/3", "0.6666666667"},
      {U'.', "1.5", "1.5"},
      {U'.', "-2.5", "-2.5"},
      {U'.', "100", "100"},
      {U'.', "0", "0"},
      {U'.', "-0", "0"},
      {U'.', "1234567890", "1234567890"},
      {U'.', "12345678901", "1.23456789E10"},
      {U'.', "1e10", "1E10"},
      {U'.', "0.00001", "0.00001"},
      {U'.', "0.0000123456789012", "0.0000123456789"},
      {U'.', "0.000001", "1E-6"},
      {U'.', "-1e-20", "-1E-20"},
      {U'.', "2^100", "1.2676506E30"},
      {U'.', "nan", "NAN"},
      {U'.', "1/0", "NAN"},
      {U'.', "x", "NAN"},
      {U',', "1/4", "0,25"},
      {U',', "1,5*3", "4,5"},
      {U',', "1e-7*1,5", "1,5E-7"},
      {U',', "10/3*1e12", "3,333333333E12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TExpressionParser p(c.decim);
    EXPECT_EQ(p.GetAsString(p.AddExpression(c.text)), c.shown);
  }
}

TEST(Parser, BooleanResults) {
  TExpressionParser p;
  const int i = p.AddExpression("b");
  std::vector<TGeneratedVariable*> vars;
  p.GetGeneratedVars(vars);
  ASSERT_EQ(vars.size(), 1u);
  // With vtBoolean, 1 shows True, while 0 and 0.05 show False and other values print as numbers.
  // GetAsBoolean is false for 0 and 0.05 and true for the rest, NaN included.
  vars[0]->SetVarType(vtBoolean);
  struct Case { double value; const char* shown; bool asBoolean; };
  const Case cases[] = {{1, "True", true}, {0, "False", false}, {0.05, "False", false},
                        {0.5, "0.5", true}, {-1, "-1", true}, {std::nan(""), "NAN", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    vars[0]->SetValue(c.value);
    EXPECT_EQ(p.GetAsString(i), c.shown);
    EXPECT_EQ(p.GetAsBoolean(i), c.asBoolean);
  }
  const int n = p.AddExpression("1+1");
  try {
    p.GetAsBoolean(n);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_EQ(std::string(e.what()), kPrefix + "Expression is not boolean");
  }

  // With a caller's word named "=", text comparisons fold to a boolean.
  p.AddReplaceExprWord(std::make_unique<TFunction>(U"=", OpAdd, 2, true, 50));
  EXPECT_EQ(p.GetAsString(p.AddExpression("'a' = 'a'")), "True");
  EXPECT_EQ(p.GetAsString(p.AddExpression("'a' = 'b'")), "False");
}

TEST(Parser, GetAsHexadecimal) {
  TExpressionParser p;
  EXPECT_EQ(p.GetAsHexadecimal(p.AddExpression("255")), "$FF");
  // $ffffffff reads as -1 and is shown as a 64-bit two's complement. 16.5 shows as $10, and NaN
  // raises EMathError.
  EXPECT_EQ(p.GetAsHexadecimal(p.AddExpression("$ffffffff")), "$FFFFFFFFFFFFFFFF");
  EXPECT_EQ(p.GetAsHexadecimal(p.AddExpression("16.5")), "$10");
  EXPECT_THROW(p.GetAsHexadecimal(p.AddExpression("nan")), EMathError);
}

TEST(Parser, FunctionNamesAndDescriptions) {
  TExpressionParser spanish(U',');
  // GetFunctionNames appends rather than replacing, so the "()" put in first stays in front. Names
  // show the argument separator: ';' with the comma decimal and ',' otherwise.
  std::vector<std::string> lines{"()"};
  spanish.GetFunctionNames(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "()", "abs()", "cuadrado()", "E", "exp()", "ln()", "log10()", "logN(;)",
                       "nan", "pot(;)", "potencia(;)", "pot_entero(;)", "raiz()", "redondear()",
                       "truncar()"}));
  TExpressionParser english;
  lines.clear();
  english.GetFunctionNames(lines);
  EXPECT_EQ(lines[6], "logN(,)");

  struct Case { const char* text; std::string description; };
  // Descriptions are found by name ignoring case, with or without the "(;)" suffix. An operator,
  // an unknown word or a name with a leading space gives an empty string.
  const Case cases[] = {
      {"logN(;)", "logaritmo base x de y"},
      {"LOGN", "logaritmo base x de y"},
      {"cuadrado()", "el cuadrado de un número (x*x)"},
      {"raiz", "la raíz cuadrada de un número"},
      {"redondear", "redondea al entero más cercano"},
      {"truncar", "trunca un número real a entero"},
      {"pot_entero", "potencia de número entero: x^y"},
      {"potencia", "potencia: x^y"},
      {"exp", "el valor de e elevado a la potencia x"},
      {"abs", "valor absoluto"},
      {"ln", "logaritmo natural de x"},
      {"log10", "logaritmo base 10 de x"},
      {"nan", "Not a number, mathematical error in result"},
      {"E", "Valor del elemento E"},
      {"+", ""},
      {" abs", ""},  // not trimmed
      {"nada", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(spanish.GetFunctionDescription(c.text), c.description);
  }
}

TEST(Parser, SeparatorSettings) {
  TExpressionParser spanish(U',');
  EXPECT_EQ(spanish.DecimSeparator(), U',');
  EXPECT_EQ(spanish.ArgSeparator(), U';');
  EXPECT_EQ(spanish.Evaluate("pot(1,5;2)"), 2.25);

  // The argument separator takes the decimal comma: the decimal moves.
  spanish.SetArgSeparator(U',');
  EXPECT_EQ(spanish.DecimSeparator(), U'.');
  ASSERT_NE(spanish.Words().Find(U","), nullptr);
  EXPECT_EQ(spanish.Words().Find(U",")->VarType(), vtComma);
  EXPECT_EQ(spanish.Words().Find(U";"), nullptr);
  EXPECT_EQ(spanish.Evaluate("pot(1.5,2)"), 2.25);

  TExpressionParser english;
  EXPECT_EQ(english.DecimSeparator(), U'.');
  EXPECT_EQ(english.ArgSeparator(), U',');
  english.SetDecimSeparator(U',');  // takes the separator's character
  EXPECT_EQ(english.ArgSeparator(), U';');
  EXPECT_EQ(english.Evaluate("pot(1,5;2)"), 2.25);
  english.SetArgSeparator(U';');  // unchanged
  // Setting the argument separator to the current decimal moves the decimal: '.' for arguments
  // makes ',' the decimal, and ',' for arguments makes it '.' again.
  english.SetArgSeparator(U'.');
  EXPECT_EQ(english.DecimSeparator(), U',');
  english.SetArgSeparator(U',');
  EXPECT_EQ(english.DecimSeparator(), U'.');
  EXPECT_THROW(english.SetArgSeparator(U'+'), std::invalid_argument);
  EXPECT_EQ(english.Evaluate("1+2"), 3);

  TExpressionParser hex;
  hex.SetHexChar(U'#');
  EXPECT_EQ(hex.Evaluate("#1f"), 31);
  EXPECT_EQ(hex.GetAsHexadecimal(hex.AddExpression("#1f")), "#1F");
}

TEST(Parser, CallerVariablesAndFunctions) {
  TExpressionParser p;
  double v = 2;
  p.DefineVariable("v", &v);
  const int i = p.AddExpression("v*3");
  EXPECT_EQ(p.GetResults(i), 6);
  v = 4;
  EXPECT_EQ(p.GetResults(i), 12);

  p.DefineFunction("doble", "dos veces x", OpTwice, 1);
  EXPECT_EQ(p.Evaluate("doble(3)+1"), 7);
  // Caller functions take at most six arguments. Seven in a call is a parser error, and defining a
  // function with seven throws "Demasiados argumentos".
  p.DefineFunction("seis", "suma", OpSumOfSix, 6);
  EXPECT_EQ(p.Evaluate("seis(1,2,3,4,5,6)"), 21);
  EXPECT_THROW(p.Evaluate("seis(1,2,3,4,5,6,7)"), EParserException);
  std::vector<std::string> lines;
  p.GetFunctionNames(lines);
  // Each name shows one separator fewer than its argument count.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "doble()"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "seis(,,,,,)"), lines.end());
  try {
    p.DefineFunction("siete", "", OpSumOfSix, 7);
    FAIL();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Demasiados argumentos");
  }
}

TEST(Parser, ReplacingAWordMovesTheStoredTextsOver) {
  TExpressionParser p;
  const int sum = p.AddExpression("y+1");
  const int alone = p.AddExpression("y");
  EXPECT_TRUE(std::isnan(p.GetResults(sum)));

  // The generated y becomes the caller's variable in both stored texts.
  double y = 5;
  p.DefineVariable("y", &y);
  EXPECT_EQ(p.GetResults(sum), 6);
  EXPECT_EQ(p.GetResults(alone), 5);

  // A word of another argument count is refused, and nothing changes.
  try {
    // The error is a std::runtime_error but not an EParserException, so the first catch must not
    // match it.
    p.DefineFunction("y", "", OpTwice, 1);
    FAIL();
  } catch (const EParserException&) {
    FAIL() << "not a parser exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              kPrefix + "Cannot replace variable/function NFuntionArg doesn't match");
  }
  // A text word cannot take the place of a number that a stored text reads.
  std::string text = "x";
  EXPECT_THROW(p.DefineStringVariable("y", &text), std::runtime_error);
  EXPECT_EQ(p.GetResults(sum), 6);

  // Once the texts are gone, anything may take the name.
  p.ClearExpressions();
  p.DefineStringVariable("y", &text);
  // y is now a text word, so y+1 is refused. ReplaceFunction with nullptr then removes the word
  // altogether.
  EXPECT_THROW(p.AddExpression("y+1"), EParserException);
  p.ReplaceFunction("y", nullptr);
  EXPECT_EQ(p.Words().Find(U"y"), nullptr);
}

TEST(Parser, ReplacingAStringArgumentRebindsStoredTexts) {
  TExpressionParser p;
  p.SetOptimize(false);
  std::vector<std::string> seen;
  p.DefineQueryFunction("E", "", [&seen](const std::string& name) {
    seen.push_back(name);
    return 1.0;
  });
  std::string first = "uno", second = "dos";
  p.DefineStringVariable("s", &first);
  const int i = p.AddExpression("E(s)");
  // Redefining s while E(s) is stored rebinds the stored call. Evaluating without folding then
  // reads the new string, so only "dos" is looked up.
  p.DefineStringVariable("s", &second);
  p.GetResults(i);
  EXPECT_EQ(seen, (std::vector<std::string>{"dos"}));
}
