#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "search/order/entry_order.h"
#include "search/order/file_entry.h"

// The next record of a sorted sequence in a merge, copied out with its
// name's next bytes, so that choosing the next entry looks at the heads
// alone and seldom at an entry: each record's entry is visited once, as it
// becomes a head, not in every comparison.
struct TRecordHead {
  TSortRecord record{};
  // The name's bytes 8 to 16 and 16 to 24, and its length.
  std::uint64_t second = 0, third = 0;
  size_t size = 0;
  bool done = true;

  // Record `i` of `records` (anything indexed with a Size()), or done
  // at `end` (the size when none is given).
  template <typename Records>
  void Load(const Records& records, size_t i, size_t end = SIZE_MAX) {
    done = i >= std::min(end, records.Size());
    if (done)
      return;
    record = records[i];
    // The entries of heads to come are on their way while this one is
    // compared: the same sequence often wins many times in a row.
    // The name's first 24 bytes may reach into the next line of the cache.
    size_t last = std::min(end, records.Size());
    auto ask = [&records](size_t at) {
      const char* entry = reinterpret_cast<const char*>(records[at].Entry());
      __builtin_prefetch(entry);
      __builtin_prefetch(entry + sizeof(TFileEntry) + 16);
    };
    if (i + 1 < last)
      ask(i + 1);
    if (i + entry_order_detail::kPrefetchAhead < last)
      ask(i + entry_order_detail::kPrefetchAhead);
    std::string_view name = record.Entry()->Name();
    second = NamePrefixKey(name, 8);
    third = NamePrefixKey(name, 16);
    size = name.size();
  }
};

// RecordBeforeByText of two heads, neither done.
inline bool HeadBefore(const TRecordHead& x, const TRecordHead& y) {
  if (x.record.Prefix != y.record.Prefix)
    return x.record.Prefix < y.record.Prefix;
  if (x.second != y.second)
    return x.second < y.second;
  if (x.third != y.third)
    return x.third < y.third;
  // The first 24 bytes agree: a name of 24 bytes or fewer is the other's
  // prefix, or the same name; only longer ones are compared on.
  if (x.size <= 24 || y.size <= 24) {
    if (x.size != y.size)
      return x.size < y.size;
  } else if (int c =
                 x.record.Entry()->Name().substr(24).compare(y.record.Entry()->Name().substr(24));
             c != 0) {
    return c < 0;
  }
  return SameNameBefore(x.record, y.record, false);
}
