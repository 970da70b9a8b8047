#pragma once
// The token list of one text and the parser's sorted word list.
#include <string_view>
#include <utility>
#include <vector>

#include "collections.h"
#include "expr_words.h"

namespace vorl::expr {

// Token list: words in text order, owned elsewhere.
class TExprCollection : public TNoOwnerCollection<TExprWord> {
public:
  explicit TExprCollection(int ACapacity = 10) : TNoOwnerCollection<TExprWord>(ACapacity) {}
  TExprCollection(TExprCollection&& other) noexcept : TNoOwnerCollection<TExprWord>(0) {
    FItems.swap(other.FItems);
  }

  // The whole list becomes Words.
  void Assign(std::vector<TExprWord*> Words) { FItems = std::move(Words); }

  // "(" and ")" must balance over the whole list.
  void Check() const;
  // Drops every pair of brackets that encloses the whole list.
  void EraseExtraBrackets();
  // First token from IStart on that takes arguments and stands at bracket
  // depth 0 or less; Count() when there is none.
  int NextOper(int IStart) const;
};

// The parser's words, owned and sorted by name without regard to the case
// of ASCII letters.
class TExpressList : public TSortedCollection<TExprWord, std::u32string_view> {
public:
  explicit TExpressList(int ACapacity = 30) : TSortedCollection(ACapacity) {}
  std::u32string_view KeyOf(const TExprWord* Item) const override { return Item->Name(); }
  int Compare(std::u32string_view Key1, std::u32string_view Key2) const override;
  // The word of that name, or nullptr.
  TExprWord* Find(std::u32string_view AName) const;
};

}  // namespace vorl::expr
