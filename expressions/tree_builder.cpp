// From a validated token list to a flat chain of evaluation records: the
// tree by precedence, the argument check, constant folding and linking.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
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

// Where each bracket's partner stands; nothing when a ")" comes before its
// "(" (the counts balance already, so that is the only way to be unpaired).
std::optional<std::vector<int>> PairBrackets(const TExprCollection& Tokens) {
  std::vector<int> partner(static_cast<std::size_t>(Tokens.Count()), -1);
  std::vector<int> open;
  for (int i = 0; i < Tokens.Count(); ++i) {
    const TVarType t = Tokens[i]->VarType();
    if (t == vtLeftBracket) {
      open.push_back(i);
    } else if (t == vtRightBracket) {
      if (open.empty()) return std::nullopt;
      partner[static_cast<std::size_t>(open.back())] = i;
      partner[static_cast<std::size_t>(i)] = open.back();
      open.pop_back();
    }
  }
  if (!open.empty()) return std::nullopt;
  return partner;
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

// The validated token list with, for every bracket, the position of its
// partner: a bracketed group is stepped over in one move, so each pass of
// the builder costs the tokens at its own level, not the whole text.
struct TCustomExpressionParser::TTokenRanges {
  const TExprCollection& List;
  std::vector<int> Partner;  // -1 for a token that is no bracket

  TExprWord* operator[](int i) const { return List[i]; }
  bool Opens(int i) const { return List[i]->VarType() == vtLeftBracket; }
  // First token of [From, To) that takes arguments outside brackets; To
  // when there is none.
  int NextOper(int From, int To) const {
    for (int i = From; i < To; ++i) {
      if (List[i]->NFunctionArg() > 0) return i;
      if (Opens(i)) i = Partner[static_cast<std::size_t>(i)];
    }
    return To;
  }
};

void TCustomExpressionParser::StoreArgument(TExpressionRec* Rec, int& K, const TTokenRanges& Tokens,
                                            int From, int To, int Depth, bool IsFunctionArgument) {
  // An argument the word never reads would be dropped without a word.
  if (K >= ArgCount(Rec)) {
    if (IsFunctionArgument) throw EParserException(msg::kTooManyArguments);
    RaiseSyntaxError();
  }
  // Refused before going down, so that nothing is spent on a text too deep.
  if (Depth + 1 > kMaxNesting) throw EParserException(msg::Prefixed(msg::kTooDeep));
  Rec->ArgList[static_cast<std::size_t>(K)] = BuildTree(Tokens, From, To, Depth + 1);
  ++K;
}

TExpressionRec* TCustomExpressionParser::BuildTree(const TTokenRanges& Tokens, int From, int To,
                                                   int Depth) {
  // Once an operator is found outside brackets, no pair encloses the whole
  // range any more: one look at the start is enough.
  while (To - From >= 2 && Tokens.Opens(From) &&
         Tokens.Partner[static_cast<std::size_t>(From)] == To - 1) {
    ++From;
    --To;
  }
  int s = From;
  TExpressionRec* prev = nullptr;
  for (;;) {
    TExpressionRec* rec = NewRecord();
    int k = 0;
    if (prev) {
      rec->ArgList[0] = prev;
      k = 1;
    }
    prev = rec;

    if (To - From == 1 && k == 0) {
      TExprWord* w = Tokens[From];
      CheckOperandWord(w);
      rec->ExprWord = w;
      rec->Oper = w->DoubleFunc();
      if (w->isVariable()) rec->Args[0] = w->AsPointer();
      NoteVariation(rec);
      return rec;
    }

    int o = Tokens.NextOper(s, To);
    if (o >= To) RaiseSyntaxError();
    TExprWord* w = Tokens[o];
    rec->ExprWord = w;
    rec->Oper = w->DoubleFunc();

    if (w->IsOper()) {
      if (o > s) StoreArgument(rec, k, Tokens, s, o, Depth, false);
    } else {
      // A function starts its own part: an operand before it would be lost.
      if (k > 0 || o > s) RaiseSyntaxError();
      const int open = o + 1;
      if (open >= To || !Tokens.Opens(open)) RaiseSyntaxError();
      const int close = Tokens.Partner[static_cast<std::size_t>(open)];
      int argStart = open + 1;
      for (int i = argStart; i < close; ++i) {
        if (Tokens.Opens(i)) {
          i = Tokens.Partner[static_cast<std::size_t>(i)];
        } else if (Tokens[i]->VarType() == vtComma) {
          StoreArgument(rec, k, Tokens, argStart, i, Depth, true);
          argStart = i + 1;
        }
      }
      StoreArgument(rec, k, Tokens, argStart, close, Depth, true);
      o = close;
    }

    // The right operand runs up to the next operator that binds no tighter.
    int e = Tokens.NextOper(o + 1, To);
    while (e < To && Precedence(Tokens[e]) < Precedence(w)) e = Tokens.NextOper(e + 1, To);
    if (e > o + 1) StoreArgument(rec, k, Tokens, o + 1, e, Depth, false);

    NoteVariation(rec);
    s = e;
    if (e >= To) return rec;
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
    auto partners = PairBrackets(tokens);
    if (!partners) RaiseSyntaxError();
    const TTokenRanges ranges{tokens, std::move(*partners)};
    TExpressionRec* tree = BuildTree(ranges, 0, tokens.Count(), 0);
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
