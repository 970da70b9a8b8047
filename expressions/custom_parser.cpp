/*
 * Keeps an expression parser's word lists, separators and compiled chain consistent while callers
 * define, replace or remove words, compile texts and evaluate them. Calls that change state,
 * compile or evaluate hold a TBusyScope, directly or through the call they forward to. The
 * Unguarded helpers do the same work inside a scope that is already held. Replacing a word first
 * repoints the chain at CurrentRec and every bound string function from the old word to the new
 * one, and only then frees the old word.
 */
#include "custom_parser.h"

#include <stdexcept>
#include <typeinfo>

#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

// Throws logic_error when the parser is already busy, so a look-up routine that calls back in
// during compilation or evaluation is refused. The destructor clears the flag even when the
// guarded call throws.
TCustomExpressionParser::TBusyScope::TBusyScope(TCustomExpressionParser& AParser)
    : FParser(AParser) {
  if (FParser.FBusy)
    throw std::logic_error("El evaluador de expresiones está ocupado: llamada desde una consulta");
  FParser.FBusy = true;
}

TCustomExpressionParser::TBusyScope::~TBusyScope() { FParser.FBusy = false; }

// A decimal ',' gives ';' as the argument separator; any other decimal separator gives ','.
TCustomExpressionParser::TCustomExpressionParser(char32_t ADecimSeparator)
    : FDecimSeparator(ADecimSeparator),
      // Linux has no locale list separator: ";" beside a decimal comma.
      FArgSeparator(ADecimSeparator == U',' ? U';' : U','),
      ConstantsList(std::make_unique<TOCollection<TExprWord>>(10)),
      WordsList(std::make_unique<TExpressList>(30)) {}

TCustomExpressionParser::~TCustomExpressionParser() {
  // Chains point at words: drop them before the word lists go.
  FOwnChain.reset();
  FCompileRecords.clear();
}

void TCustomExpressionParser::SetDecimSeparator(char32_t AValue) {
  TBusyScope busy(*this);
  FDecimSeparator = AValue;
  // Example: with separators '.' and ',', a new decimal ',' moves the argument separator to ';'.
  // The unguarded setter is used because this call already holds the scope.
  if (AValue == FArgSeparator) SetArgSeparatorUnguarded(AValue == U',' ? U';' : U',');
}

void TCustomExpressionParser::SetArgSeparator(char32_t AValue) {
  TBusyScope busy(*this);
  SetArgSeparatorUnguarded(AValue);
}

// Accepts only a character that names no word or names another separator. The old separator word,
// found by its one-character name, is swapped for a new TComma so that compiled records move to
// it.
void TCustomExpressionParser::SetArgSeparatorUnguarded(char32_t AValue) {
  if (AValue == FArgSeparator) return;
  const std::u32string name(1, AValue);
  if (const TExprWord* existing = WordsList->Find(name); existing && existing->VarType() != vtComma)
    throw std::invalid_argument("El separador de argumentos no puede ser la palabra " +
                                existing->NameUtf8());
  ReplaceFunctionUnguarded(std::u32string(1, FArgSeparator), std::make_unique<TComma>(AValue));
  FArgSeparator = AValue;
  // Example: a new argument separator '.' that equals the decimal '.' turns the decimal separator
  // into ','.
  if (AValue == FDecimSeparator) FDecimSeparator = FDecimSeparator == U',' ? U'.' : U',';
}

// An empty text returns -1 and keeps the current chain. Otherwise the previous chain's records are
// freed only after the new chain has been compiled.
int TCustomExpressionParser::AddExpression(const std::string& AnExpression) {
  TBusyScope busy(*this);
  if (AnExpression.empty()) return -1;
  FCompilingText = ToUtf32(AnExpression);
  FOwnChain = CompileExpressionText(FCompilingText);
  return 0;
}

void TCustomExpressionParser::ClearExpressions() {
  TBusyScope busy(*this);
  FOwnChain.reset();
  CurrentRec = nullptr;
  LastRec = nullptr;
}

// Takes no busy scope itself: AddExpression and EvaluateCurrent each take one in turn, and a scope
// held here would make them throw.
double TCustomExpressionParser::Evaluate(const std::string& AnExpression) {
  if (AnExpression.empty()) return RunRecordList(nullptr);
  AddExpression(AnExpression);
  return EvaluateCurrent();
}

double TCustomExpressionParser::EvaluateCurrent() {
  TBusyScope busy(*this);
  return RunRecordList(CurrentRec);
}

// The parser keeps the pointer and reads the caller's double at each evaluation. A null pointer is
// refused before any word is made.
void TCustomExpressionParser::DefineVariable(const std::string& AVarName, double* AValue) {
  if (!AValue) throw std::invalid_argument("variable sin valor: " + AVarName);
  AddReplaceExprWord(std::make_unique<TDoubleVariable>(ToUtf32(AVarName), AValue));
}

void TCustomExpressionParser::DefineStringVariable(const std::string& AVarName,
                                                   std::string* AValue) {
  if (!AValue) throw std::invalid_argument("variable sin valor: " + AVarName);
  AddReplaceExprWord(std::make_unique<TStringVariable>(ToUtf32(AVarName), AValue));
}

void TCustomExpressionParser::DefineFunction(const std::string& AFunctName,
                                             const std::string& ADescription,
                                             TDoubleFunc AFuncAddress, int NArguments) {
  if (!AFuncAddress) throw std::invalid_argument("función sin rutina: " + AFunctName);
  AddReplaceExprWord(
      std::make_unique<TFunction>(ToUtf32(AFunctName), ADescription, AFuncAddress, NArguments));
}

// The TSimpleStringFunction constructor refuses an empty routine, and the word is stored with no
// bound arguments.
void TCustomExpressionParser::DefineStringFunction(const std::string& AFunctName,
                                                   const std::string& ADescription,
                                                   TStringFunc AFuncAddress) {
  AddReplaceExprWord(std::make_unique<TSimpleStringFunction>(
      ToUtf32(AFunctName), ADescription, std::move(AFuncAddress), nullptr, nullptr));
}

void TCustomExpressionParser::DefineQueryFunction(const std::string& AFunctName,
                                                  const std::string& ADescription,
                                                  TQueryFunc AFuncAddress) {
  AddReplaceExprWord(std::unique_ptr<TExprWord>(TSimpleStringFunction::CreateQuery(
      ToUtf32(AFunctName), ADescription, std::move(AFuncAddress), nullptr, nullptr)));
}

void TCustomExpressionParser::AddReplaceExprWord(std::unique_ptr<TExprWord> AExprWord) {
  TBusyScope busy(*this);
  AddReplaceUnguarded(std::move(AExprWord));
}

// Accepts 0 to kMaxArgs arguments. A word of the same name, compared without regard to ASCII case,
// is replaced: the chain and the bound string functions move to the new word before the old one is
// freed.
void TCustomExpressionParser::AddReplaceUnguarded(std::unique_ptr<TExprWord> AExprWord) {
  if (!AExprWord) throw std::invalid_argument("palabra vacía");
  if (AExprWord->NFunctionArg() > kMaxArgs) throw EParserException(msg::kTooManyArguments);
  if (AExprWord->NFunctionArg() < 0) throw std::invalid_argument("negative argument count");
  int i = 0;
  if (WordsList->Search(AExprWord->Name(), i)) {
    TExprWord* old = WordsList->Items(i);
    ReplaceWordInRecords(old, AExprWord.get());
    RebindStringArguments(old, AExprWord.get());
    WordsList->AtFree(i);
  }
  WordsList->Add(AExprWord.release());
}

void TCustomExpressionParser::ReplaceFunction(const std::string& OldName,
                                              std::unique_ptr<TExprWord> AFunction) {
  TBusyScope busy(*this);
  ReplaceFunctionUnguarded(ToUtf32(OldName), std::move(AFunction));
}

// A null AFunction only removes the old word. A given one goes through AddReplaceUnguarded, which
// also replaces any other word that already has AFunction's name.
void TCustomExpressionParser::ReplaceFunctionUnguarded(std::u32string_view OldName,
                                                       std::unique_ptr<TExprWord> AFunction) {
  int i = 0;
  if (WordsList->Search(OldName, i)) {
    TExprWord* old = WordsList->Items(i);
    ReplaceWordInRecords(old, AFunction.get());
    RebindStringArguments(old, AFunction.get());
    WordsList->AtFree(i);
  }
  if (AFunction) AddReplaceUnguarded(std::move(AFunction));
}

void TCustomExpressionParser::RebindStringArguments(TExprWord* AOld, TExprWord* ANew) {
  for (const TOCollection<TExprWord>* list :
       {static_cast<const TOCollection<TExprWord>*>(ConstantsList.get()),
        static_cast<const TOCollection<TExprWord>*>(WordsList.get())}) {
    for (int k = 0; k < list->Count(); ++k)
      if (auto* f = dynamic_cast<TSimpleStringFunction*>(list->Items(k)))
        f->RebindArgument(AOld, ANew);
  }
}

// Walks the chain from CurrentRec. A record that runs the old word takes the new word and its
// routine. An argument pointer at the old word's value moves to the new word's value, or to
// nullptr when the new word has none. Bound string functions are rebound as well.
void TCustomExpressionParser::ReplaceWordInRecords(TExprWord* AOldWord, TExprWord* ANewWord) {
  double* oldValue = AOldWord->AsPointer();
  double* newValue = ANewWord ? ANewWord->AsPointer() : nullptr;
  for (TExpressionRec* r = CurrentRec; r; r = r->Next) {
    if (r->ExprWord == AOldWord && ANewWord) {
      r->ExprWord = ANewWord;
      r->Oper = ANewWord->DoubleFunc();
    }
    if (oldValue)
      for (double*& a : r->Args)
        if (a == oldValue) a = newValue;
    if (auto* f = dynamic_cast<TSimpleStringFunction*>(r->ExprWord))
      f->RebindArgument(AOldWord, ANewWord);
  }
}

// A word counts as used when a record runs it, reads its value through Args, or is a string
// function bound to it.
bool TCustomExpressionParser::UsesWord(TExpressionRec* Head, TExprWord* AWord) {
  double* value = AWord->AsPointer();
  for (TExpressionRec* r = Head; r; r = r->Next) {
    if (r->ExprWord == AWord) return true;
    if (value)
      for (double* a : r->Args)
        if (a == value) return true;
    if (const auto* f = dynamic_cast<const TSimpleStringFunction*>(r->ExprWord))
      if (f->LeftArg() == AWord || f->RightArg() == AWord) return true;
  }
  return false;
}

// A word that no record uses can be replaced by anything, even nullptr. Example: a used variable
// cannot become a function, because the variable has a value pointer and the function has none.
bool TCustomExpressionParser::CanReplaceInChain(TExpressionRec* Head, TExprWord* AOld,
                                                TExprWord* ANew) {
  if (!UsesWord(Head, AOld)) return true;
  if (!ANew) return false;
  // A value must stay a value with a place to read from; an operation must
  // stay something that runs.
  if (AOld->AsPointer() && !ANew->AsPointer()) return false;
  // Each record that runs AOld needs a replacement of the same isVariable kind that can run:
  // either a string function with a bound left argument or a word with a routine.
  for (TExpressionRec* r = Head; r; r = r->Next) {
    if (r->ExprWord != AOld) continue;
    if (ANew->isVariable() != AOld->isVariable()) return false;
    if (const auto* f = dynamic_cast<const TSimpleStringFunction*>(ANew)) {
      if (!f->LeftArg()) return false;
    } else if (!ANew->DoubleFunc()) {
      return false;
    }
  }
  return true;
}

// Matches exact dynamic types only, so derived classes are left out; AList is cleared first.
void TCustomExpressionParser::GetGeneratedVars(std::vector<TGeneratedVariable*>& AList) const {
  AList.clear();
  for (int i = 0; i < WordsList->Count(); ++i) {
    TExprWord& w = *WordsList->Items(i);
    if (typeid(w) == typeid(TGeneratedVariable)) AList.push_back(static_cast<TGeneratedVariable*>(&w));
  }
}

// Appends without clearing AList and skips words with no description. A word of n arguments gets
// n-1 separators: with ';', a three-argument f gives "f(;;)", a one-argument f gives "f()", and a
// zero-argument word gives its bare name.
void TCustomExpressionParser::GetFunctionNames(std::vector<std::string>& AList) const {
  for (int i = 0; i < WordsList->Count(); ++i) {
    const TExprWord* w = WordsList->Items(i);
    if (w->Description().empty()) continue;
    std::u32string line = w->Name();
    if (w->NFunctionArg() > 0) {
      line += U'(';
      line.append(static_cast<std::size_t>(w->NFunctionArg() - 1), FArgSeparator);
      line += U')';
    }
    AList.push_back(ToUtf8(line));
  }
}

std::string TCustomExpressionParser::GetFunctionDescription(const std::string& AFunction) const {
  const std::u32string text = ToUtf32(AFunction);
  // With no "(", find returns npos and substr keeps the whole text; "f(;)" looks up "f". An
  // unknown name gives an empty string.
  const TExprWord* w = WordsList->Find(std::u32string_view(text).substr(0, text.find(U'(')));
  return w ? w->Description() : std::string();
}

}  // namespace vorl::expr
