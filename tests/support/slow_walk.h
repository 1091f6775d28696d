#pragma once

// Walk options for tests that watch a search while it runs: two threads,
// each directory held `ms` once it is read, so that the walk lasts long
// enough for the live list to show several times.
#include <chrono>
#include <string>
#include <thread>

#include "search/walk/parallel_walk.h"

inline TParallelWalk::Options SlowWalk(int ms = 10) {
  TParallelWalk::Options options;
  options.Threads = 2;
  options.AfterRead = [ms](const std::string&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  return options;
}
