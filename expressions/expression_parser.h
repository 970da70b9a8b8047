#pragma once
// The expression evaluator's public entry: compiles texts that the user
// types (numbers, operators, the Spanish function words and the look-up
// word "E") and evaluates them to doubles.
//
//   vorl::expr::TExpressionParser p(',');          // decimal comma, ";" between arguments
//   p.DefineQueryFunction("E", "Elemento", lookUp);  // E('Proteína') calls lookUp("Proteína")
//   int i = p.AddExpression("E('Proteína')*2");
//   double v = p.GetResults(i);                      // NaN is a result, not an error
//
// Errors are exceptions: EParserException (the message the user sees),
// EConvertError (a malformed number), EMathError (ln(0), overflow, ...) and
// whatever the look-up throws.
#include <string>
#include <vector>

#include "custom_parser.h"
#include "parser_errors.h"

namespace vorl::expr {

class TExpressionParser : public TCustomExpressionParser {
public:
  // The decimal separator of the user's locale; the argument separator is
  // ";" beside a decimal comma and "," otherwise.
  explicit TExpressionParser(char32_t ADecimSeparator = U'.');
  ~TExpressionParser() override;

  // Index of the text in the stored list, compiling it unless a text equal
  // but for letter case is stored; -1 for an empty text.
  int AddExpression(const std::string& AnExpression) override;
  // Frees every compiled text; words and constants stay.
  void ClearExpressions() override;

  // NaN for a negative index; std::out_of_range past the end.
  double GetResults(int AIndex);
  // The result with ten significant digits ("NAN" for NaN).
  std::string GetAsString(int AIndex);
  // Number of operations the text runs (0 when folded to one constant).
  int GetExprSize(int AIndex) const;
  std::string GetExpression(int AIndex) const;
  bool GetAsBoolean(int AIndex);
  std::string GetAsHexadecimal(int AIndex);
  int ExpressionCount() const { return static_cast<int>(Expressions.size()); }

  int CurrentIndex() const { return FCurrentIndex; }
  void SetCurrentIndex(int AValue) { FCurrentIndex = AValue; }

protected:
  void ReplaceWordInRecords(TExprWord* AOldWord, TExprWord* ANewWord) override;
  void DefineStandardWords() override;
  std::u32string CurrentExpressionText() const override { return FCompilingText; }

private:
  struct TExpressionLine {
    std::u32string Text;
    std::unique_ptr<TRecordChain> Chain;
  };
  const TExpressionLine& Line(int AIndex) const;
  double ResultsOf(int AIndex);

  std::vector<TExpressionLine> Expressions;
  int FCurrentIndex = 0;
};

}  // namespace vorl::expr
