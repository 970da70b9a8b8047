/*
 * Provides the bracket checks and the operator search the parser runs over a token list, plus the
 * name comparison and look-up of the sorted word list. The token methods read only the word types
 * and argument counts of words that the list does not own.
 */
#include "expr_lists.h"

#include <vector>

#include "parser_errors.h"
#include "unicode_text.h"

namespace vorl::expr {

void TExprCollection::Check() const {
  int balance = 0;
  for (TExprWord* w : FItems) {
    if (w->VarType() == vtLeftBracket) ++balance;
    else if (w->VarType() == vtRightBracket) --balance;
  }
  if (balance != 0) throw EParserException(msg::kOddBrackets);
}

// Example: "((a)+(b))" has two leading "(" and n = 9. The first "(" closes at 8 = n-1, but the
// second closes at 3 rather than 7, so one pair goes and "(a)+(b)" remains.
void TExprCollection::EraseExtraBrackets() {
  const int n = Count();
  if (n < 2 || FItems.front()->VarType() != vtLeftBracket) return;
  // Where each of the leading "(" closes, in one pass: the one opened at
  // depth d closes where the depth first falls back to d.
  int lead = 0;
  while (lead < n && FItems[static_cast<std::size_t>(lead)]->VarType() == vtLeftBracket) ++lead;
  std::vector<int> closing(static_cast<std::size_t>(lead), -1);
  int depth = lead;
  for (int i = lead; i < n; ++i) {
    const TVarType t = FItems[static_cast<std::size_t>(i)]->VarType();
    if (t == vtLeftBracket) {
      ++depth;
    } else if (t == vtRightBracket) {
      --depth;
      // Only the first close of each leading bracket is recorded, and a ")" that takes the depth
      // below 0 is ignored.
      if (depth >= 0 && depth < lead && closing[static_cast<std::size_t>(depth)] < 0)
        closing[static_cast<std::size_t>(depth)] = i;
    }
  }
  // The pairs that enclose the whole list, outermost first, go at once.
  int pairs = 0;
  while (pairs < lead && closing[static_cast<std::size_t>(pairs)] == n - 1 - pairs) ++pairs;
  if (pairs == 0) return;
  FItems.erase(FItems.end() - pairs, FItems.end());
  FItems.erase(FItems.begin(), FItems.begin() + pairs);
}

int TExprCollection::NextOper(int IStart) const {
  int depth = 0;
  for (int i = std::max(IStart, 0); i < Count(); ++i) {
    TExprWord* w = FItems[static_cast<std::size_t>(i)];
    // This test runs before the bracket changes the depth, so a function name placed just before
    // its "(" is found at depth 0.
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
