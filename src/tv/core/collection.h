#pragma once

#include "tv/core/block_array.h"
#include "tv/core/object.h"

namespace tv {

// An indexed list of objects that it owns: FreeItem destroys them, and so
// does the collection's own destruction. Indexes run from 0 to Count() - 1.
//
// Limit and Delta are the classic initial capacity and growth step; they
// are kept for callers that ask, but the items live in a block store that
// grows without copying the whole array, so there is no upper bound on the
// count other than memory, and an insertion in the middle stays cheap.
class TCollection : public TObject {
 public:
  TCollection(int aLimit, int aDelta);
  ~TCollection() override;

  int Count() const { return items_.Size(); }
  int Limit() const { return limit_; }
  int Delta() const { return delta_; }

  // The item at `index`; std::out_of_range outside 0 .. Count() - 1.
  TObject* At(int index) const;
  void AtPut(int index, TObject* item);
  // Puts `item` at `index` (0 .. Count()), moving the later items up.
  void AtInsert(int index, TObject* item);
  // Takes the item at `index` out of the collection without destroying it.
  TObject* AtRemove(int index);
  // Takes the item at `index` out and destroys it.
  void AtFree(int index);

  // Appends a block of items in their order (see TBlockArray::AppendBlock).
  void AppendBlock(std::vector<TObject*>&& items) { items_.AppendBlock(std::move(items)); }

  // Appends `item`; the sorted collection puts it in its place instead.
  virtual void Insert(TObject* item);
  // The index of `item` (compared by address), or -1.
  virtual int IndexOf(TObject* item);
  // Takes `item` out without destroying it; nothing happens when absent.
  void Remove(TObject* item);
  // Empties the collection without destroying the items.
  void RemoveAll();
  // Empties the collection, destroying every item.
  void FreeAll();
  // Destroys one item. The collection's destruction frees what is left
  // with the plain `delete`; a class overriding this must call FreeAll()
  // in its own destructor.
  virtual void FreeItem(TObject* item);

  // Calls `f` for every item in order. `f` must not change the collection.
  template <typename F>
  void ForEach(F&& f) const {
    items_.ForEach(f);
  }
  // The first item, in order, for which `test` holds, or nullptr.
  template <typename F>
  TObject* FirstThat(F&& test) const {
    for (int i = 0; i < Count(); ++i)
      if (TObject* item = items_.At(i); test(item))
        return item;
    return nullptr;
  }

 private:
  void CheckIndex(int index, int count) const;

  TBlockArray items_;
  int limit_;
  int delta_;
};

}  // namespace tv
