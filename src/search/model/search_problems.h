#pragma once

#include <string>
#include <vector>

#include "dos/status.h"

// What went wrong on a search's way, to be told to the user afterwards.
struct TSearchProblems {
  // The directory the mask names could not be entered ("" when it was):
  // its full path, or as the mask gives it when it names no drive or goes
  // above a root; the error and the reason in words.
  // Each failure of a host call also keeps its errno (0: none), for a
  // report in the host's words.
  std::string StartDir;
  dos::DosError StartError = dos::DosError::None;
  std::string StartReason;
  int StartOsError = 0;
  // Subdirectories that could not be entered and were left out.
  int SkippedDirs = 0;
  std::string FirstSkipped;
  std::string FirstSkippedReason;
  int FirstSkippedOsError = 0;
  // Entries that were listed but could not be stat'ed (gone meanwhile, or
  // not to be looked at): left out.
  int UnreadFiles = 0;
  std::string FirstUnread;
  std::string FirstUnreadReason;
  int FirstUnreadOsError = 0;
  // The limit on open files (ulimit -n) left too few descriptors to search
  // at all: that limit; 0 when it did not.
  int DescriptorLimit = 0;
  // Nothing at all could be searched: the directory the search starts in
  // could not be read, or no descriptor was left to read it.
  bool NothingSearched = false;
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
  // Nothing was found, and the mask holds what users of other tools expect
  // to mean something else: a `*` mask without a point, which finds only
  // names without one ("README*", told to try "README*.*"); brackets,
  // which are no wildcards here; a directory part that does not start at
  // a root, which is ignored ("SRC\", told to try the whole path).
  std::string PointMask;
  // A mask that is a plain word, no wildcard and no point ("resolv"),
  // which finds only a name that is exactly that word; told to try
  // "*resolv*.*" for the names that hold it.
  std::string PlainWord;
  bool Brackets = false;
  // A mask in quotes, as a shell wants it ("*.txt"): here the quotes are
  // part of the names looked for; told the mask without them.
  std::string Unquoted;
  std::string IgnoredDir;
  std::string RootedMask;
  // Nothing was found because the mask names a directory and no file
  // ("C:\SRC\"): the mask that lists all of that directory ("C:\SRC\*.*").
  std::string AllOfDir;

  bool Any() const {
    return !StartDir.empty() || SkippedDirs || UnreadFiles || DescriptorLimit || OutOfMemory ||
           !LostStartDir.empty() || LeadingBlank || TrailingBlank || !PointMask.empty() ||
           !PlainWord.empty() || Brackets || !Unquoted.empty() || !IgnoredDir.empty() ||
           !AllOfDir.empty();
  }
};

struct TSearchMask;
class TWalkFailures;

// Notes in `problems` what a walk from `startText` ("C:\WORK\") could not
// read, as its visitor heard it: the directories left out and the entries
// that could not be stat'ed, the first of each named. `goneIsNotFound`: an
// entry gone since its directory was listed is "not found" (a stat's), not
// a path's failure. The walk's failures first: a later call names its
// first only when none was named before.
void NoteWalkFailures(const TWalkFailures& failures,
                      const std::string& startText,
                      bool goneIsNotFound,
                      TSearchProblems& problems);

// Notes in `problems` the hints for a mask that found nothing, walked
// from `searchDir` ("C:\WORK").
void NoteMaskHints(const TSearchMask& mask,
                   const std::string& searchDir,
                   TSearchProblems& problems);

// The text that tells the user what went wrong, "" when nothing did: the
// finder's sentences, one a line (each line ended by a carriage return
// but the last).
std::string SearchProblemsText(const TSearchProblems& problems);

// The same as a command-line tool says it, one line each, to follow
// "quarvel: ": lower case and no full stop, the directories met on the
// way and the files as host paths, and the host's words for a failed
// call ("cannot search /srv/x: Permission denied"). The directory the mask
// names is `startGiven` when the user gave it (as typed), else its DOS
// path.
std::vector<std::string> SearchProblemLines(const TSearchProblems& problems,
                                            const std::string& startGiven);
