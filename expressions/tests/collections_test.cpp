/*
 * Tests the sorted and owning collections through Item, whose destructor appends its key to a
 * shared vector, so a test can see which items a collection freed and in what order. ItemList
 * orders items by integer key. Search reports whether the key was found and gives a position. Add
 * refuses an equal key unless Duplicates is set, and AddReplace swaps the stored item. The owning
 * tests check that TNoOwnerCollection frees nothing, that Delete and SetCount drop items without
 * freeing them, and that AtFree and DoFree throw EListError for a bad position or an item the list
 * does not hold.
 */
#include "collections.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorl::expr;

namespace {

// An item that records when it is freed.
struct Item {
  int key;
  std::vector<int>* freed;
  ~Item() {
    if (freed) freed->push_back(key);
  }
};

class ItemList : public TSortedCollection<Item, int> {
public:
  int Compare(int a, int b) const override { return a < b ? -1 : (a > b ? 1 : 0); }
  int KeyOf(const Item* item) const override { return item->key; }
};

}  // namespace

TEST(SortedCollection, SearchFindsPositionOrInsertionPoint) {
  ItemList empty;
  int index = -1;
  EXPECT_FALSE(empty.Search(20, index));
  EXPECT_EQ(index, 0);

  ItemList list;
  for (int k : {30, 10, 20}) list.Add(new Item{k, nullptr});
  struct Case { int key; bool found; int index; };
  // A missing key gives its insertion point. For example, 25 falls between 20 at 1 and 30 at 2, so
  // its index is 2, and 35 goes past the end at 3.
  for (const Case c : {Case{20, true, 1}, Case{25, false, 2}, Case{5, false, 0},
                       Case{35, false, 3}, Case{10, true, 0}, Case{30, true, 2}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(list.Search(c.key, index), c.found);
    EXPECT_EQ(index, c.index);
  }
}

TEST(SortedCollection, DuplicatesSearchGivesTheFirstEqualItem) {
  ItemList list;
  list.Duplicates = true;
  for (int k : {10, 20, 20, 20, 30}) ASSERT_TRUE(list.Add(new Item{k, nullptr}));
  int index = -1;
  EXPECT_TRUE(list.Search(20, index));
  EXPECT_EQ(index, 1);
  // IndexOf walks to this very item among the equal ones.
  EXPECT_EQ(list.IndexOf(list[3]), 3);
  Item stranger{20, nullptr};
  EXPECT_EQ(list.IndexOf(&stranger), -1);
}

TEST(SortedCollection, AddOfAnEqualKeyLeavesTheListAndAddReplaceKeepsTheOldItemAlive) {
  std::vector<int> freed;
  Item* older = new Item{20, &freed};
  {
    ItemList list;
    list.Add(new Item{10, &freed});
    list.Add(older);
    Item newer{20, nullptr};
    EXPECT_FALSE(list.Add(&newer));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], older);
    EXPECT_EQ(list.IndexOf(&newer), 1);  // by key, not identity

    Item* replacement = new Item{20, &freed};
    EXPECT_TRUE(list.AddReplace(replacement));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], replacement);
    EXPECT_TRUE(freed.empty());
  }
  EXPECT_EQ(freed, (std::vector<int>{10, 20}));  // the list freed its two
  // AddReplace took older out without freeing it, and freed already holds the replacement's 20.
  // Its recorder is cleared before the delete so the checked vector stays as it is.
  older->freed = nullptr;
  delete older;
}

TEST(OwningCollections, DestructionFreesInIndexOrderOrNotAtAll) {
  std::vector<int> freed;
  std::vector<Item*> items;
  for (int k : {3, 1, 2}) items.push_back(new Item{k, &freed});
  {
    TNoOwnerCollection<Item> view;
    for (Item* i : items) view.Add(i);
  }
  EXPECT_TRUE(freed.empty());
  {
    TOCollection<Item> owner;
    for (Item* i : items) owner.Add(i);
    owner.Delete(0);  // taken out, not freed
    EXPECT_TRUE(freed.empty());
    owner.SetCount(1);  // shrinks without freeing item 2
  }
  // Only key 1 is freed here: Delete took out key 3 at index 0, and SetCount(1) dropped key 2. The
  // test then frees those two itself, in that order.
  EXPECT_EQ(freed, (std::vector<int>{1}));
  delete items[0];
  delete items[2];
  EXPECT_EQ(freed, (std::vector<int>{1, 3, 2}));
}

TEST(OwningCollections, AtFreeAndDoFreeCheckPositions) {
  std::vector<int> freed;
  TOCollection<Item> list;
  Item* a = new Item{1, &freed};
  Item* b = new Item{2, &freed};
  list.Add(a);
  list.Add(b);
  EXPECT_THROW(list.AtFree(2), EListError);
  EXPECT_THROW(list.AtFree(-1), EListError);
  Item outsider{9, nullptr};
  EXPECT_THROW(list.DoFree(&outsider), EListError);
  EXPECT_TRUE(freed.empty());
  list.DoFree(b);
  EXPECT_EQ(freed, (std::vector<int>{2}));
  list.AtFree(0);
  EXPECT_EQ(freed, (std::vector<int>{2, 1}));
  EXPECT_EQ(list.Count(), 0);
}
