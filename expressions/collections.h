#pragma once
// The evaluator's three list classes: an owning list that frees its items,
// a variant that frees nothing, and a sorted owning list searched by
// bisection. Items are plain pointers; ownership follows the rules below.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace vorl::expr {

class EListError : public std::out_of_range {
public:
  explicit EListError(int index)
      : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}
};

// Owning list: items are freed by AtFree, DoFree, FreeAll and destruction;
// Delete and SetCount never free.
template <class T>
class TOCollection {
public:
  explicit TOCollection(int ACapacity = 0) {
    if (ACapacity > 0) FItems.reserve(static_cast<std::size_t>(ACapacity));
  }
  TOCollection(const TOCollection&) = delete;
  TOCollection& operator=(const TOCollection&) = delete;
  // A subclass that overrides FreeItem calls FreeAll in its own destructor,
  // because the base destructor no longer reaches the override.
  virtual ~TOCollection() { FreeAll(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int Index) const {
    CheckIndex(Index);
    return FItems[static_cast<std::size_t>(Index)];
  }
  T* operator[](int Index) const { return Items(Index); }

  // Appends; a sorted list hides this with its own Add.
  void Add(T* Item) { FItems.push_back(Item); }
  void Insert(int Index, T* Item) {
    if (Index < 0 || Index > Count()) throw EListError(Index);
    FItems.push_back(Item);
    std::rotate(FItems.begin() + Index, FItems.end() - 1, FItems.end());
  }
  // Takes the item out without freeing it.
  void Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
  }
  // Shrinks (without freeing) or grows with empty slots.
  void SetCount(int ACount) { FItems.resize(static_cast<std::size_t>(std::max(ACount, 0)), nullptr); }
  // Position of this very item, -1 when absent.
  int IndexOfItem(const T* Item) const {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }

  void AtFree(int Index) {
    CheckIndex(Index);
    T* item = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    FreeItem(item);
  }
  void DoFree(T* Item) { AtFree(IndexOfItem(Item)); }
  // Frees every item, first to last; the list is empty afterwards even when
  // freeing one fails.
  void FreeAll() {
    try {
      for (T* item : FItems) FreeItem(item);
    } catch (...) {
      FItems.clear();
      throw;
    }
    FItems.clear();
  }

  virtual void FreeItem(T* Item) { delete Item; }

protected:
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Index);
  }
  std::vector<T*> FItems;
};

// A list of items someone else owns.
template <class T>
class TNoOwnerCollection : public TOCollection<T> {
public:
  using TOCollection<T>::TOCollection;
  ~TNoOwnerCollection() override { this->FreeAll(); }
  void FreeItem(T*) override {}
};

// Owning list kept in ascending key order by Add and AddReplace.
template <class T, class Key = const T*>
class TSortedCollection : public TOCollection<T> {
public:
  explicit TSortedCollection(int ACapacity = 0) : TOCollection<T>(ACapacity) {}

  bool Duplicates = false;

  virtual int Compare(Key Key1, Key Key2) const = 0;

  virtual Key KeyOf(const T* Item) const {
    if constexpr (std::is_convertible_v<const T*, Key>) {
      return Item;
    } else {
      throw std::logic_error("KeyOf must be overridden for this key type");
    }
  }

  // Bisection: Index is the position of the (first, with duplicates) equal
  // key, or where such an item would be inserted.
  virtual bool Search(Key AKey, int& Index) const {
    int lo = 0;
    int hi = this->Count() - 1;
    bool found = false;
    while (lo <= hi) {
      const int mid = static_cast<int>((static_cast<unsigned>(lo) + static_cast<unsigned>(hi)) >> 1);
      const int c = Compare(KeyOf(this->FItems[static_cast<std::size_t>(mid)]), AKey);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) {
          found = true;
          if (!Duplicates) lo = mid;
        }
      }
    }
    Index = lo;
    return found;
  }

  // Sorted insert. Returns false (and leaves the item with the caller) when
  // an equal key is present and duplicates are not allowed.
  virtual bool Add(T* Item) {
    int i = 0;
    if (Search(KeyOf(Item), i) && !Duplicates) return false;
    this->Insert(i, Item);
    return true;
  }

  // Adds items whose keys are distinct and absent from the list, sorting
  // them once instead of shifting the list for each. On failure (memory)
  // the list is as it was and the items stay with the caller.
  void AddAbsent(std::vector<std::unique_ptr<T>>& Items) {
    auto& items = this->FItems;
    items.reserve(items.size() + Items.size());
    const auto old = static_cast<std::ptrdiff_t>(items.size());
    for (auto& item : Items) items.push_back(item.release());
    Items.clear();
    auto less = [this](T* a, T* b) { return Compare(KeyOf(a), KeyOf(b)) < 0; };
    std::sort(items.begin() + old, items.end(), less);
    std::inplace_merge(items.begin(), items.begin() + old, items.end(), less);
  }

  // Takes the item of an equal key out (without freeing it), then Add.
  virtual bool AddReplace(T* Item) {
    int i = 0;
    if (Search(KeyOf(Item), i)) this->Delete(i);
    return Add(Item);
  }

  // By key; with duplicates, the position of this very item among the equal
  // ones. -1 when absent.
  virtual int IndexOf(const T* Item) const {
    int i = 0;
    if (!Search(KeyOf(Item), i)) return -1;
    if (!Duplicates) return i;
    for (; i < this->Count(); ++i)
      if (this->FItems[static_cast<std::size_t>(i)] == Item) return i;
    return -1;
  }
};

}  // namespace vorl::expr
