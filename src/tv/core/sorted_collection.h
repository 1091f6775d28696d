#pragma once

#include "tv/core/collection.h"

namespace tv {

// A collection kept in the order that Compare defines: Insert places each
// item by a binary search over the items present.
class TSortedCollection : public TCollection {
 public:
  TSortedCollection(int aLimit, int aDelta) : TCollection(aLimit, aDelta) {}

  // -1 when key1 sorts before key2, 0 when they are equal, 1 otherwise.
  virtual int Compare(TObject* key1, TObject* key2) = 0;
  // The key an item is sorted by: the item itself unless overridden.
  virtual TObject* KeyOf(TObject* item) { return item; }

  // Binary search for `key`. Each probe compares the middle item's key (as
  // key1) with `key` (as key2): on -1 the search goes on in the upper half,
  // otherwise in the lower half. Only a result of 0 is a match. `index`
  // receives where the search ended: the first item that does not sort
  // before `key` (the matching item when there is one and Duplicates is
  // false). Returns whether a match was found.
  virtual bool Search(TObject* key, int& index);

  // Puts `item` where Search ends, unless it matched an item already there
  // and Duplicates is false: then the collection does not take the item,
  // and it stays the caller's (Search tells beforehand whether it would).
  void Insert(TObject* item) override;

  // Found by key: the index of the matching item (with Duplicates, of this
  // very item among the equal ones), or -1 when Search finds no match.
  int IndexOf(TObject* item) override;

  bool Duplicates = false;
};

}  // namespace tv
