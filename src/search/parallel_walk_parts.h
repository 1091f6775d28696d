#pragma once
// What the files of the parallel walk share: the records of a directory, of
// a batch of matches to stat, and of a walking thread.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "dos/dos_time.h"
#include "search/entry_arena.h"
#include "search/file_entry.h"
#include "search/parallel_walk.h"
#include "search/sort_run.h"

// One directory met by the walk. It lives in the arena of the thread that
// met it until the list goes, since its entries point at its Place.
struct TParallelWalk::Dir {
  TEntryDir Place;
  Dir* Parent = nullptr;
  const char* Name = "";
  std::uint16_t NameSize = 0;
  int Fd = -1;                  // open while subdirectories wait to be opened
  std::atomic<int> Waiting{0};  // subdirectories not opened yet
  int Error = 0;                // why it could not be read
};

// Matches of one directory whose stat any thread may do: the directory's
// own descriptor, and the names (in the batch's own arena, which goes with
// it: each entry takes a copy of its name).
struct TParallelWalk::StatBatch {
  Dir* dir = nullptr;
  int fd = -1;
  std::vector<std::string_view> names;
  TEntryArena text;
};

struct alignas(64) TParallelWalk::Worker {
  TEntryArena arena;
  TSortRun run;
  std::vector<Dir*> skipped;
  std::vector<Dir*> children;  // of the directory being read
  std::atomic<std::uint64_t> found{0};
  std::atomic<std::uint64_t> dirs{0};
  dos::HostTimePacker times;
  bool outOfMemory = false;
  std::thread thread;
};
