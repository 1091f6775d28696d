#include "search/model/search_threads.h"

#include <unistd.h>

TThreadPool& SearchThreads() {
  static TThreadPool pool;
  static const pid_t madeIn = getpid();
  if (getpid() == madeIn)
    return pool;
  // A child forked from the process that made the pool has none of its
  // threads, and its lock and condition variable as they stood at the
  // fork (held, or with waiters that will never come): it leaves that pool
  // alone, never used nor ended, and makes one of its own.
  static TThreadPool* own = nullptr;
  static pid_t ownIn = 0;
  if (own == nullptr || ownIn != getpid()) {
    own = new TThreadPool;
    ownIn = getpid();
  }
  return *own;
}
