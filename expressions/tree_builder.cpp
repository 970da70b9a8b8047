// From a validated token list to a flat chain of evaluation records: the
// tree by precedence, the argument check, constant folding and linking.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "custom_parser.h"
#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

namespace {

// Deeper nesting (brackets, arguments, operands that bind tighter) is
// refused so that no text can exhaust the stack. A chain of one operator,
// however long, is no nesting: it grows down the first-argument slots,
// which the walks below follow in a loop.
constexpr int kMaxNesting = 1000;

int Precedence(const TExprWord* w) {
  const auto* f = dynamic_cast<const TFunction*>(w);
  return f ? f->OperPrec() : 0;
}

bool IsValueRecord(const TExpressionRec* Rec) {
  return Rec->ExprWord && Rec->ExprWord->isVariable();
}

int ArgCount(const TExpressionRec* Rec) {
  return Rec->ExprWord ? std::clamp(Rec->ExprWord->NFunctionArg(), 0, kMaxArgs) : 0;
}

// Whether anything below Rec can change between evaluations.
void NoteVariation(TExpressionRec* Rec) {
  Rec->Varies = Rec->ExprWord && Rec->ExprWord->CanVary();
  const int n = ArgCount(Rec);
  for (int k = 0; k < n; ++k) {
    const TExpressionRec* a = Rec->ArgList[static_cast<std::size_t>(k)];
    if (a && a->Varies) Rec->Varies = true;
  }
}

// Rec and the records down its first-argument slots while `follow` takes
// them, top first.
template <class Follow>
std::vector<TExpressionRec*> FirstArgumentChain(TExpressionRec* Rec, Follow follow) {
  std::vector<TExpressionRec*> chain{Rec};
  for (TExpressionRec* r = Rec; ArgCount(r) > 0 && r->ArgList[0] && follow(r->ArgList[0]);
       r = r->ArgList[0])
    chain.push_back(r->ArgList[0]);
  return chain;
}

}  // namespace

TExpressionRec* TCustomExpressionParser::NewRecord() {
  FCompileRecords.push_back(std::make_unique<TExpressionRec>());
  return FCompileRecords.back().get();
}

void TCustomExpressionParser::RaiseSyntaxError() const {
  throw EParserException(msg::Prefixed(msg::kSyntaxErrorIn + ToUtf8(CurrentExpressionText())));
}

// A word standing alone as an operand must give a value when run.
void TCustomExpressionParser::CheckOperandWord(TExprWord* AWord) const {
  if (AWord->NFunctionArg() > 0) return;  // the argument check reports it
  if (AWord->isVariable()) {
    if (!AWord->AsPointer()) RaiseSyntaxError();  // a text used as a number
    return;
  }
  if (const auto* f = dynamic_cast<const TSimpleStringFunction*>(AWord)) {
    if (!f->LeftArg()) RaiseSyntaxError();  // a look-up without its name
    return;
  }
  if (!AWord->DoubleFunc()) RaiseSyntaxError();  // a bracket or separator
}

void TCustomExpressionParser::StoreArgument(TExpressionRec* Rec, int& K, TExprCollection Tokens,
                                            int Depth, bool IsFunctionArgument) {
  // An argument the word never reads would be dropped without a word.
  if (K >= ArgCount(Rec)) {
    if (IsFunctionArgument) throw EParserException(msg::kTooManyArguments);
    RaiseSyntaxError();
  }
  Rec->ArgList[static_cast<std::size_t>(K)] = BuildTree(std::move(Tokens), Depth + 1);
  ++K;
}

TExpressionRec* TCustomExpressionParser::BuildTree(TExprCollection Tokens, int Depth) {
  if (Depth > kMaxNesting) throw EParserException(msg::Prefixed(msg::kTooDeep));
  // Once an operator is found outside brackets, no pair encloses the whole
  // list any more: one look at the start is enough.
  Tokens.EraseExtraBrackets();
  int s = 0;
  TExpressionRec* prev = nullptr;
  for (;;) {
    TExpressionRec* rec = NewRecord();
    int k = 0;
    if (prev) {
      rec->ArgList[0] = prev;
      k = 1;
    }
    prev = rec;

    if (Tokens.Count() == 1 && k == 0) {
      TExprWord* w = Tokens[0];
      CheckOperandWord(w);
      rec->ExprWord = w;
      rec->Oper = w->DoubleFunc();
      if (w->isVariable()) rec->Args[0] = w->AsPointer();
      NoteVariation(rec);
      return rec;
    }

    int o = Tokens.NextOper(s);
    if (o >= Tokens.Count()) RaiseSyntaxError();
    TExprWord* w = Tokens[o];
    rec->ExprWord = w;
    rec->Oper = w->DoubleFunc();

    if (w->IsOper()) {
      if (o > s) StoreArgument(rec, k, Tokens.Range(s, o - 1), Depth, false);
    } else {
      // A function starts its own part: an operand before it would be lost.
      if (k > 0 || o > s) RaiseSyntaxError();
      int i = o + 1;
      if (i >= Tokens.Count() || Tokens[i]->VarType() != vtLeftBracket) RaiseSyntaxError();
      int depth = 1;
      int argStart = i + 1;
      while (i < Tokens.Count() - 1 && depth != 0) {
        ++i;
        const TVarType t = Tokens[i]->VarType();
        if (t == vtLeftBracket) {
          ++depth;
        } else if (t == vtRightBracket) {
          --depth;
        } else if (t == vtComma && depth == 1) {
          StoreArgument(rec, k, Tokens.Range(argStart, i - 1), Depth, true);
          argStart = i + 1;
        }
      }
      if (depth != 0) RaiseSyntaxError();
      StoreArgument(rec, k, Tokens.Range(argStart, i - 1), Depth, true);
      o = i;
    }

    // The right operand runs up to the next operator that binds no tighter.
    int e = Tokens.NextOper(o + 1);
    while (e < Tokens.Count() && Precedence(Tokens[e]) < Precedence(w)) e = Tokens.NextOper(e + 1);
    if (e > o + 1) StoreArgument(rec, k, Tokens.Range(o + 1, e - 1), Depth, false);

    NoteVariation(rec);
    s = e;
    if (e >= Tokens.Count()) return rec;
  }
}

bool TCustomExpressionParser::AllArgumentsPresent(const TExpressionRec* Rec) {
  // Down the first arguments in a loop, into the others by recursion.
  for (const TExpressionRec* r = Rec;; r = r->ArgList[0]) {
    const int n = ArgCount(r);
    if (n == 0) return true;
    for (int k = 1; k < n; ++k) {
      const TExpressionRec* a = r->ArgList[static_cast<std::size_t>(k)];
      if (!a || !AllArgumentsPresent(a)) return false;
    }
    if (!r->ArgList[0]) return false;
  }
}

TExpressionRec* TCustomExpressionParser::FoldConstants(TExpressionRec* Rec) {
  if (Rec->Varies) {
    // Bottom up, first arguments first: constants are computed (and
    // look-ups called) in the order of the text.
    const auto chain = FirstArgumentChain(Rec, [](const TExpressionRec* a) { return a->Varies; });
    for (std::size_t c = chain.size(); c-- > 0;) {
      TExpressionRec* r = chain[c];
      const int n = ArgCount(r);
      for (int k = c + 1 < chain.size() ? 1 : 0; k < n; ++k) {
        auto& a = r->ArgList[static_cast<std::size_t>(k)];
        a = FoldConstants(a);
      }
    }
    return Rec;
  }
  if (IsValueRecord(Rec)) return Rec;

  // Nothing below can change: compute it now and keep only the value.
  bool isBoolean = false;
  const double value = EvaluateSubtree(Rec, isBoolean);
  std::unique_ptr<TDoubleConstant> c;
  if (isBoolean)
    c = std::make_unique<TBooleanConstant>(std::u32string(), value);
  else
    c = std::make_unique<TDoubleConstant>(std::u32string(), value);
  TDoubleConstant* constant = c.get();
  ConstantsList->Add(c.release());
  TExpressionRec* folded = NewRecord();
  folded->ExprWord = constant;
  folded->Oper = constant->DoubleFunc();
  folded->Args[0] = constant->AsPointer();
  return folded;
}

double TCustomExpressionParser::EvaluateSubtree(TExpressionRec* Rec, bool& IsBoolean) {
  TExpressionRec* savedHead = CurrentRec;
  TExpressionRec* savedTail = LastRec;
  CurrentRec = nullptr;
  LastRec = nullptr;
  try {
    LinkRecords(Rec);
    IsBoolean = ResultIsBoolean(CurrentRec);
    const double value = RunRecordList(CurrentRec);
    CurrentRec = savedHead;
    LastRec = savedTail;
    return value;
  } catch (...) {
    CurrentRec = savedHead;
    LastRec = savedTail;
    throw;
  }
}

double* TCustomExpressionParser::LinkRecords(TExpressionRec* Rec) {
  if (IsValueRecord(Rec)) return Rec->Args[0];
  // Arguments before the record that reads them, bottom up.
  const auto chain = FirstArgumentChain(Rec, [](const TExpressionRec* a) { return !IsValueRecord(a); });
  for (std::size_t c = chain.size(); c-- > 0;) {
    TExpressionRec* r = chain[c];
    const int n = ArgCount(r);
    for (int k = 0; k < n; ++k) {
      const auto slot = static_cast<std::size_t>(k);
      r->Args[slot] = k == 0 && c + 1 < chain.size() ? &r->ArgList[0]->Res
                                                      : LinkRecords(r->ArgList[slot]);
    }
    r->Next = nullptr;
    if (!CurrentRec)
      CurrentRec = r;
    else
      LastRec->Next = r;
    LastRec = r;
  }
  return &Rec->Res;
}

std::unique_ptr<TRecordChain> TCustomExpressionParser::CompileExpressionText(
    const std::u32string& AText) {
  CurrentRec = nullptr;
  LastRec = nullptr;
  FCompileRecords.clear();
  try {
    TExprCollection tokens = SplitTokens(AText);
    ValidateTokens(tokens);
    TExpressionRec* tree = BuildTree(std::move(tokens), 0);
    CurrentRec = nullptr;
    if (!AllArgumentsPresent(tree)) throw EParserException(msg::Prefixed(msg::kTooFewArguments));
    if (FOptimize) tree = FoldConstants(tree);
    if (IsValueRecord(tree)) {
      tree->Next = nullptr;
      CurrentRec = tree;
    } else {
      LastRec = nullptr;
      LinkRecords(tree);
    }
  } catch (...) {
    CurrentRec = nullptr;
    LastRec = nullptr;
    FCompileRecords.clear();
    throw;
  }

  // Keep the records of the chain; the rest of the tree goes now.
  auto chain = std::make_unique<TRecordChain>();
  chain->Head = CurrentRec;
  for (TExpressionRec* r = CurrentRec; r; r = r->Next) r->InChain = true;
  for (auto& r : FCompileRecords)
    if (r->InChain) chain->Records.push_back(std::move(r));
  FCompileRecords.clear();
  return chain;
}

double TCustomExpressionParser::RunRecordList(TExpressionRec* Head) {
  if (!Head) return std::numeric_limits<double>::quiet_NaN();
  TExpressionRec* last = Head;
  for (TExpressionRec* r = Head; r; r = r->Next) {
    const int n = ArgCount(r);
    bool nanArgument = false;
    for (int k = 0; k < n; ++k)
      if (std::isnan(*r->Args[static_cast<std::size_t>(k)])) nanArgument = true;
    if (nanArgument)
      r->Res = std::numeric_limits<double>::quiet_NaN();
    else if (r->Oper)
      r->Oper(r);
    else
      throw EParserException(msg::Prefixed(msg::kTooFewArguments));
    last = r;
  }
  return last->Res;
}

bool TCustomExpressionParser::ResultIsBoolean(TExpressionRec* Head) {
  if (!Head) return false;
  TExpressionRec* last = Head;
  while (last->Next) last = last->Next;
  return last->ExprWord && last->ExprWord->VarType() == vtBoolean;
}

}  // namespace vorl::expr
