/*
 * Builds the words an expression is made of and supplies the string routines behind the string
 * words. Literal text becomes a value here. String literals lose their quotes and have doubled
 * apostrophes undone, and numbers are parsed with the caller's decimal separator. When evaluated,
 * a string function reads its one or two bound words as texts and returns its routine's number for
 * them.
 */
#include "expr_words.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "number_text.h"
#include "operations.h"
#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

namespace {

// A text without its first and last character when both are apostrophes.
std::string StripQuotes(std::string s) {
  // Example: "'ab'" gives "ab". "''" gives an empty text through the first test, and a lone "'"
  // gives one through the second.
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') return s.substr(1, s.size() - 2);
  if (s == "'") return {};
  return s;
}

// Each doubled apostrophe as one.
std::string UndoubleApostrophes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    out += s[i];
    // Example: "D''3" gives "D'3"; a trailing single apostrophe is kept.
    if (s[i] == '\'' && i + 1 < s.size() && s[i + 1] == '\'') ++i;
  }
  return out;
}

// Matches exact, case-sensitive names only. Any other operator throws, so a TLogicalStringOper
// with an unknown operator fails while it is being built.
TStringFunc ComparisonFor(const std::u32string& AOper) {
  if (AOper == U"=") return StrEqual;
  if (AOper == U">") return StrGreater;
  if (AOper == U"<") return StrLess;
  if (AOper == U">=") return StrGreaterEqual;
  if (AOper == U"<=") return StrLessEqual;
  if (AOper == U"<>") return StrNotEqual;
  if (AOper == U"in") return StrInList;
  throw EParserException(ToUtf8(AOper) + msg::kNotTextOperand);
}

}  // namespace

// Reverses TStringConstant's reading: an empty text gives "''", which reads back as empty.
std::string QuotedLiteral(std::string_view Text) {
  std::string out = "'";
  for (const char c : Text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

TExprWord::TExprWord(std::u32string AName, TDoubleFunc ADoubleFunc)
    : FName(std::move(AName)), FDoubleFunc(ADoubleFunc) {}

std::string TExprWord::NameUtf8() const { return ToUtf8(FName); }

// Decided by routine identity: every word built with OpCopyValue counts, including string literals
// and string variables.
bool TExprWord::isVariable() const { return FDoubleFunc == &OpCopyValue; }

TDoubleConstant::TDoubleConstant(std::u32string AName, double AValue)
    : TExprWord(std::move(AName), &OpCopyValue), FValue(AValue) {}

// Returns a new object that the caller must own or hand on.
TDoubleConstant* TDoubleConstant::FromText(std::u32string AName, std::u32string_view AValue,
                                           char32_t ADecimSeparator) {
  double value = std::numeric_limits<double>::quiet_NaN();
  if (!AValue.empty()) {
    const auto parsed = ParseDecimal(AValue, ADecimSeparator);
    if (!parsed) throw EConvertError("'" + ToUtf8(AValue) + "' no es un número válido");
    value = *parsed;
  }
  return new TDoubleConstant(std::move(AName), value);
}

TConstant::TConstant(std::u32string AName, std::string ADescr, double AValue)
    : TDoubleConstant(std::move(AName), AValue), FDescription(std::move(ADescr)) {}

TGeneratedVariable::TGeneratedVariable(std::u32string AName)
    : TDoubleConstant(std::move(AName), std::numeric_limits<double>::quiet_NaN()) {}

TDoubleVariable::TDoubleVariable(std::u32string AName, double* AValue)
    : TExprWord(std::move(AName), &OpCopyValue), FValue(AValue) {}

// Stripping comes before undoubling: "'D''3'" loses its outer apostrophes to become "D''3", which
// then reads as "D'3".
TStringConstant::TStringConstant(std::u32string AValue)
    : TExprWord(AValue, &OpCopyValue), FValue(UndoubleApostrophes(StripQuotes(ToUtf8(AValue)))) {}

TStringVariable::TStringVariable(std::u32string AName, std::string* AValue)
    : TExprWord(std::move(AName), &OpCopyValue), FValue(AValue) {}

// Reads the caller's text at each call with outer apostrophes stripped; a null pointer reads as
// empty text.
std::string TStringVariable::AsString() const { return FValue ? StripQuotes(*FValue) : std::string(); }

TFunction::TFunction(std::u32string AName, TDoubleFunc ADoubleFunc, int ANFunctionArg,
                     bool AIsOper, int AOperPrec)
    : TExprWord(std::move(AName), ADoubleFunc),
      FIsOper(AIsOper),
      FOperPrec(AOperPrec),
      FNFunctionArg(ANFunctionArg) {
  // Argument counts must lie between 0 and kMaxArgs.
  if (ANFunctionArg > kMaxArgs) throw EParserException(msg::kTooManyArguments);
  if (ANFunctionArg < 0) throw std::invalid_argument("negative argument count");
}

TFunction::TFunction(std::u32string AName, std::string ADescr, TDoubleFunc ADoubleFunc,
                     int ANFunctionArg)
    : TFunction(std::move(AName), ADoubleFunc, ANFunctionArg, false, 0) {
  FDescription = std::move(ADescr);
}

// Registered with OpStringCall and no numeric arguments; an empty routine throws.
TSimpleStringFunction::TSimpleStringFunction(std::u32string AName, std::string ADescr,
                                             TStringFunc AStringFunc, TExprWord* ALeftArg,
                                             TExprWord* ARightArg)
    : TFunction(std::move(AName), std::move(ADescr), &OpStringCall, 0),
      FStringFunc(std::move(AStringFunc)),
      FLeftArg(ALeftArg),
      FRightArg(ARightArg) {
  if (!FStringFunc) throw std::invalid_argument("string function without a routine");
}

TSimpleStringFunction* TSimpleStringFunction::CreateQuery(std::u32string AName,
                                                          std::string ADescr,
                                                          TQueryFunc AQueryFunc,
                                                          TExprWord* ALeftArg,
                                                          TExprWord* ARightArg) {
  if (!AQueryFunc) throw std::invalid_argument("look-up word without a routine");
  // The wrapper passes only the first text to the query.
  TStringFunc call = [q = std::move(AQueryFunc)](const std::string& s1, const std::string&) {
    return q(s1);
  };
  return new TSimpleStringFunction(std::move(AName), std::move(ADescr), std::move(call),
                                   ALeftArg, ARightArg);
}

// An unbound function, or one whose bound words are all fixed, never varies.
bool TSimpleStringFunction::CanVary() const {
  return (FLeftArg && FLeftArg->CanVary()) || (FRightArg && FRightArg->CanVary());
}

double TSimpleStringFunction::Evaluate() const {
  // Compiling never lets an unbound copy reach evaluation.
  if (!FLeftArg) throw EParserException(msg::Prefixed(msg::kTooFewArguments));
  const std::string s1 = FLeftArg->AsString();
  // A missing right argument is passed as an empty text.
  const std::string s2 = FRightArg ? FRightArg->AsString() : std::string();
  return FStringFunc(s1, s2);
}

// Each slot that holds AOld moves to ANew, so a word bound on both sides is rebound in both.
void TSimpleStringFunction::RebindArgument(const TExprWord* AOld, TExprWord* ANew) {
  if (FLeftArg == AOld) FLeftArg = ANew;
  if (FRightArg == AOld) FRightArg = ANew;
}

TLogicalStringOper::TLogicalStringOper(std::u32string AOper, TExprWord* ALeftArg,
                                       TExprWord* ARightArg)
    : TSimpleStringFunction(AOper, std::string(), ComparisonFor(AOper), ALeftArg, ARightArg) {}

// UTF-8 byte order is code-point order, so these compare by character code.
double StrEqual(const std::string& s1, const std::string& s2) { return s1 == s2 ? 1.0 : 0.0; }
double StrGreater(const std::string& s1, const std::string& s2) { return s1 > s2 ? 1.0 : 0.0; }
double StrLess(const std::string& s1, const std::string& s2) { return s1 < s2 ? 1.0 : 0.0; }
double StrGreaterEqual(const std::string& s1, const std::string& s2) { return s1 >= s2 ? 1.0 : 0.0; }
double StrLessEqual(const std::string& s1, const std::string& s2) { return s1 <= s2 ? 1.0 : 0.0; }
double StrNotEqual(const std::string& s1, const std::string& s2) { return s1 != s2 ? 1.0 : 0.0; }

// s2 is split at commas and each piece is compared whole, with no trimming. Example: "b" in
// "a,b,c" fails at "a" and matches at "b", giving 1.0. " b" does not match "b". An empty s1
// matches an empty s2 or the empty piece after a trailing comma.
double StrInList(const std::string& s1, const std::string& s2) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = s2.find(',', start);
    if (s2.compare(start, comma == std::string::npos ? std::string::npos : comma - start, s1) == 0)
      return 1.0;
    if (comma == std::string::npos) return 0.0;
    start = comma + 1;
  }
}

}  // namespace vorl::expr
