#pragma once

#include <new>
#include <utility>
#include <vector>

namespace tv {

class TObject;

// Room in `v` for one more item, so that the item made next is never lost
// to a full heap: twice as much at a time, so that growing by one item
// after another costs no more than their count; only one more when the
// heap has no more.
template <typename Vector>
void RoomForOneMore(Vector& v) {
  if (v.size() < v.capacity())
    return;
  try {
    v.reserve(2 * v.size() + 1);
  } catch (const std::bad_alloc&) {
    v.reserve(v.size() + 1);
  }
}

// A sequence of object pointers kept in blocks of bounded size, so that an
// insertion or removal in the middle moves at most one block's worth of
// pointers instead of the whole array. Indexing costs a binary search over
// the block starts; walking all items in order costs nothing extra.
class TBlockArray {
 public:
  int Size() const { return count_; }
  TObject* At(int index) const;
  void Put(int index, TObject* item);
  void Insert(int index, TObject* item);
  // Puts a whole block of items (at most kMaxBlock) after the last one,
  // taking the vector as it is: no item is copied.
  void AppendBlock(std::vector<TObject*>&& items);
  static constexpr int MaxBlock() { return kMaxBlock; }
  TObject* Remove(int index);
  void Clear();

  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& block : blocks_)
      for (TObject* item : block)
        f(item);
  }

 private:
  // A block that grows past this is split in two halves.
  static constexpr int kMaxBlock = 2048;

  // The block holding `index` and the offset of the item in it.
  std::pair<int, int> Locate(int index) const;
  void ShiftStarts(int fromBlock, int by);

  std::vector<std::vector<TObject*>> blocks_;
  std::vector<int> starts_;  // index of the first item of each block
  int count_ = 0;
};

}  // namespace tv
