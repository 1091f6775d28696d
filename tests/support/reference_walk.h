#pragma once

// The walk as the plain single-threaded form does it: each directory read
// twice (its matches, then its subdirectories by "*.*" with the directory
// bit), each subdirectory entered by name and left by "..", every match
// inserted one by one into the sorted list. The yardstick the parallel
// walk's lists are compared with.
#include <memory>
#include <string>
#include <vector>

#include "dos/attributes.h"
#include "dos/current_dir.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/dos_find.h"

inline void ReferenceWalk(const std::string& pattern, TFileCollection& list) {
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
        list.Insert(new TFileEntry(rec.Name, rec.Time, rec.Size, dir));
    Level level;
    for (dos::Status s =
             dos::FindFirst("*.*", dos::faDirectory, rec, dos::FindDetail::NamesAndTypes);
         s.Ok(); s = dos::FindNext(rec))
      if (rec.Name[0] != '.' && (rec.Attr & dos::faDirectory))
        level.subdirs.push_back(rec.Name);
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
