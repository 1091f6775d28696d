#pragma once

#include "tv/core/sorted_collection.h"

// The entries of one search, in order as they are inserted: by name in
// plain string order, then newest first (to the minute), then by directory.
// It owns its entries.
class TFileCollection : public tv::TSortedCollection {
 public:
  // The search makes it with room for 500 entries and a step of 100.
  TFileCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}

  // -1 when key1 sorts before key2, else 1; never 0, so no entry is ever
  // refused as a duplicate and among entries equal in name, minute and
  // directory the one inserted later stands first.
  int Compare(tv::TObject* key1, tv::TObject* key2) override;
};
