// The tournament of sorted sequences' heads: whatever their number (a power
// of two or not, one, some empty), it takes every item once, in the order
// its `before` gives.
#include "search/order/tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

TEST(TTournament, MergesAnyNumberOfSortedSequencesInOrder) {
  std::mt19937 random(2026);
  for (size_t k : {1u, 2u, 3u, 5u, 8u, 9u, 17u}) {
    // Items are (value, sequence): few values, so that heads are often
    // equal; some sequences empty.
    std::vector<std::vector<std::pair<int, size_t>>> sequences(k);
    std::vector<std::pair<int, size_t>> all;
    for (size_t m = 0; m < k; ++m) {
      size_t size = random() % 4 == 0 ? 0 : random() % 50;
      for (size_t i = 0; i < size; ++i)
        sequences[m].push_back({static_cast<int>(random() % 10), m});
      std::sort(sequences[m].begin(), sequences[m].end());
      all.insert(all.end(), sequences[m].begin(), sequences[m].end());
    }
    std::sort(all.begin(), all.end());
    std::vector<size_t> at(k, 0);
    // By value, then by sequence, as `all` is sorted.
    auto before = TTournament::Rule(
        k, [&](size_t m) { return at[m] == sequences[m].size(); },
        [&](size_t a, size_t b) {
          return sequences[a][at[a]].first < sequences[b][at[b]].first ||
                 (sequences[a][at[a]].first == sequences[b][at[b]].first && a < b);
        });
    TTournament tournament(k, before);
    std::vector<std::pair<int, size_t>> merged;
    for (size_t i = 0; i < all.size(); ++i) {
      size_t winner = tournament.Winner();
      ASSERT_LT(at[winner], sequences[winner].size()) << k;
      merged.push_back(sequences[winner][at[winner]++]);
      tournament.Replay(before);
    }
    EXPECT_EQ(merged, all) << k;
    // Used up: the winner is a sequence with nothing left.
    size_t winner = tournament.Winner();
    EXPECT_TRUE(winner >= k || at[winner] == sequences[winner].size()) << k;
  }
}

}  // namespace
