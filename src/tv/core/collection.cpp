/*
 * Adds bounds checks and ownership to the block store, which checks no index itself. The indexed
 * calls throw before anything changes, while Remove looks its item up by address first. Items are
 * destroyed through the virtual FreeItem, from both AtFree and FreeAll.
 */
#include "tv/core/collection.h"

#include <stdexcept>
#include <string>

namespace tv {

TCollection::TCollection(int aLimit, int aDelta) : limit_(aLimit), delta_(aDelta) {}

TCollection::~TCollection() {
  FreeAll();
}

void TCollection::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw std::out_of_range("collection index " + std::to_string(index) + " outside 0.." +
                            std::to_string(count - 1));
}

TObject* TCollection::At(int index) const {
  CheckIndex(index, Count());
  return items_.At(index);
}

void TCollection::AtPut(int index, TObject* item) {
  CheckIndex(index, Count());
  items_.Put(index, item);
}

void TCollection::AtInsert(int index, TObject* item) {
  // One more than the count is allowed, so that inserting at Count() appends.
  CheckIndex(index, Count() + 1);
  items_.Insert(index, item);
}

TObject* TCollection::AtRemove(int index) {
  CheckIndex(index, Count());
  return items_.Remove(index);
}

void TCollection::AtFree(int index) {
  FreeItem(AtRemove(index));
}

void TCollection::Insert(TObject* item) {
  items_.Insert(Count(), item);
}

int TCollection::IndexOf(TObject* item) {
  int index = 0;
  int found = -1;
  items_.ForEach([&](TObject* each) {
    // ForEach cannot stop early, so the test on `found` keeps the first match when an item is held
    // twice.
    if (found < 0 && each == item)
      found = index;
    ++index;
  });
  return found;
}

void TCollection::Remove(TObject* item) {
  if (int index = IndexOf(item); index >= 0)
    items_.Remove(index);
}

void TCollection::RemoveAll() {
  items_.Clear();
}

void TCollection::FreeAll() {
  // Take the items out first: a destructor that looks at the collection
  // then sees it empty rather than half destroyed.
  TBlockArray items = std::move(items_);
  // Moving the array copies its plain integer count, so without this Count() would still report
  // the old number.
  items_.Clear();
  items.ForEach([this](TObject* item) { FreeItem(item); });
}

void TCollection::FreeItem(TObject* item) {
  delete item;
}

}  // namespace tv
