/*
 * Stores the sequence as blocks with a parallel list of each block's first index. Indexed access
 * goes through Locate, and a change of a block's length must also adjust the later starts and the
 * total count. Empty blocks are refused or dropped, which keeps the starts strictly increasing.
 * Indexes are not checked here.
 */
#include "tv/core/block_array.h"

#include <algorithm>
#include <new>
#include <tuple>

namespace tv {

// Finds the first start past `index` and steps back one block. With starts 0, 1024 and 3000, index
// 1500 gives block 1, offset 476.
std::pair<int, int> TBlockArray::Locate(int index) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
  int block = static_cast<int>(it - starts_.begin()) - 1;
  return {block, index - starts_[block]};
}

void TBlockArray::ShiftStarts(int fromBlock, int by) {
  for (size_t b = fromBlock; b < starts_.size(); ++b)
    starts_[b] += by;
}

TObject* TBlockArray::At(int index) const {
  auto [block, offset] = Locate(index);
  return blocks_[block][offset];
}

void TBlockArray::Put(int index, TObject* item) {
  auto [block, offset] = Locate(index);
  blocks_[block][offset] = item;
}

void TBlockArray::Insert(int index, TObject* item) {
  int block;
  int offset;
  if (index == count_) {
    // Appending: fill the last block, or start a new one.
    if (blocks_.empty() || static_cast<int>(blocks_.back().size()) >= kMaxBlock) {
      blocks_.emplace_back();
      starts_.push_back(count_);
    }
    block = static_cast<int>(blocks_.size()) - 1;
    offset = static_cast<int>(blocks_[block].size());
  } else {
    std::tie(block, offset) = Locate(index);
  }
  auto& items = blocks_[block];
  items.insert(items.begin() + offset, item);
  ShiftStarts(block + 1, 1);
  ++count_;

  // A block of 2049 items keeps 1024 and passes 1025 to a new one: a block starting at 4096 gets a
  // neighbour at 5120.
  if (static_cast<int>(items.size()) > kMaxBlock) {
    std::vector<TObject*> upper(items.begin() + kMaxBlock / 2, items.end());
    items.resize(kMaxBlock / 2);
    // This can move the blocks, so `items` must not be used afterwards.
    blocks_.insert(blocks_.begin() + block + 1, std::move(upper));
    starts_.insert(starts_.begin() + block + 1, starts_[block] + kMaxBlock / 2);
  }
}

void TBlockArray::AppendBlock(std::vector<TObject*>&& items) {
  if (items.empty())
    return;
  // Room first, so that a full heap leaves the array as it was.
  RoomForOneMore(blocks_);
  RoomForOneMore(starts_);
  int size = static_cast<int>(items.size());
  blocks_.push_back(std::move(items));
  starts_.push_back(count_);
  count_ += size;
}

TObject* TBlockArray::Remove(int index) {
  auto [block, offset] = Locate(index);
  auto& items = blocks_[block];
  TObject* item = items[offset];
  items.erase(items.begin() + offset);
  ShiftStarts(block + 1, -1);
  --count_;
  if (items.empty()) {
    blocks_.erase(blocks_.begin() + block);
    starts_.erase(starts_.begin() + block);
  }
  return item;
}

void TBlockArray::Clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
}

}  // namespace tv
