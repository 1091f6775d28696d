// The walk's pool of threads and its queue. The parts and how data flows:
//   the plan     Start takes the budget of descriptors from what the
//                process has free and the threads it allows, tells the
//                visitor how many will call, and makes one Worker each;
//   the queue    directories met and not read yet, and batches of entries
//                to stat (batches first: each holds a descriptor); a thread
//                pops one (Pop), reads it and goes on with its first
//                subdirectory; the walk is over when the queue is empty and
//                no thread is busy, or when it is stopped;
//   the end      each thread tells the visitor when it has nothing more to
//                walk; Finish waits for them and names what went wrong, the
//                first of each kind in walk order.
#include "search/parallel_walk.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <new>

#include "dos/pseudo_mounts.h"
#include "dos/status.h"
#include "search/parallel_walk_parts.h"
#include "search/search_problems.h"

namespace {

// Whether a pre-order walk meets `a` before `b`: an ancestor before what
// lies below it, siblings by their rank.
bool DirBefore(const TWalkDir* a, const TWalkDir* b) {
  if (a == b)
    return false;
  while (a->Depth() > b->Depth()) {
    a = a->Parent();
    if (a == b)
      return false;  // b holds a
  }
  while (b->Depth() > a->Depth()) {
    b = b->Parent();
    if (a == b)
      return true;  // a holds b
  }
  while (a->Parent() != b->Parent()) {
    a = a->Parent();
    b = b->Parent();
  }
  return a->Rank() < b->Rank();
}

}  // namespace

int TParallelWalk::DefaultThreads() {
  cpu_set_t set;
  int cores = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  if (cores <= 0)
    cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores, 1, kMaxThreads);
}

TParallelWalk::TParallelWalk(TWalkVisitor& visitor, Options options)
    : visitor_(visitor), options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = DefaultThreads();
}

TParallelWalk::~TParallelWalk() {
  Stop();
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  if (!finished_)
    CloseAll();
}

void TParallelWalk::CloseAll() {
  // Directories never read give their parents' descriptors back.
  for (Dir* dir : queue_)
    Release(dir->Up);
  queue_.clear();
  batches_.clear();
  root_.Reset();
  // Every descriptor the walk held has been given back.
  assert(budget_.Held() == 0);
  finished_ = true;
}

void TParallelWalk::Start(int dirFd, std::string dirText) {
  dos::UniqueFd start(dirFd);  // ours to close until the budget holds it
  rootText_ = std::move(dirText);
  std::vector<dos::PseudoFileSystem> pseudo = dos::PseudoFileSystems();
  for (const dos::PseudoFileSystem& fs : pseudo) {
    pseudoDevs_.push_back(fs.Dev);
    if (fs.Automount) {
      autofsDevs_.push_back(fs.Dev);
      autofsNames_.push_back(fs.Name);
    }
  }
  // The start directory is open already and counted among what is open.
  plan_ = TDescriptorBudget::PlanFor(
      options_.Threads, TDescriptorBudget::PerThread(visitor_.FilesOpenedPerThread()), 1);
  if (plan_.Threads == 0)
    return;  // Finish says so
  budget_.SetShared(plan_.Shared);
  visitor_.Prepare(plan_.Threads);
  workers_.reserve(static_cast<size_t>(plan_.Threads));
  for (int i = 0; i < plan_.Threads; ++i) {
    workers_.push_back(std::make_unique<Worker>());
    workers_.back()->index = i;
  }
  Worker& first = *workers_.front();
  auto* top = new (first.arena.Allocate(sizeof(Dir), alignof(Dir))) Dir(nullptr, "", 0, 0);
  queue_.reserve(64);
  queue_.push_back(top);
  root_ = TWalkFd::Own(budget_, start.Release());
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    try {
      w->thread = std::thread([this, w] { Run(*w); });
    } catch (...) {
      // Fewer threads walk; the one that could not start counts as done.
      visitor_.ThreadDone(w->index, stop_);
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
    batch = batches_.back().release();
    batches_.pop_back();
  } else {
    dir = queue_.back();
    queue_.pop_back();
  }
  ++busy_;
  return true;
}

void TParallelWalk::Idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (--busy_ == 0 && queue_.empty() && batches_.empty())
    wake_.notify_all();
}

void TParallelWalk::Hand(Worker& worker, std::unique_ptr<StatBatch>& batch) {
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    batches_.push_back(std::move(batch));
    wake_.notify_one();
  } catch (const std::bad_alloc&) {
    Stat(worker, *batch);  // no room to hand it over: done here
    batch.reset();
  }
}

void TParallelWalk::Run(Worker& worker) {
  Dir* dir = nullptr;
  StatBatch* popped = nullptr;
  bool more = Pop(dir, popped);
  while (more) {
    if (popped != nullptr) {
      std::unique_ptr<StatBatch> batch(popped);
      try {
        Stat(worker, *batch);
        visitor_.Pause(worker.index);
      } catch (const std::bad_alloc&) {
        worker.outOfMemory = true;
        Stop();
      }
      batch.reset();
      Idle();
      more = Pop(dir, popped);
      continue;
    }
    int error = 0;
    TWalkFd fd = dir->Up == nullptr ? TWalkFd() : Open(dir, error);
    // A thread goes on with the first subdirectory of what it read, so a
    // deep narrow tree costs no hand-over between threads.
    while (dir != nullptr) {
      Dir* next = nullptr;
      if (dir->Up == nullptr || fd.Valid()) {
        try {
          next = Read(worker, dir, fd);
        } catch (const std::bad_alloc&) {
          worker.outOfMemory = true;
          Stop();
        }
      } else if (error > 0) {
        dir->Error = error;
        try {
          worker.skipped.push_back(dir);
        } catch (const std::bad_alloc&) {
          worker.outOfMemory = true;
        }
      }
      fd.Reset();
      if (next != nullptr && Stopped())
        next = nullptr;
      if (next != nullptr) {
        fd = std::move(worker.next);
        error = worker.nextError;
      }
      worker.next.Reset();
      dir = next;
    }
    Idle();
    more = Pop(dir, popped);
  }
  visitor_.ThreadDone(worker.index, stop_);
  std::lock_guard<std::mutex> lock(doneMutex_);
  done_.fetch_add(1, std::memory_order_release);
  doneCv_.notify_all();
}

void TParallelWalk::Failed(Worker& worker, const Dir* dir, std::string_view name, int error) {
  ++worker.failures;
  if (worker.failedDir == nullptr || DirBefore(dir, worker.failedDir) ||
      (dir == worker.failedDir && name < worker.failedName)) {
    try {
      worker.failedName = name;
      worker.failedDir = dir;
      worker.failedError = error;
    } catch (const std::bad_alloc&) {
      worker.outOfMemory = true;
    }
  }
}

std::string TParallelWalk::DirText(const Dir* dir) const {
  if (dir->Up == nullptr) {
    std::string self = rootText_;
    if (self.size() > 3 && self.back() == '\\')
      self.pop_back();
    return self;
  }
  std::string text;
  for (const Dir* d = dir; d->Up != nullptr; d = d->Up)
    text.insert(0, (text.empty() ? std::string() : "\\").insert(0, d->Name()));
  return rootText_ + text;
}

std::string TParallelWalk::HostPath(const Dir* dir) const {
  std::string path;
  for (const Dir* d = dir; d->Up != nullptr; d = d->Up)
    path.insert(0, (path.empty() ? std::string() : "/").insert(0, d->Name()));
  return path;
}

void TParallelWalk::Finish(TSearchProblems& problems) {
  for (auto& worker : workers_)
    if (worker->thread.joinable())
      worker->thread.join();
  CloseAll();
  if (plan_.Threads == 0) {
    problems.DescriptorLimit = plan_.Limit;
    return;
  }
  const Dir* first = nullptr;
  const Worker* failed = nullptr;
  for (auto& worker : workers_) {
    problems.SkippedDirs += static_cast<int>(worker->skipped.size());
    for (const Dir* dir : worker->skipped)
      if (first == nullptr || DirBefore(dir, first))
        first = dir;
    problems.UnreadFiles += worker->failures;
    const Dir* at = worker->failedDir;
    if (at != nullptr && (failed == nullptr || DirBefore(at, failed->failedDir) ||
                          (at == failed->failedDir && worker->failedName < failed->failedName)))
      failed = worker.get();
    problems.OutOfMemory = problems.OutOfMemory || worker->outOfMemory;
  }
  try {
    if (first != nullptr) {
      problems.FirstSkipped = DirText(first);
      problems.FirstSkippedReason = dos::Status::FromErrno(first->Error).Message();
      problems.FirstSkippedOsError = first->Error;
    }
    if (failed != nullptr) {
      std::string dir =
          failed->failedDir->Up == nullptr ? rootText_ : DirText(failed->failedDir) + "\\";
      problems.FirstUnread = dir + failed->failedName;
      // A file gone between the listing and its stat is "not found".
      int error = failed->failedError;
      problems.FirstUnreadReason =
          (error == ENOENT ? dos::Status::Failure(dos::DosError::FileNotFound, error)
                           : dos::Status::FromErrno(error))
              .Message();
      problems.FirstUnreadOsError = error;
    }
  } catch (const std::bad_alloc&) {
    problems.OutOfMemory = true;
  }
}
