#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The earlier inputs of input lines, one list for each history id: the
// newest first, each text once, at most kHistoryMax.
inline constexpr int kHistoryMax = 100;

// Puts `text` first in list `id`, taking it out of where it stood before;
// the oldest goes when the list is full. An empty text is not kept.
void HistoryAdd(uint8_t id, const std::string& text);
int HistoryCount(uint8_t id);
// The text at `index` from the newest (0); "" outside the list.
std::string HistoryStr(uint8_t id, int index);
// The whole list, newest first.
const std::vector<std::string>& HistoryItems(uint8_t id);
// Replaces the list with `items` (newest first): repeats and empty texts
// go, and what lies past kHistoryMax.
void HistorySet(uint8_t id, const std::vector<std::string>& items);
// Empties every list.
void HistoryClear();

}  // namespace tv
