#include "search/model/search_threads.h"

TThreadPool& SearchThreads() {
  static TThreadPool pool;
  return pool;
}
