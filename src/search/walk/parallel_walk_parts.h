#pragma once
// What the files of the parallel walk share: the records of a directory, of
// a batch of entries to stat, and of a walking thread.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/walk/entry_arena.h"
#include "search/walk/parallel_walk.h"

// One directory met by the walk, in the arena of the thread that met it,
// until the walk goes.
struct TParallelWalk::Dir : TWalkDir {
  Dir(Dir* parent, const char* name, std::uint16_t nameSize, std::uint32_t rank) {
    parent_ = parent;
    name_ = name;
    nameSize_ = nameSize;
    depth_ = parent != nullptr ? parent->Depth() + 1 : 0;
    rank_ = rank;
  }
  void SetSelf(const struct stat* self) { self_ = self; }
  // Its parent, as the walk changes it (Parent() is the visitor's view).
  Dir* Up() const { return static_cast<Dir*>(parent_); }
  // What its subdirectories are opened through while some wait to be:
  // its own descriptor (Fd), the start's, or -1 (they are then opened from
  // the start). Set before they are queued, reset by the last of them.
  int At = -1;
  TWalkFd Fd;
  // A reference count on Fd: the subdirectories queued and not opened yet;
  // the last of them to be opened closes it (Release).
  std::atomic<int> Waiting{0};
  dev_t Dev = 0;  // its file system, once read
};

// Entries of one directory that another thread may stat: a descriptor of
// the directory lent to the batch, and the names with their types.
struct TParallelWalk::StatBatch {
  Dir* dir = nullptr;
  TWalkFd fd;
  std::vector<char> text;  // the names, each followed by a null
  std::vector<std::uint32_t> starts;
  std::vector<unsigned char> types;
  std::vector<bool> byOpening;  // whether the visitor asked to stat it by opening it
};

struct alignas(64) TParallelWalk::Worker {
  int index = 0;
  TEntryArena arena;           // the directories it met and their names
  std::vector<Dir*> children;  // of the directory being read
  // The first subdirectory of the directory just read, opened through it
  // (or why it could not be), for this thread to read next.
  TWalkFd next;
  int nextError = 0;
  bool outOfMemory = false;
};
