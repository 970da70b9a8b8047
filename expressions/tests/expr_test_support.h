#pragma once
// Helpers for the evaluator's tests: evaluate a text in a fresh parser, read
// the error a text raises, and list the tokens the tokenizer makes.
#include <cmath>
#include <string>
#include <vector>

#include "expression_parser.h"
#include "unicode_text.h"

namespace vorl::expr::testing {

// Spelled out so that the expected messages do not come from the code
// under test.
inline const std::string kPrefix = "Error en expresión matemática: ";

inline double Eval(const std::string& text, char32_t decim = U'.') {
  TExpressionParser p(decim);
  return p.GetResults(p.AddExpression(text));
}

// The message of the EParserException the text raises, or a marker.
inline std::string ParseError(const std::string& text, char32_t decim = U'.') {
  TExpressionParser p(decim);
  try {
    p.GetResults(p.AddExpression(text));
  } catch (const EParserException& e) {
    return e.what();
  }
  return "<no EParserException>";
}

// Exposes the tokenizer steps.
class TokenProbe : public TExpressionParser {
public:
  using TExpressionParser::TExpressionParser;
  static std::vector<std::string> Names(const TExprCollection& tokens) {
    std::vector<std::string> names;
    for (int i = 0; i < tokens.Count(); ++i) names.push_back(tokens[i]->NameUtf8());
    return names;
  }
  std::vector<std::string> Tokens(const std::string& text, bool validate = true) {
    FCompilingText = ToUtf32(text);
    TExprCollection tokens = SplitTokens(FCompilingText);
    if (validate) ValidateTokens(tokens);
    std::vector<std::string> names;
    for (int i = 0; i < tokens.Count(); ++i) names.push_back(tokens[i]->NameUtf8());
    return names;
  }
  // The validated token list; its words belong to this parser.
  TExprCollection Validated(const std::string& text) {
    FCompilingText = ToUtf32(text);
    TExprCollection tokens = SplitTokens(FCompilingText);
    ValidateTokens(tokens);
    return tokens;
  }
  TExprWord* FirstToken(const std::string& text) {
    FCompilingText = ToUtf32(text);
    TExprCollection tokens = SplitTokens(FCompilingText);
    ValidateTokens(tokens);
    return tokens.Count() > 0 ? tokens[0] : nullptr;
  }
};

}  // namespace vorl::expr::testing
