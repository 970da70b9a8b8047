/*
 * Tests the word classes directly. The cases cover how string constants and variables read their
 * text, and how names compare and order the standard word list under each decimal separator. They
 * also cover how string comparison operators work, the limit on function arguments, when string
 * functions count as varying, and the bracket helpers of TExprCollection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr_test_support.h"
#include "operations.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;

TEST(Words, StringConstantKeepsApostrophesInItsNameOnly) {
  TStringConstant abc(U"'abc'");
  EXPECT_EQ(abc.NameUtf8(), "'abc'");
  EXPECT_EQ(abc.AsString(), "abc");
  EXPECT_EQ(abc.VarType(), vtString);
  EXPECT_TRUE(abc.isVariable());
  EXPECT_EQ(abc.AsPointer(), nullptr);  // a text has no number
  // A lone apostrophe opens and closes nothing, yet reads as an empty text.
  EXPECT_EQ(TStringConstant(U"'").AsString(), "");
  EXPECT_EQ(TStringConstant(U"'Proteína").AsString(), "'Proteína");  // unterminated
  // A doubled apostrophe inside is one; QuotedLiteral writes names so.
  EXPECT_EQ(TStringConstant(U"'Vit. D''3'").AsString(), "Vit. D'3");
  EXPECT_EQ(TStringConstant(U"''''").AsString(), "'");
  // QuotedLiteral doubles each inner apostrophe and wraps the result, so each text, including an
  // empty one or one made of apostrophes, comes back unchanged.
  for (const std::string text : {"Vit. D'3", "", "'", "''x'"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TStringConstant(ToUtf32(QuotedLiteral(text))).AsString(), text);
  }
  EXPECT_EQ(QuotedLiteral("Vit. D'3"), "'Vit. D''3'");

  // TStringVariable reads the pointed-to string on each call, with its apostrophes stripped as for
  // a constant.
  std::string held = "'x'";
  TStringVariable var(U"s", &held);
  EXPECT_EQ(var.AsString(), "x");
  held = "y";
  EXPECT_EQ(var.AsString(), "y");
}

TEST(Words, NamesSortWithAsciiLettersFoldedToUpperCase) {
  struct Case { std::u32string a, b; int sign; };
  // After folding, "LOG10" and "LOGN" differ at '1' (0x31) before 'N' (0x4E), giving -1. In
  // "POTENCIA" against "POT_ENTERO", 'E' (0x45) comes before '_' (0x5F). '^' (0x5E) sorts after
  // 'T' (0x54). 'é' (0xE9) stays above 'É' (0xC9) because neither folds.
  const Case cases[] = {
      {U"LOG10", U"logN", -1}, {U"pot", U"potencia", -1}, {U"potencia", U"pot_entero", -1},
      {U"E", U"e", 0},         {U"nan", U"NAN", 0},       {U"abs", U"E", -1},
      {U"^", U"truncar", 1},   {U"é", U"É", 1},  // only ASCII letters fold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
    const int r = CompareNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  // Find ignores case but returns the listed word, whose stored name is lower-case.
  TExpressionParser p(U',');
  ASSERT_NE(p.Words().Find(U"NAN"), nullptr);
  EXPECT_EQ(p.Words().Find(U"NAN")->NameUtf8(), "nan");
}

TEST(Words, StandardWordsStandInNameOrder) {
  const std::vector<std::string> semicolon = {
      "%", "(", ")", "*", "+", "+@", "-", "-@", "/", ";", "abs", "cuadrado", "E", "exp",
      "ln", "log10", "logN", "nan", "pot", "potencia", "pot_entero", "raiz", "redondear",
      "truncar", "^", "^@"};
  std::vector<std::string> comma = semicolon;
  // Under "." the argument separator is "," instead of ";". Code 0x2C sorts after "+@" and before
  // "-", so it lands at index 6 once ";" is dropped from index 9.
  comma.erase(comma.begin() + 9);
  comma.insert(comma.begin() + 6, ",");
  for (const auto& [decim, expected] : {std::pair{U',', semicolon}, std::pair{U'.', comma}}) {
    TExpressionParser p(decim);
    std::vector<std::string> names;
    for (int i = 0; i < p.Words().Count(); ++i) names.push_back(p.Words()[i]->NameUtf8());
    EXPECT_EQ(names, expected);
  }
}

TEST(Words, LogicalStringOperatorsCompareByCharacterCode) {
  // Comparison goes by character code, so 'a' (0x61) is above 'A' (0x41) and "abc" > "ABC". For
  // "in", the list "x,abc ,abc" splits into "x", "abc " and "abc", and "abc" matches the third
  // part.
  TStringConstant a(U"'abc'"), b(U"'abd'"), upper(U"'ABC'"), list(U"'x,abc ,abc'");
  struct Case { std::u32string op; TExprWord* left; TExprWord* right; double result; };
  const Case cases[] = {
      {U"=", &a, &a, 1},      {U"=", &a, &upper, 0},  {U"<", &a, &b, 1},  {U">", &a, &b, 0},
      {U">", &a, &upper, 1},  {U">=", &a, &a, 1},     {U"<=", &b, &a, 0}, {U"<>", &a, &b, 1},
      {U"<>", &a, &a, 0},     {U"in", &a, &list, 1},  {U"in", &b, &list, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.op));
    TLogicalStringOper op(c.op, c.left, c.right);
    EXPECT_EQ(op.VarType(), vtBoolean);
    EXPECT_EQ(op.Evaluate(), c.result);
  }
  // The list splits at each comma with spaces kept, so "abc " matches and "abc" does not; an empty
  // text matches the empty part between two commas.
  EXPECT_EQ(StrInList("abc ", "x,abc ,y"), 1.0);  // exact parts, no trimming
  EXPECT_EQ(StrInList("abc", "x,abc ,y"), 0.0);
  EXPECT_EQ(StrInList("", "x,,y"), 1.0);

  try {
    // The operator name is checked in the constructor, so an unsupported one throws before any
    // evaluation.
    TLogicalStringOper bad(U"+", &a, &b);
    FAIL() << "no error";
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "+ no es un operando válido de texto");
  }
}

TEST(Words, FunctionsTakeAtMostSixArguments) {
  // The argument count is checked when the function is constructed: six passes and seven throws.
  EXPECT_NO_THROW(TFunction(U"six", OpAdd, 6, false, 0));
  try {
    TFunction seven(U"seven", OpAdd, 7, false, 0);
    FAIL() << "no error";
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "Demasiados argumentos");
  }
}

TEST(Words, StringFunctionsVaryOnlyThroughTheirArguments) {
  TStringConstant literal(U"'a'");
  std::string text = "b";
  TStringVariable variable(U"s", &text);
  auto f = [](const std::string&, const std::string&) { return 0.0; };
  // A simple string function varies only when an argument does, here the TStringVariable, while
  // TVaryingStringFunction always reports that it varies.
  EXPECT_FALSE(TSimpleStringFunction(U"f", "", f, &literal, nullptr).CanVary());
  EXPECT_TRUE(TSimpleStringFunction(U"f", "", f, &literal, &variable).CanVary());
  EXPECT_FALSE(TSimpleStringFunction(U"f", "", f, nullptr, nullptr).CanVary());
  EXPECT_TRUE(TVaryingStringFunction(U"f", "", f, &literal, nullptr).CanVary());
}

TEST(TokenList, BracketHelpers) {
  TokenProbe p;
  struct Case { std::string text; std::vector<std::string> erased; int nextOper; };
  // EraseExtraBrackets drops only pairs that enclose the whole list, so "((1+2))" loses both pairs
  // and "(1)+(2)" keeps its own. NextOper(0) finds the first operator outside brackets, or the
  // function at index 0 in "abs(1)". After binding, "E('a')" is one token, and the result 1 equals
  // the token count.
  const Case cases[] = {
      {"((1+2))", {"1", "+", "2"}, 1},
      {"(1)+(2)", {"(", "1", ")", "+", "(", "2", ")"}, 3},
      {"(1+2)*(3)", {"(", "1", "+", "2", ")", "*", "(", "3", ")"}, 5},
      {"abs(1)", {"abs", "(", "1", ")"}, 0},
      {"E('a')", {"E"}, 1},  // a string function takes no number: none found
      {")+(1", {")", "+", "(", "1"}, 1},  // depth below 0 still counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Validated yields the list after validation, so string calls are already bound.
    TExprCollection tokens = p.Validated(c.text);
    tokens.EraseExtraBrackets();
    EXPECT_EQ(TokenProbe::Names(tokens), c.erased);
    EXPECT_EQ(tokens.NextOper(0), c.nextOper);
  }
  TExprCollection tokens = p.Validated("1+2*3");
  // The search begins at the given index: from 2 it finds "*" at 3, and from 4 it finds nothing
  // and gives the count, 5.
  EXPECT_EQ(tokens.NextOper(2), 3);
  EXPECT_EQ(tokens.NextOper(4), 5);
}
