#pragma once

// The word --order takes for each order, as the help gives them: what
// ParseOrder must read, and a name for an order in a test's messages.
#include "search/query/search_options.h"

inline const char* OrderWord(TListOrder order) {
  constexpr const char* kWords[kListOrders] = {"name", "newest", "size", "dir"};
  return kWords[static_cast<int>(order)];
}
