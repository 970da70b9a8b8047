#include "expr_lists.h"

#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

TExprCollection TExprCollection::Range(int From, int To) const {
  TExprCollection out(To >= From ? To - From + 1 : 0);
  for (int i = std::max(From, 0); i <= To && i < Count(); ++i) out.Add(Items(i));
  return out;
}

void TExprCollection::RemoveRange(int Index, int ACount) {
  if (Index < 0 || Index >= Count() || ACount <= 0) return;
  const int last = std::min(Count(), Index + ACount);
  FItems.erase(FItems.begin() + Index, FItems.begin() + last);
}

void TExprCollection::Check() const {
  int balance = 0;
  for (TExprWord* w : FItems) {
    if (w->VarType() == vtLeftBracket) ++balance;
    else if (w->VarType() == vtRightBracket) --balance;
  }
  if (balance != 0) throw EParserException(msg::kOddBrackets);
}

void TExprCollection::EraseExtraBrackets() {
  while (Count() >= 2 && FItems.front()->VarType() == vtLeftBracket) {
    int depth = 1;
    int i = 1;
    for (; i < Count(); ++i) {
      const TVarType t = FItems[static_cast<std::size_t>(i)]->VarType();
      if (t == vtLeftBracket) ++depth;
      else if (t == vtRightBracket) --depth;
      if (depth == 0) break;
    }
    if (depth != 0 || i != Count() - 1) return;
    FItems.pop_back();
    FItems.erase(FItems.begin());
  }
}

int TExprCollection::NextOper(int IStart) const {
  int depth = 0;
  for (int i = std::max(IStart, 0); i < Count(); ++i) {
    TExprWord* w = FItems[static_cast<std::size_t>(i)];
    if (depth <= 0 && w->NFunctionArg() > 0) return i;
    if (w->VarType() == vtLeftBracket) ++depth;
    else if (w->VarType() == vtRightBracket) --depth;
  }
  return Count();
}

int TExpressList::Compare(std::u32string_view Key1, std::u32string_view Key2) const {
  return CompareNames(Key1, Key2);
}

TExprWord* TExpressList::Find(std::u32string_view AName) const {
  int i = 0;
  return Search(AName, i) ? Items(i) : nullptr;
}

}  // namespace vorl::expr
