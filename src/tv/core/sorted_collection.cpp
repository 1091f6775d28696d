/*
 * Keeps items in order by having Insert and IndexOf start from the position that Search finds.
 */
#include "tv/core/sorted_collection.h"

namespace tv {

bool TSortedCollection::Search(TObject* key, int& index) {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int middle = (low + high) / 2;
    int result = Compare(KeyOf(At(middle)), key);
    if (result < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      if (result == 0) {
        found = true;
        // Without duplicates the first match ends the loop, as high is now below low. With them it
        // goes on to the left: for 3 in 1, 3, 3, 5 index ends at 1, the first equal item.
        if (!Duplicates)
          low = middle;
      }
    }
  }
  index = low;
  return found;
}

void TSortedCollection::Insert(TObject* item) {
  int index;
  if (!Search(KeyOf(item), index) || Duplicates)
    AtInsert(index, item);
}

int TSortedCollection::IndexOf(TObject* item) {
  int index;
  if (!Search(KeyOf(item), index))
    return -1;
  if (Duplicates) {
    // Search gave the first of the equal items; this walks on, comparing pointers, to find the
    // very one asked for.
    while (index < Count() && At(index) != item)
      ++index;
  }
  return index < Count() ? index : -1;
}

}  // namespace tv
