#pragma once

#include <string>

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

// The text that tells the user what went wrong, "" when nothing did.
std::string SearchProblemsText(const TSearchProblems& problems);
