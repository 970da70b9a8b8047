#pragma once
// The token list of one text and the parser's sorted word list.
#include <string_view>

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

  // Tokens From..To (inclusive) as a new list; empty when To < From.
  TExprCollection Range(int From, int To) const;
  // Takes Count tokens out from Index on, as far as the list reaches.
  void RemoveRange(int Index, int ACount);
  void Replace(int Index, TExprWord* Word) { FItems.at(static_cast<std::size_t>(Index)) = Word; }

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
