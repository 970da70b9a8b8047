#pragma once
// Everything an expression is made of is a word: brackets, the argument
// separator, literals, named constants, variables, operators, functions and
// string functions. A word knows its name, the routine that computes it in
// an evaluation record, its argument count, its type and its description.
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace vorl::expr {

enum TVarType { vtDouble, vtBoolean, vtString, vtLeftBracket, vtRightBracket, vtComma };

struct TExpressionRec;
class TExprWord;

// Operation routine: reads the values its record's Args point at and writes
// the record's Res.
using TDoubleFunc = void (*)(TExpressionRec* Rec);
// Function of two texts (UTF-8) returning a number.
using TStringFunc = std::function<double(const std::string&, const std::string&)>;
// Look-up bound to a word such as "E": the name (UTF-8, without quotes).
using TQueryFunc = std::function<double(const std::string&)>;

// No word takes more arguments than a record has room for.
inline constexpr int kMaxArgs = 6;

// One evaluation step. While the tree is built ArgList[k] is the record of
// argument k; once linked, Args[k] points at the value of argument k.
struct TExpressionRec {
  TDoubleFunc Oper = nullptr;
  TExpressionRec* Next = nullptr;
  double Res = 0.0;
  TExprWord* ExprWord = nullptr;
  std::array<double*, kMaxArgs> Args{};
  std::array<TExpressionRec*, kMaxArgs> ArgList{};
  // Some word at or below this record can change between evaluations.
  bool Varies = false;
  bool InChain = false;
};

class TExprWord {
public:
  TExprWord(std::u32string AName, TDoubleFunc ADoubleFunc);
  TExprWord(const TExprWord&) = delete;
  TExprWord& operator=(const TExprWord&) = delete;
  virtual ~TExprWord() = default;

  virtual bool IsOper() const { return false; }
  // Text value of string words (UTF-8).
  virtual std::string AsString() const { return {}; }
  virtual bool CanVary() const { return false; }
  virtual TVarType VarType() const { return vtDouble; }
  virtual int NFunctionArg() const { return 0; }
  virtual std::string Description() const { return {}; }
  // Where the word's number lives; nullptr for words without one.
  virtual double* AsPointer() { return nullptr; }

  const std::u32string& Name() const { return FName; }
  std::string NameUtf8() const;
  TDoubleFunc DoubleFunc() const { return FDoubleFunc; }
  // Constants, variables and string literals: their routine copies a value.
  bool isVariable() const;

protected:
  std::u32string FName;
  TDoubleFunc FDoubleFunc;
};

class TDoubleConstant : public TExprWord {
public:
  TDoubleConstant(std::u32string AName, double AValue);
  // Value from text with the given decimal separator; NaN for an empty
  // text; EConvertError for a malformed one.
  static TDoubleConstant* FromText(std::u32string AName, std::u32string_view AValue,
                                   char32_t ADecimSeparator);
  double* AsPointer() override { return &FValue; }
  double Value() const { return FValue; }
  void SetValue(double AValue) { FValue = AValue; }

protected:
  double FValue;
};

// Named constant with a description (such as "nan").
class TConstant : public TDoubleConstant {
public:
  TConstant(std::u32string AName, std::string ADescr, double AValue);
  std::string Description() const override { return FDescription; }

private:
  std::string FDescription;
};

// Folded constant of a boolean result.
class TBooleanConstant : public TDoubleConstant {
public:
  using TDoubleConstant::TDoubleConstant;
  TVarType VarType() const override { return vtBoolean; }
};

// Identifier that no word had when first met; a caller may set its value.
class TGeneratedVariable : public TDoubleConstant {
public:
  explicit TGeneratedVariable(std::u32string AName);
  std::string AsString() const override { return FAsString; }
  void SetAsString(std::string AValue) { FAsString = std::move(AValue); }
  bool CanVary() const override { return true; }
  TVarType VarType() const override { return FVarType; }
  void SetVarType(TVarType AValue) { FVarType = AValue; }

private:
  std::string FAsString;
  TVarType FVarType = vtDouble;
};

// Reads a double the caller owns at every evaluation.
class TDoubleVariable : public TExprWord {
public:
  TDoubleVariable(std::u32string AName, double* AValue);
  double* AsPointer() override { return FValue; }
  bool CanVary() const override { return true; }

private:
  double* FValue;
};

// String literal: named as written, apostrophes included. The value is
// the text between the apostrophes, a doubled apostrophe read as one.
class TStringConstant : public TExprWord {
public:
  explicit TStringConstant(std::u32string AValue);
  std::string AsString() const override { return FValue; }
  TVarType VarType() const override { return vtString; }

private:
  std::string FValue;
};

// Reads a text the caller owns at every evaluation.
class TStringVariable : public TExprWord {
public:
  TStringVariable(std::u32string AName, std::string* AValue);
  std::string AsString() const override;
  TVarType VarType() const override { return vtString; }
  bool CanVary() const override { return true; }

private:
  std::string* FValue;
};

class TLeftBracket : public TExprWord {
public:
  TLeftBracket() : TExprWord(U"(", nullptr) {}
  TVarType VarType() const override { return vtLeftBracket; }
};

class TRightBracket : public TExprWord {
public:
  TRightBracket() : TExprWord(U")", nullptr) {}
  TVarType VarType() const override { return vtRightBracket; }
};

class TComma : public TExprWord {
public:
  explicit TComma(char32_t ASeparator) : TExprWord(std::u32string(1, ASeparator), nullptr) {}
  TVarType VarType() const override { return vtComma; }
};

class TFunction : public TExprWord {
public:
  // Operator or function; more than six arguments raise "Demasiados
  // argumentos".
  TFunction(std::u32string AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper,
            int AOperPrec);
  // Described function: not an operator, precedence 0.
  TFunction(std::u32string AName, std::string ADescr, TDoubleFunc ADoubleFunc,
            int ANFunctionArg);

  bool IsOper() const override { return FIsOper; }
  int NFunctionArg() const override { return FNFunctionArg; }
  std::string Description() const override { return FDescription; }
  int OperPrec() const { return FOperPrec; }

private:
  bool FIsOper;
  int FOperPrec;
  int FNFunctionArg;
  std::string FDescription;
};

// Function of one or two string words (not owned). The word in the word
// list is unbound; compiling makes a bound copy for each use.
class TSimpleStringFunction : public TFunction {
public:
  TSimpleStringFunction(std::u32string AName, std::string ADescr, TStringFunc AStringFunc,
                        TExprWord* ALeftArg, TExprWord* ARightArg);
  // Look-up word: the query ignores the second text.
  static TSimpleStringFunction* CreateQuery(std::u32string AName, std::string ADescr,
                                            TQueryFunc AQueryFunc, TExprWord* ALeftArg,
                                            TExprWord* ARightArg);

  bool CanVary() const override;
  double Evaluate() const;

  const TStringFunc& StringFunc() const { return FStringFunc; }
  TExprWord* LeftArg() const { return FLeftArg; }
  TExprWord* RightArg() const { return FRightArg; }
  // Points the bound arguments that are AOld at ANew.
  void RebindArgument(const TExprWord* AOld, TExprWord* ANew);

private:
  TStringFunc FStringFunc;
  TExprWord* FLeftArg;
  TExprWord* FRightArg;
};

class TVaryingStringFunction : public TSimpleStringFunction {
public:
  using TSimpleStringFunction::TSimpleStringFunction;
  bool CanVary() const override { return true; }
};

// Comparison of two string words: "=", ">", "<", ">=", "<=", "<>", "in".
class TLogicalStringOper : public TSimpleStringFunction {
public:
  TLogicalStringOper(std::u32string AOper, TExprWord* ALeftArg, TExprWord* ARightArg);
  TVarType VarType() const override { return vtBoolean; }
};

// The comparisons behind TLogicalStringOper: 1.0 when true, else 0.0.
double StrEqual(const std::string& s1, const std::string& s2);
double StrGreater(const std::string& s1, const std::string& s2);
double StrLess(const std::string& s1, const std::string& s2);
double StrGreaterEqual(const std::string& s1, const std::string& s2);
double StrLessEqual(const std::string& s1, const std::string& s2);
double StrNotEqual(const std::string& s1, const std::string& s2);
double StrInList(const std::string& s1, const std::string& s2);

// The string literal that reads back as Text: between apostrophes, each
// apostrophe inside doubled. "Vit. D'3" gives 'Vit. D''3'.
std::string QuotedLiteral(std::string_view Text);

}  // namespace vorl::expr
