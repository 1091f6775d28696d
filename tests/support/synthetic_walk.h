#pragma once

// A walk made up in memory for the list's order: directories and entries
// with ties of every kind, and the order a pre-order walk meets them in.
#include <algorithm>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>

#include "dos/dos_time.h"
#include "search/order/file_entry.h"
#include "search/walk/entry_arena.h"

namespace test_support {

struct SyntheticWalk {
  TEntryArena arena;
  std::vector<TEntryDir*> dirs;
  std::vector<std::vector<size_t>> children;      // by index, in rank order
  std::vector<std::vector<TFileEntry*>> entries;  // per directory, in listing order

  // The entries as a pre-order walk meets them.
  std::vector<TFileEntry*> InWalkOrder() const {
    std::vector<TFileEntry*> order;
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
      size_t d = stack.back();
      stack.pop_back();
      order.insert(order.end(), entries[d].begin(), entries[d].end());
      for (size_t i = children[d].size(); i-- > 0;)
        stack.push_back(children[d][i]);
    }
    return order;
  }
};

// Few names, minutes and directory names, so that ties of every kind are
// common: equal names in many directories, names that agree in their
// first eight or sixteen bytes, equal minutes (seconds apart), and with
// `backslashes` equal directory texts of different directories (a host
// name holding a backslash gives them: "A\B" beside "A" holding "B").
inline SyntheticWalk MakeWalk(std::mt19937& random,
                              int dirCount,
                              int entryCount,
                              bool backslashes) {
  static const char* const kNames[] = {"A.TXT",
                                       "a.txt",
                                       "A1.TXT",
                                       "README",
                                       "README.TXT",
                                       "_x",
                                       "Z",
                                       "ABCDEFG",
                                       "ABCDEFGH",
                                       "ABCDEFGHI",
                                       "ABCDEFGH.",
                                       "file_0001.dat",
                                       "file_0002.dat",
                                       "file_0001.da",
                                       "a_long_name_past_sixteen_1",
                                       "a_long_name_past_sixteen_2",
                                       "a_long_name_past_sixteen"};
  static const char* const kDirNames[] = {"A",        "B",    "A.B", "AB",       "a",
                                          "SUB",      "A ",   "A[",  "module 1", "module 10",
                                          "module 2", "A\\B", "A\\", "B\\A"};
  size_t dirNames = std::size(kDirNames) - (backslashes ? 0 : 3);
  SyntheticWalk walk;
  for (int i = 0; i < dirCount; ++i) {
    auto* dir = new (walk.arena.Allocate(sizeof(TEntryDir), alignof(TEntryDir))) TEntryDir;
    std::string_view name = "C:\\WORK\\";
    if (i > 0) {
      size_t parent = random() % walk.dirs.size();
      name = kDirNames[random() % dirNames];
      // One directory lists a name once.
      bool taken = false;
      for (size_t sibling : walk.children[parent])
        taken = taken || walk.dirs[sibling]->OwnName() == name;
      if (taken)
        continue;
      dir->Below(walk.dirs[parent]);
      dir->ChildIndex = static_cast<std::uint32_t>(walk.children[parent].size());
      walk.children[parent].push_back(walk.dirs.size());
    }
    if (i == 0)
      dir->Below(nullptr);
    dir->Name = walk.arena.Copy(name);
    dir->NameSize = static_cast<std::uint32_t>(name.size());
    walk.dirs.push_back(dir);
    walk.children.emplace_back();
    walk.entries.emplace_back();
  }
  for (int i = 0; i < entryCount; ++i) {
    size_t d = random() % walk.dirs.size();
    std::string_view name = kNames[random() % std::size(kNames)];
    if (std::any_of(walk.entries[d].begin(), walk.entries[d].end(),
                    [&](const TFileEntry* e) { return e->Name() == name; }))
      continue;
    dos::DateTime dt{2021,
                     3,
                     4,
                     5,
                     static_cast<std::uint16_t>(random() % 3),
                     static_cast<std::uint16_t>(2 * (random() % 30))};
    walk.entries[d].push_back(
        TFileEntry::Make(walk.arena, name, dos::PackTime(dt), i, walk.dirs[d]));
  }
  return walk;
}

}  // namespace test_support
