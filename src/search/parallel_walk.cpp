// The walk's pool of threads and its queue. The parts and how data flows:
//   the pool     Start makes one Worker per thread, each with its own arena
//                (entries, names, directory records) and sort run; Finish
//                waits for them;
//   the queue    directories met and not read yet, and batches of matches
//                to stat (batches first: each holds a descriptor); a thread
//                pops one (Pop), reads it and goes on with its first
//                subdirectory; the walk is over when the queue is empty and
//                no thread is busy, or when it is stopped;
//   opening      parallel_walk_open.cpp: a directory through its parent's
//                descriptor, within a budget of descriptors;
//   reading      parallel_walk_read.cpp: one listing per directory, its
//                matches stat'ed and made entries (per-directory batches
//                in the thread's run), its subdirectories queued;
//   the sort     sort_run.h, on these threads when the walk is over; Finish
//                names the first skipped directory in walk order, gives the
//                arenas to the list and takes the sorted entries into it.
#include "search/parallel_walk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "dos/dos_time.h"
#include "dos/status.h"
#include "search/entry_order.h"
#include "search/file_collection.h"
#include "search/file_entry.h"
#include "search/parallel_walk_parts.h"
#include "search/search_problems.h"
#include "search/sort_run.h"

int TParallelWalk::DefaultThreads() {
  cpu_set_t set;
  int cores = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  if (cores <= 0)
    cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxThreads);
}

TParallelWalk::TParallelWalk(std::string pattern, Options options)
    : pattern_(std::move(pattern)), options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = DefaultThreads();
}

TParallelWalk::~TParallelWalk() {
  // The threads' last work, the sort, ends on its own.
  Stop();
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  if (!finished_)
    CloseAll();
}

void TParallelWalk::CloseAll() {
  // Directories never read give their parents back; the start, when it
  // was never read, closes its own.
  for (Dir* dir : queue_) {
    Release(dir->Parent);
    if (dir->Parent == nullptr && dir->Fd >= 0)
      close(dir->Fd);
  }
  queue_.clear();
  for (StatBatch* batch : batches_) {
    close(batch->fd);
    open_.fetch_sub(1, std::memory_order_relaxed);
    delete batch;
  }
  batches_.clear();
  if (rootFd_ >= 0)
    close(rootFd_);
  rootFd_ = -1;
  finished_ = true;
}

void TParallelWalk::Start(int dirFd, std::string dirText, bool atDriveRoot) {
  // Until the root is queued, the descriptor is ours to close.
  struct Guard {
    int fd;
    ~Guard() {
      if (fd >= 0)
        close(fd);
    }
  } guard{dirFd};
  rootText_ = std::move(dirText);
  atDriveRoot_ = atDriveRoot;
  pseudo_ = dos::PseudoMountPoints();
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    budget_ = static_cast<int>(std::clamp<rlim_t>(limit.rlim_cur / 2, 16, 4096));
  else
    budget_ = 4096;

  // An empty pattern matches nothing: there is nothing to read.
  if (pattern_.empty())
    return;
  workers_.reserve(static_cast<size_t>(options_.Threads));
  for (int i = 0; i < options_.Threads; ++i)
    workers_.push_back(std::make_unique<Worker>());
  std::vector<TSortRun*> runs;
  runs.reserve(workers_.size());
  for (auto& worker : workers_)
    runs.push_back(&worker->run);
  final_ = std::make_unique<TFinalSort>(std::move(runs));
  Worker& first = *workers_.front();
  auto* start = new (first.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir;
  start->Place.Name = first.arena.Copy(rootText_);
  start->Place.NameSize = static_cast<std::uint32_t>(rootText_.size());
  first.run.AddDir(&start->Place);
  queue_.reserve(64);
  rootFd_ = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  start->Fd = guard.fd;
  guard.fd = -1;
  open_.store(rootFd_ >= 0 ? 2 : 1);
  queue_.push_back(start);
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    try {
      w->thread = std::thread([this, w] { Run(*w); });
    } catch (...) {
      // Fewer threads walk; the one that could not start counts as done.
      final_->Leave();
      done_.fetch_add(1);
    }
  }
}

void TParallelWalk::Stop() {
  stop_.store(true, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

bool TParallelWalk::Done() const {
  return done_.load(std::memory_order_acquire) == static_cast<int>(workers_.size());
}

void TParallelWalk::WaitDone(int ms) {
  // Apart from the queue's lock, so that a waiting screen does not slow
  // the threads that take work.
  std::unique_lock<std::mutex> lock(doneMutex_);
  doneCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Done(); });
}

std::uint64_t TParallelWalk::Found() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->found.load(std::memory_order_relaxed);
  return n;
}

std::uint64_t TParallelWalk::DirsRead() const {
  std::uint64_t n = 0;
  for (const auto& worker : workers_)
    n += worker->dirs.load(std::memory_order_relaxed);
  return n;
}

bool TParallelWalk::Pop(Dir*& dir, StatBatch*& batch) {
  dir = nullptr;
  batch = nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock,
             [this] { return Stopped() || !queue_.empty() || !batches_.empty() || busy_ == 0; });
  if (Stopped() || (queue_.empty() && batches_.empty())) {
    wake_.notify_all();
    return false;
  }
  // Batches first: each holds a descriptor and memory.
  if (!batches_.empty()) {
    batch = batches_.back();
    batches_.pop_back();
  } else {
    dir = queue_.back();
    queue_.pop_back();
  }
  ++busy_;
  return true;
}

void TParallelWalk::Hand(Worker& worker, StatBatch* batch) {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    batches_.push_back(batch);
    wake_.notify_one();
  } catch (const std::bad_alloc&) {
    Stat(worker, batch);  // no room to hand it over: done here
  }
}

void TParallelWalk::Run(Worker& worker) {
  Dir* dir = nullptr;
  StatBatch* batch = nullptr;
  bool more = Pop(dir, batch);
  while (more) {
    if (batch != nullptr) {
      try {
        Stat(worker, batch);
      } catch (const std::bad_alloc&) {
        worker.outOfMemory = true;
        Stop();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0 && queue_.empty() && batches_.empty())
          wake_.notify_all();
      }
      more = Pop(dir, batch);
      continue;
    }
    // A thread goes on with the first subdirectory of what it read, so a
    // deep narrow tree costs no hand-over between threads.
    Dir* next = nullptr;
    try {
      next = Read(worker, dir);
    } catch (const std::bad_alloc&) {
      worker.outOfMemory = true;
      Stop();
    }
    if (next != nullptr && Stopped()) {
      Release(next->Parent);
      next = nullptr;
    }
    if (next != nullptr) {
      dir = next;
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0 && queue_.empty() && batches_.empty())
        wake_.notify_all();
    }
    more = Pop(dir, batch);
  }
  // What the threads found goes in order now, on these threads.
  if (worker.outOfMemory)
    final_->NoteOutOfMemory();
  final_->Run(worker.run);
  std::lock_guard<std::mutex> lock(doneMutex_);
  done_.fetch_add(1, std::memory_order_release);
  doneCv_.notify_all();
}

void TParallelWalk::Finish(TFileCollection& list, TSearchProblems& problems) {
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  CloseAll();

  const Dir* first = nullptr;
  for (auto& worker : workers_) {
    problems.SkippedDirs += static_cast<int>(worker->skipped.size());
    for (const Dir* dir : worker->skipped)
      if (first == nullptr || WalkedBefore(&dir->Place, &first->Place))
        first = dir;
    problems.OutOfMemory = problems.OutOfMemory || worker->outOfMemory;
  }
  try {
    if (first != nullptr) {
      problems.FirstSkipped = SkippedText(first);
      problems.FirstSkippedReason = dos::Status::FromErrno(first->Error).Message();
    }
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }

  if (!final_)
    return;
  try {
    list.ReserveArenas(workers_.size());
  } catch (const std::bad_alloc&) {
    // No room to keep the arenas: the entries go with them.
    problems.OutOfMemory = true;
    return;
  }
  for (auto& worker : workers_)
    list.AdoptArena(std::move(worker->arena));
  if (final_->Done())
    final_->TakeInto(list);
  problems.OutOfMemory = problems.OutOfMemory || final_->OutOfMemory();
}
