#pragma once

// The walk as the plain single-threaded form does it: each directory read
// twice (its matches, then its subdirectories by "*.*" with the directory
// bit), each subdirectory entered by name and left by "..", every match
// inserted one by one into the sorted list. The yardstick the parallel
// walk's lists are compared with.
//
// Its limits, each checked here in its plain form: directories whose names
// match the left-out masks are neither listed nor entered; no directory
// deeper than the most levels is entered; with one file system, none
// whose device differs from the start's.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "dos/attributes.h"
#include "dos/current_dir.h"
#include "dos/wildcard.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/dos_find.h"

struct ReferenceLimits {
  std::string leftOut;  // "build;.git"; "" leaves nothing out
  int maxDepth = -1;    // levels below the start entered; -1 for all
  bool oneFileSystem = false;
  bool hidden = false;  // directories whose names start with a point entered too
};

inline void ReferenceWalk(const std::string& pattern,
                          TFileCollection& list,
                          const ReferenceLimits& limits = {}) {
  auto leftOut = [&](const dos::SearchRec& rec) {
    std::string name = rec.Name;
    return !limits.leftOut.empty() && (rec.Attr & dos::faDirectory) && name != "." &&
           name != ".." && dos::MatchesWildcard(limits.leftOut, name);
  };
  struct stat start {};
  stat(".", &start);
  // An explicit stack of the subdirectories still to visit at each level.
  struct Level {
    std::vector<std::string> subdirs;
    size_t next = 0;
  };
  std::vector<Level> levels;
  auto collect = [&]() {
    std::string dir = dos::GetDir();
    if (dir.back() != '\\')
      dir += '\\';
    dos::SearchRec rec;
    if (!pattern.empty())
      for (dos::Status s = dos::FindFirst(pattern, dos::faAnyFile, rec); s.Ok();
           s = dos::FindNext(rec))
        if (!leftOut(rec))
          list.Insert(new TFileEntry(rec.Name, rec.Time, rec.Size, dir));
    Level level;
    int depth = static_cast<int>(levels.size());
    if (limits.maxDepth >= 0 && depth >= limits.maxDepth) {
      levels.push_back(std::move(level));
      return;
    }
    for (dos::Status s =
             dos::FindFirst("*.*", dos::faDirectory | (limits.hidden ? dos::faHidden : 0), rec,
                            dos::FindDetail::NamesAndTypes);
         s.Ok(); s = dos::FindNext(rec))
      if ((rec.Name[0] != '.' || (limits.hidden && rec.Name != "." && rec.Name != "..")) &&
          (rec.Attr & dos::faDirectory) && !leftOut(rec)) {
        struct stat sub {};
        if (limits.oneFileSystem &&
            (lstat(rec.Name.c_str(), &sub) != 0 || sub.st_dev != start.st_dev))
          continue;
        level.subdirs.push_back(rec.Name);
      }
    levels.push_back(std::move(level));
  };
  collect();
  while (!levels.empty()) {
    Level& top = levels.back();
    if (top.next == top.subdirs.size()) {
      levels.pop_back();
      if (!levels.empty())
        dos::ChDir("..");
      continue;
    }
    if (dos::ChDirChild(top.subdirs[top.next++]).Ok())
      collect();
  }
}
