#pragma once
// The compiler and evaluator behind TExpressionParser: tokenizing and
// validation, tree building by precedence, constant folding, linking into a
// flat chain of records, and the word definitions callers make.
#include <memory>
#include <string>
#include <vector>

#include "collections.h"
#include "expr_lists.h"
#include "expr_words.h"

namespace vorl::expr {

// The records of one compiled text; Head starts the chain along Next.
struct TRecordChain {
  TExpressionRec* Head = nullptr;
  std::vector<std::unique_ptr<TExpressionRec>> Records;
};

class TCustomExpressionParser {
public:
  TCustomExpressionParser(const TCustomExpressionParser&) = delete;
  TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;
  virtual ~TCustomExpressionParser();

  char32_t HexChar() const { return FHexChar; }
  void SetHexChar(char32_t AValue) { FHexChar = AValue; }
  char32_t DecimSeparator() const { return FDecimSeparator; }
  // Also moves the argument separator away when they would be equal.
  void SetDecimSeparator(char32_t AValue);
  char32_t ArgSeparator() const { return FArgSeparator; }
  // Renames the separator word; moves the decimal separator away when they
  // would be equal.
  void SetArgSeparator(char32_t AValue);
  bool Optimize() const { return FOptimize; }
  void SetOptimize(bool AValue) { FOptimize = AValue; }

  // Compiles the text (UTF-8); -1 for an empty text.
  virtual int AddExpression(const std::string& AnExpression);
  virtual void ClearExpressions();
  // NaN for an empty text; otherwise AddExpression and evaluation.
  double Evaluate(const std::string& AnExpression);
  // Runs the current chain; NaN when there is none.
  double EvaluateCurrent();

  void DefineVariable(const std::string& AVarName, double* AValue);
  void DefineStringVariable(const std::string& AVarName, std::string* AValue);
  void DefineFunction(const std::string& AFunctName, const std::string& ADescription,
                      TDoubleFunc AFuncAddress, int NArguments);
  void DefineStringFunction(const std::string& AFunctName, const std::string& ADescription,
                            TStringFunc AFuncAddress);
  void DefineQueryFunction(const std::string& AFunctName, const std::string& ADescription,
                           TQueryFunc AFuncAddress);
  // Adds a word, replacing the word of the same name.
  void AddReplaceExprWord(std::unique_ptr<TExprWord> AExprWord);
  // Moves stored chains from the word OldName to AFunction and frees the old
  // word; then adds AFunction when given.
  void ReplaceFunction(const std::string& OldName, std::unique_ptr<TExprWord> AFunction);

  // Every word of exactly the generated-variable class, in list order.
  void GetGeneratedVars(std::vector<TGeneratedVariable*>& AList) const;
  // Appends "name(;)" lines for the described words.
  void GetFunctionNames(std::vector<std::string>& AList) const;
  // Description of the word named by the text before its first "(".
  std::string GetFunctionDescription(const std::string& AFunction) const;

  // The parser's words, for callers that inspect them.
  const TExpressList& Words() const { return *WordsList; }

protected:
  explicit TCustomExpressionParser(char32_t ADecimSeparator);

  virtual void ReplaceWordInRecords(TExprWord* AOldWord, TExprWord* ANewWord);
  virtual void DefineStandardWords() = 0;
  virtual std::u32string CurrentExpressionText() const = 0;

  // Tokenizer and validation.
  TExprCollection SplitTokens(const std::u32string& AText);
  void ValidateTokens(TExprCollection& Tokens);

  // Compiles into CurrentRec and returns the records of the new chain.
  std::unique_ptr<TRecordChain> CompileExpressionText(const std::u32string& AText);
  static double RunRecordList(TExpressionRec* Head);
  static bool ResultIsBoolean(TExpressionRec* Head);

  // Whether the word can stand in for AOld in the stored chain at Head.
  static bool CanReplaceInChain(TExpressionRec* Head, TExprWord* AOld, TExprWord* ANew);
  static bool UsesWord(TExpressionRec* Head, TExprWord* AWord);

  // Reentrant calls from a look-up function into a busy parser are refused.
  class TBusyScope {
  public:
    explicit TBusyScope(TCustomExpressionParser& AParser);
    ~TBusyScope();
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

  private:
    TCustomExpressionParser& FParser;
  };

  void AddReplaceUnguarded(std::unique_ptr<TExprWord> AExprWord);
  void ReplaceFunctionUnguarded(std::u32string_view OldName, std::unique_ptr<TExprWord> AFunction);

  char32_t FHexChar = U'$';
  char32_t FDecimSeparator;
  char32_t FArgSeparator;
  bool FOptimize = true;
  std::unique_ptr<TOCollection<TExprWord>> ConstantsList;
  TExpressionRec* LastRec = nullptr;
  TExpressionRec* CurrentRec = nullptr;
  std::unique_ptr<TExpressList> WordsList;
  // The text being compiled, for the syntax-error message.
  std::u32string FCompilingText;

private:
  void SetArgSeparatorUnguarded(char32_t AValue);
  // Tokenizer steps.
  bool ScanToken(const std::u32string& AText, std::size_t& Pos, std::size_t& Start,
                 std::size_t& End, bool& IsLiteral) const;
  void ScanNumber(const std::u32string& AText, std::size_t& Pos, bool Hex) const;
  struct TNewNames;
  TExprWord* ClassifyToken(std::u32string Token, bool IsLiteral, TNewNames& NewNames);
  TExprWord* BindStringArguments(TSimpleStringFunction* AFunction, TExprWord* ALeft,
                                 TExprWord* ARight);
  TExprWord* StandardWord(std::u32string_view AName) const;

  // Tree building, folding and linking. The tree is built over index
  // ranges [From, To) of one token list, which is never copied.
  struct TTokenRanges;
  TExpressionRec* NewRecord();
  TExpressionRec* BuildTree(const TTokenRanges& Tokens, int From, int To, int Depth);
  void CheckOperandWord(TExprWord* AWord) const;
  void StoreArgument(TExpressionRec* Rec, int& K, const TTokenRanges& Tokens, int From, int To,
                     int Depth, bool IsFunctionArgument);
  [[noreturn]] void RaiseSyntaxError() const;
  static bool AllArgumentsPresent(const TExpressionRec* Rec);
  TExpressionRec* FoldConstants(TExpressionRec* Rec);
  double EvaluateSubtree(TExpressionRec* Rec, bool& IsBoolean);
  double* LinkRecords(TExpressionRec* Rec);
  void RebindStringArguments(TExprWord* AOld, TExprWord* ANew);

  // Records of the text being compiled; those that end in its chain are
  // handed to the chain, the rest freed with the compile.
  std::vector<std::unique_ptr<TExpressionRec>> FCompileRecords;
  // The compiled chain of the base AddExpression.
  std::unique_ptr<TRecordChain> FOwnChain;
  bool FBusy = false;
};

}  // namespace vorl::expr
