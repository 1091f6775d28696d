#pragma once

#include <string>

class TFileCollection;
namespace dos {
class SearchRec;
}

// What went wrong on a search's way, to be told to the user afterwards.
struct TSearchProblems {
  // The directory the mask names could not be entered ("" when it was).
  std::string StartDir;
  std::string StartReason;
  // Subdirectories that could not be entered and were left out.
  int SkippedDirs = 0;
  std::string FirstSkipped;
  std::string FirstSkippedReason;
  // A change back to a parent failed: the walk ended there.
  std::string BrokenAt;
  std::string BrokenReason;
  // The heap ran out: the list holds what was found until then.
  bool OutOfMemory = false;
  // The directory the search started in could not be entered again; the
  // search stopped in the nearest one that could.
  std::string LostStartDir;
  std::string LostReason;

  bool Any() const {
    return !StartDir.empty() || SkippedDirs || !BrokenAt.empty() || OutOfMemory ||
           !LostStartDir.empty();
  }
};

std::string TrimLeft(std::string text);
std::string TrimRight(std::string text);

// Whether a mask leaves the walk where the user stands: true unless,
// without its outer blanks, it begins with a backslash or with a letter and
// a colon.
bool IsRelativeMask(const std::string& mask);

// The directory part of an absolute mask made ready for the change into
// it: a trailing backslash goes, except after a drive's colon ("C:\") and
// when it is all there is ("\", the current drive's root); "D:" stays, the
// current directory of drive D.
std::string PrepareMaskDir(const std::string& dirPart);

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

// Changes back to `dir`; when it is gone, to its nearest ancestor that can
// be entered. Notes in `problems` when it could not go back to `dir` itself.
void ReturnToDir(const std::string& dir, TSearchProblems& problems);

// The text that tells the user what went wrong, "" when nothing did.
std::string SearchProblemsText(const TSearchProblems& problems);
