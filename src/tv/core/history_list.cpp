/*
 * Keeps the histories in memory for the life of the program, in one static array of lists that
 * every function reaches through Lists. HistoryAdd and HistorySet both keep a list free of empty
 * and repeated texts and within kHistoryMax.
 */
#include "tv/core/history_list.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

// One list for each value a uint8_t can take, so an id needs no range check. The array is built on
// first use.
std::array<std::vector<std::string>, 256>& Lists() {
  static std::array<std::vector<std::string>, 256> lists;
  return lists;
}

}  // namespace

void HistoryAdd(uint8_t id, const std::string& text) {
  if (text.empty())
    return;
  std::vector<std::string>& list = Lists()[id];
  auto old = std::find(list.begin(), list.end(), text);
  if (old != list.end())
    list.erase(old);
  list.insert(list.begin(), text);
  // The list may hold one text too many for a moment; the one cut off is the last, the oldest.
  if (list.size() > static_cast<size_t>(kHistoryMax))
    list.resize(kHistoryMax);
}

int HistoryCount(uint8_t id) {
  return static_cast<int>(Lists()[id].size());
}

std::string HistoryStr(uint8_t id, int index) {
  const std::vector<std::string>& list = Lists()[id];
  if (index < 0 || index >= static_cast<int>(list.size()))
    return {};
  return list[index];
}

// Refers to the live list, so later changes to this id show through it.
const std::vector<std::string>& HistoryItems(uint8_t id) {
  return Lists()[id];
}

void HistorySet(uint8_t id, const std::vector<std::string>& items) {
  std::vector<std::string>& list = Lists()[id];
  list.clear();
  for (const std::string& text : items) {
    if (list.size() >= static_cast<size_t>(kHistoryMax))
      break;
    // Of repeated texts the first, and so the newest, stays.
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end())
      list.push_back(text);
  }
}

void HistoryClear() {
  for (std::vector<std::string>& list : Lists())
    list.clear();
}

}  // namespace tv
