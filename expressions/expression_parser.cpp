/*
 * Compiles expression texts into record chains, keeps each chain beside its text, and evaluates a
 * stored chain by its index. The constructor registers the standard words once; AddExpression
 * compiles a text only when no stored text matches it ignoring letter case, so a repeated text is
 * only evaluated again. Every public entry holds a TBusyScope for its whole run. Evaluation always
 * points CurrentRec at the chosen chain's head first, and the Get* methods then read the result
 * type from that same CurrentRec.
 */
#include "expression_parser.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "collections.h"
#include "number_text.h"
#include "operations.h"
#include "unicode_text.h"

namespace vorl::expr {

// DefineStandardWords is called from this body rather than from the base constructor, because only
// here does the virtual call reach this class's override.
TExpressionParser::TExpressionParser(char32_t ADecimSeparator)
    : TCustomExpressionParser(ADecimSeparator) {
  DefineStandardWords();
}

TExpressionParser::~TExpressionParser() { Expressions.clear(); }

void TExpressionParser::DefineStandardWords() {
  auto add = [this](std::unique_ptr<TExprWord> w) { WordsList->Add(w.release()); };
  // The quiet NaN with the sign bit set and an empty payload.
  const double nan = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ULL});

  add(std::make_unique<TLeftBracket>());
  add(std::make_unique<TRightBracket>());
  // The comma word is built with FArgSeparator, which is already set once the base constructor has
  // finished.
  add(std::make_unique<TComma>(FArgSeparator));
  add(std::make_unique<TConstant>(U"nan", "Not a number, mathematical error in result", nan));
  // The last number ranks the operators: percent and the unary signs 10, the powers 20, products
  // 30, sums 40.
  add(std::make_unique<TFunction>(U"%", OpPercent, 1, true, 10));
  add(std::make_unique<TFunction>(U"-@", OpNegate, 1, true, 10));
  add(std::make_unique<TFunction>(U"+@", OpUnaryPlus, 1, true, 10));
  add(std::make_unique<TFunction>(U"^", OpPower, 2, true, 20));
  add(std::make_unique<TFunction>(U"^@", OpIntPower, 2, true, 20));
  add(std::make_unique<TFunction>(U"*", OpMultiply, 2, true, 30));
  add(std::make_unique<TFunction>(U"/", OpDivide, 2, true, 30));
  add(std::make_unique<TFunction>(U"+", OpAdd, 2, true, 40));
  add(std::make_unique<TFunction>(U"-", OpSubtract, 2, true, 40));
  add(std::make_unique<TFunction>(U"exp", "el valor de e elevado a la potencia x", OpExp, 1));
  add(std::make_unique<TFunction>(U"cuadrado", "el cuadrado de un número (x*x)", OpSquare, 1));
  add(std::make_unique<TFunction>(U"raiz", "la raíz cuadrada de un número", OpSqrt, 1));
  add(std::make_unique<TFunction>(U"abs", "valor absoluto", OpAbs, 1));
  add(std::make_unique<TFunction>(U"redondear", "redondea al entero más cercano", OpRound, 1));
  add(std::make_unique<TFunction>(U"truncar", "trunca un número real a entero", OpTrunc, 1));
  add(std::make_unique<TFunction>(U"ln", "logaritmo natural de x", OpLn, 1));
  add(std::make_unique<TFunction>(U"log10", "logaritmo base 10 de x", OpLog10, 1));
  add(std::make_unique<TFunction>(U"logN", "logaritmo base x de y", OpLogN, 2));
  add(std::make_unique<TFunction>(U"potencia", "potencia: x^y", OpPower, 2));
  add(std::make_unique<TFunction>(U"pot", "potencia: x^y", OpPower, 2));
  add(std::make_unique<TFunction>(U"pot_entero", "potencia de número entero: x^y", OpIntPower, 2));
  // The default look-up answers 1 for every name until a caller supplies its own query function.
  AddReplaceUnguarded(std::unique_ptr<TExprWord>(TSimpleStringFunction::CreateQuery(
      U"E", "Valor del elemento E", QueryDefaultOne, nullptr, nullptr)));
}

// On an empty text, or after a compile that throws, nothing is stored. The index is kept in
// FCurrentIndex as well as returned.
int TExpressionParser::AddExpression(const std::string& AnExpression) {
  TBusyScope busy(*this);
  if (AnExpression.empty()) {
    FCurrentIndex = -1;
    return -1;
  }
  std::u32string text = ToUtf32(AnExpression);
  for (std::size_t i = 0; i < Expressions.size(); ++i) {
    // A match reuses the stored chain without compiling it again, so "ABS(x)" returns the index of
    // a stored "abs(x)".
    if (SameText(Expressions[i].Text, text)) {
      CurrentRec = Expressions[i].Chain->Head;
      FCurrentIndex = static_cast<int>(i);
      return FCurrentIndex;
    }
  }
  // CurrentExpressionText returns this field while the text is being compiled.
  FCompilingText = text;
  auto chain = CompileExpressionText(text);
  // The line is appended only after compiling succeeds, so a throw leaves the list and the indexes
  // unchanged.
  Expressions.push_back({std::move(text), std::move(chain)});
  FCurrentIndex = static_cast<int>(Expressions.size()) - 1;
  return FCurrentIndex;
}

void TExpressionParser::ClearExpressions() {
  TBusyScope busy(*this);
  // Both record pointers are cleared before the chains are freed, so neither is left pointing into
  // freed records.
  CurrentRec = nullptr;
  LastRec = nullptr;
  Expressions.clear();
  FCurrentIndex = -1;
}

const TExpressionParser::TExpressionLine& TExpressionParser::Line(int AIndex) const {
  // Any index outside 0..count-1 throws EListError.
  if (AIndex < 0 || AIndex >= ExpressionCount()) throw EListError(AIndex);
  return Expressions[static_cast<std::size_t>(AIndex)];
}

// A negative index gives NaN and leaves CurrentRec untouched. This helper holds no busy scope, so
// its callers must hold one.
double TExpressionParser::ResultsOf(int AIndex) {
  if (AIndex < 0) return std::numeric_limits<double>::quiet_NaN();
  CurrentRec = Line(AIndex).Chain->Head;
  return RunRecordList(CurrentRec);
}

double TExpressionParser::GetResults(int AIndex) {
  TBusyScope busy(*this);
  return ResultsOf(AIndex);
}

std::string TExpressionParser::GetAsString(int AIndex) {
  TBusyScope busy(*this);
  const double x = ResultsOf(AIndex);
  // The index check is needed because a negative index never updates CurrentRec. A boolean result
  // near neither 0 nor 1 (for example 2) falls through and is formatted as a number.
  if (AIndex >= 0 && ResultIsBoolean(CurrentRec)) {
    if (std::isnan(x)) return "NAN";
    if (x > -0.1 && x < 0.1) return "False";
    if (x > 0.9 && x < 1.1) return "True";
  }
  return FormatGeneral10(x, FDecimSeparator);
}

int TExpressionParser::GetExprSize(int AIndex) const {
  if (AIndex < 0) return 0;
  int n = 0;
  // Only records that carry a word which is not a variable are counted.
  for (const TExpressionRec* r = Line(AIndex).Chain->Head; r; r = r->Next)
    if (r->ExprWord && !r->ExprWord->isVariable()) ++n;
  return n;
}

std::string TExpressionParser::GetExpression(int AIndex) const { return ToUtf8(Line(AIndex).Text); }

bool TExpressionParser::GetAsBoolean(int AIndex) {
  TBusyScope busy(*this);
  const double x = ResultsOf(AIndex);
  if (AIndex < 0 || !ResultIsBoolean(CurrentRec))
    throw EParserException(msg::Prefixed(msg::kNotBoolean));
  // Any value outside (-0.1, 0.1), NaN included, reads as true, because every comparison with NaN
  // is false.
  return !(x > -0.1 && x < 0.1);
}

std::string TExpressionParser::GetAsHexadecimal(int AIndex) {
  TBusyScope busy(*this);
  // The result is rounded half to even, so 255.5 gives "100" prefixed by FHexChar. A negative
  // value prints as its 64-bit two's complement, so -1 gives sixteen F digits.
  const auto r = RoundHalfEvenToInt64(ResultsOf(AIndex));
  if (!r) throw EMathError("Error matemático: el valor no cabe en un entero de 64 bits");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX",
                static_cast<unsigned long long>(static_cast<std::uint64_t>(*r)));
  return ToUtf8(std::u32string(1, FHexChar)) + buf;
}

void TExpressionParser::ReplaceWordInRecords(TExprWord* AOldWord, TExprWord* ANewWord) {
  if (ANewWord && AOldWord->NFunctionArg() != ANewWord->NFunctionArg())
    throw std::runtime_error(msg::Prefixed(msg::kCannotReplace));
  // Every stored chain is checked before any is changed, so a refusal leaves all chains untouched.
  for (const auto& line : Expressions)
    if (!CanReplaceInChain(line.Chain->Head, AOldWord, ANewWord))
      throw std::runtime_error(msg::Prefixed(msg::kCannotReplaceInUse));
  for (const auto& line : Expressions) {
    // Each chain is handed to the base routine through CurrentRec.
    CurrentRec = line.Chain->Head;
    TCustomExpressionParser::ReplaceWordInRecords(AOldWord, ANewWord);
  }
}

}  // namespace vorl::expr
