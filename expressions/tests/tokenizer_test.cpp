/*
 * Tests how a text becomes tokens, through TokenProbe and TExpressionParser. The cases cover how
 * signs, powers, hexadecimal and exponent literals and apostrophe texts are split and rewritten,
 * and how the decimal separator changes what counts as a number. They also cover which literals
 * raise EConvertError, and how a string function and its literal arguments merge into one bound
 * token.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr_test_support.h"

using namespace vorl::expr;
using namespace vorl::expr::testing;

using Names = std::vector<std::string>;

// In "3-+-2" the "+-" after an infix minus is where an operand is due, so its signs multiply to
// one "-@". "^" becomes "^@" only before a written literal with no decimal separator whose value
// is whole and fits 32 bits. So 1e3 (1000) and $10 (folded to 16) qualify, while 1e-3, 1e10 and
// 3.0 do not.
TEST(Tokenizer, SignsPowersAndLiteralsAfterValidation) {
  struct Case { const char* text; Names tokens; };
  const Case cases[] = {
      {"2*-3", {"2", "*", "-@", "3"}},
      {"--3", {"+@", "3"}},
      {"3-+-2", {"3", "-", "-@", "2"}},
      {"50%-3", {"50", "%", "-", "3"}},  // "%" takes one argument: "-" stays infix
      {"(-1)", {"(", "-@", "1", ")"}},
      {"pot(2,-3)", {"pot", "(", "2", ",", "-@", "3", ")"}},
      {"2^3", {"2", "^@", "3"}},
      {"2^1e3", {"2", "^@", "1e3"}},
      {"2^1e-3", {"2", "^", "1e-3"}},
      {"2^1e10", {"2", "^", "1e10"}},
      {"2^3.0", {"2", "^", "3.0"}},
      {"2^x", {"2", "^", "x"}},
      {"2^(3)", {"2", "^", "(", "3", ")"}},
      {"2^$10", {"2", "^@", "16"}},
      {"$ff", {"255"}},
      {"$g", {"$g"}},  // no hexadecimal digit: an identifier
      {"1e5", {"1e5"}},
      {"a_1+b2", {"a_1", "+", "b2"}},
      {"1\t+\r\n2", {"1", "+", "2"}},
      {"''", {"''"}},
      {"'a b'", {"'a b'"}},
      {"'abc", {"'abc"}},  // runs to the end of the text
      {"'a''b'", {"'a''b'"}},  // a doubled apostrophe stays inside
      {"'a'''+1", {"'a'''", "+", "1"}},
      {"'a''", {"'a''"}},
      {"E('Proteína')", {"E"}},
      {"e('x')", {"E"}},  // words are found whatever the case
      {"é+1", {"é", "+", "1"}},  // a non-ASCII character is one token
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TokenProbe p;
    // Tokens can throw; catching turns that into a failure of this case only, so the remaining
    // cases still run.
    try {
      EXPECT_EQ(p.Tokens(c.text), c.tokens);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// ScanToken starts a name only with a lower-case letter or underscore, so any other character,
// capitals included, is a token of one character. "<", ">" and "=" take one more of those three,
// "&" and "|" take a repeat of themselves, and ":" and "!" take a following "=".
TEST(Tokenizer, IdentifiersAreLowerCaseSoUpperCaseLettersStandAlone) {
  struct Case { const char* text; Names tokens; };
  const Case cases[] = {
      {"Abs(2)", {"A", "bs", "(", "2", ")"}},
      {"logN(2,8)", {"log", "N", "(", "2", ",", "8", ")"}},
      {"1E5", {"1", "E", "5"}},
      {"$FF", {"$", "F", "F"}},
      {"xY", {"x", "Y"}},
      {"NAN", {"N", "A", "N"}},  // look-up ignores case, the tokenizer does not
      {"a<=b<>c", {"a", "<=", "b", "<>", "c"}},
      {"a&&b||c:=d!=f", {"a", "&&", "b", "||", "c", ":=", "d", "!=", "f"}},
      {"a++b", {"a", "+", "+", "b"}},  // no word "++": two signs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TokenProbe p;
    EXPECT_EQ(p.Tokens(c.text, false), c.tokens);
  }
}

// ScanNumber accepts only the parser's own decimal separator inside a number, and a token may
// start with it. So "1.2.3" under "." is the literal "1.2" followed by the literal ".3".
TEST(Tokenizer, DecimalSeparatorDecidesWhatANumberIs) {
  struct Case { char32_t decim; const char* text; Names tokens; };
  const Case cases[] = {
      {U',', "2^3,0", {"2", "^", "3,0"}},
      {U',', "pot(2;3)", {"pot", "(", "2", ";", "3", ")"}},
      {U',', "1.5", {"1", ".", "5"}},  // a full stop is a word of its own
      {U'.', "1,5", {"1", ",", "5"}},
      {U',', ",5", {",5"}},
      {U'.', "1.2.3", {"1.2", ".3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The separator given to TokenProbe also sets the argument separator; under "," it is ";".
    TokenProbe p(c.decim);
    EXPECT_EQ(p.Tokens(c.text, false), c.tokens);
  }
}

TEST(Tokenizer, LiteralsThatDoNotConvertRaiseConversionErrors) {
  // "1e" and "1e+" scan as numbers with no exponent digits. "$ff.5" scans the separator as part of
  // a hexadecimal number. "1e400" overflows a double. Each of these is expected to fail when
  // AddExpression runs.
  for (const char* text : {"1e", "1e+", "$100000000", "1e400", "$ff.5"}) {
    SCOPED_TRACE(text);
    TExpressionParser p;
    EXPECT_THROW(p.AddExpression(text), EConvertError);
  }
  try {
    Eval("1e+");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'1e+' no es un número válido");
  }
  // Underflow is not an error, unlike overflow.
  EXPECT_EQ(Eval("1e-400"), 0.0);  // below the smallest double: zero
}

// For f('literal'), ValidateTokens adds a bound copy of the listed string function to the
// constants, so the word list keeps its unbound entry.
TEST(Tokenizer, BoundStringArguments) {
  TokenProbe p;
  TExprWord* e = p.FirstToken("E('Proteína')");
  auto* bound = dynamic_cast<TSimpleStringFunction*>(e);
  ASSERT_NE(bound, nullptr);
  EXPECT_NE(bound, p.Words().Find(U"E"));  // a copy; the listed word stays unbound
  ASSERT_NE(bound->LeftArg(), nullptr);
  EXPECT_EQ(bound->LeftArg()->AsString(), "Proteína");
  EXPECT_EQ(bound->RightArg(), nullptr);

  // Two literal arguments bind only in the exact shape f(literal,literal).
  auto* two = dynamic_cast<TSimpleStringFunction*>(p.FirstToken("E('a','b')"));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->LeftArg()->AsString(), "a");
  EXPECT_EQ(two->RightArg()->AsString(), "b");

  // Not a literal: nothing is bound.
  EXPECT_EQ(p.Tokens("E(x)"), (Names{"E", "(", "x", ")"}));
}
