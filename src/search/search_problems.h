#pragma once

#include <string>

#include "dos/status.h"

// What went wrong on a search's way, to be told to the user afterwards.
struct TSearchProblems {
  // The directory the mask names could not be entered ("" when it was):
  // its full path, or as the mask gives it when it names no drive or goes
  // above a root; the error and the reason in words.
  std::string StartDir;
  dos::DosError StartError = dos::DosError::None;
  std::string StartReason;
  // Subdirectories that could not be entered and were left out.
  int SkippedDirs = 0;
  std::string FirstSkipped;
  std::string FirstSkippedReason;
  // Entries that were listed but could not be stat'ed (gone meanwhile, or
  // not to be looked at): left out.
  int UnreadFiles = 0;
  std::string FirstUnread;
  std::string FirstUnreadReason;
  // The limit on open files (ulimit -n) left too few descriptors to search
  // at all: that limit; 0 when it did not.
  int DescriptorLimit = 0;
  // The heap ran out: the list holds what was found until then.
  bool OutOfMemory = false;
  // The directory the search started in could not be entered again; the
  // search stopped in the nearest one that could.
  std::string LostStartDir;
  std::string LostReason;
  // Nothing was found, and the mask begins or ends with a blank, which the
  // user cannot see but which is searched for as part of the mask.
  bool LeadingBlank = false;
  bool TrailingBlank = false;

  bool Any() const {
    return !StartDir.empty() || SkippedDirs || UnreadFiles || DescriptorLimit || OutOfMemory ||
           !LostStartDir.empty() || LeadingBlank || TrailingBlank;
  }
};

// The text that tells the user what went wrong, "" when nothing did.
std::string SearchProblemsText(const TSearchProblems& problems);
