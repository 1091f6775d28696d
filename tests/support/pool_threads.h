#pragma once

// A pool made to hold a number of threads before a test measures the heap:
// the pool keeps each thread it makes, with a little of the heap, for as
// long as it lives, and makes one whenever a job finds none waiting. Jobs
// that only overlap by chance (a walk's threads, of which the first may
// walk the whole tree before the last starts) leave how many it made to
// the machine's load; these wait for each other, so that each has a
// thread of its own.
#include <condition_variable>
#include <mutex>

#include "search/walk/thread_pool.h"

// Makes `pool` hold at least `count` threads; how many it holds then.
inline int MakePoolThreads(TThreadPool& pool, int count) {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0, want = count;
  {
    TPoolJobs jobs(pool);
    int handed = 0;
    for (; handed < count; ++handed) {
      bool ran = jobs.Run([&] {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        changed.wait(lock, [&] { return started >= want; });
      });
      if (!ran)
        break;
    }
    {
      // The pool had no more to give: those handed wait for each other.
      std::lock_guard<std::mutex> lock(mutex);
      want = handed;
    }
    changed.notify_all();
  }
  return pool.Threads();
}
