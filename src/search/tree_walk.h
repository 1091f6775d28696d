#pragma once

#include <string>

class TFileCollection;
struct TSearchProblems;
namespace dos {
class SearchRec;
}

// Walks the current directory and every subdirectory below it, pre-order
// and depth first, adding each entry that matches `pattern` to `list`.
// Returns with the current directory where it was, unless the walk broke
// (see TSearchProblems::BrokenAt). Heap exhaustion (std::bad_alloc) ends
// the walk and goes to the caller.
class TTreeWalk {
 public:
  TTreeWalk(std::string pattern, TFileCollection& list, TSearchProblems& problems);

  void WalkTree();

 private:
  bool Walk();
  void CollectMatches(dos::SearchRec& matches);

  std::string pattern_;
  TFileCollection& list_;
  TSearchProblems& problems_;
};
