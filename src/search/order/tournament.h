#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The merge of k sorted sequences by a tournament of their heads (a tree
// of losers): the winner is the sequence whose head comes first, and once
// its head has been taken only the winner's own way up is played again,
// log2(k) matches a line, where a heap takes about twice as many.
//
// `before(a, b)` says whether the head of sequence a comes before the head
// of sequence b. It is asked of numbers up to the next power of two: a
// number past the last sequence, like a sequence that is used up, never
// comes before anything, and anything else comes before it. Rule makes
// such a `before` of what a sequence's state tells.
class TTournament {
 public:
  // The `before` of `sequences` sequences: `done(m)` says whether sequence
  // m is used up, `less(a, b)` whether the head of a comes before the head
  // of b, neither used up.
  template <typename Done, typename Less>
  static auto Rule(size_t sequences, Done done, Less less) {
    return [sequences, done, less](size_t a, size_t b) {
      bool aDone = a >= sequences || done(a);
      bool bDone = b >= sequences || done(b);
      if (aDone || bDone)
        return !aDone;
      return less(a, b);
    };
  }

  // The first round. Throws std::bad_alloc.
  template <typename Before>
  TTournament(size_t sequences, Before&& before) {
    while (leaves_ < sequences)
      leaves_ *= 2;
    tree_.resize(leaves_);
    // Each node is given the winner below it while the round is played,
    // and keeps the loser.
    std::vector<size_t> won(2 * leaves_);
    for (size_t i = 0; i < leaves_; ++i)
      won[leaves_ + i] = i;
    for (size_t n = leaves_; n-- > 1;) {
      size_t a = won[2 * n], b = won[2 * n + 1];
      bool aWins = before(a, b);
      tree_[n] = aWins ? b : a;
      won[n] = aWins ? a : b;
    }
    winner_ = leaves_ > 1 ? won[1] : 0;
  }

  // The sequence whose head comes first (it may be used up: then they
  // all are).
  size_t Winner() const { return winner_; }

  // Once the winner's head has been taken (or it is used up): its next
  // head plays its way up against the losers.
  template <typename Before>
  void Replay(Before&& before) {
    size_t at = winner_;
    for (size_t n = (leaves_ + winner_) / 2; n >= 1; n /= 2)
      if (before(tree_[n], at))
        std::swap(tree_[n], at);
    winner_ = at;
  }

 private:
  size_t leaves_ = 1;
  std::vector<size_t> tree_;
  size_t winner_ = 0;
};
