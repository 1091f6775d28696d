// The walk's threads and its queue. The parts and how data flows:
//   the plan     Start takes the budget of descriptors (from what the
//                process has free, or as given) and the threads it allows,
//                tells the visitor how many will call, and makes one Worker
//                each, run as a job on the pool;
//   the queue    directories met and not read yet, and batches of entries
//                to stat (batches first: each holds a descriptor); a thread
//                pops one (Pop), reads it and goes on with its first
//                subdirectory; the walk is over when the queue is empty and
//                no thread is busy, or when it is stopped;
//   the end      each thread tells the visitor when it has nothing more to
//                walk; Finish waits for them. What could not be read the
//                visitor hears as it happens (Failed).
#include "search/walk/parallel_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <new>

#include "dos/unique_fd.h"
#include "search/walk/parallel_walk_parts.h"

int TParallelWalk::DefaultThreads() {
  return TThreadPool::DefaultWalkers();
}

TParallelWalk::TParallelWalk(TWalkVisitor& visitor, Options options)
    : visitor_(visitor), options_(std::move(options)) {
  if (options_.Threads <= 0)
    options_.Threads = DefaultThreads();
}

TParallelWalk::~TParallelWalk() {
  Stop();
  if (jobs_)
    jobs_->Wait();
  if (!finished_)
    CloseAll();
}

void TParallelWalk::CloseAll() {
  // Directories never read give their parents' descriptors back.
  for (Dir* dir : queue_)
    Release(dir->Up());
  queue_.clear();
  batches_.clear();
  root_.Reset();
  // Every descriptor the walk held has been given back.
  assert(budget_.Held() == 0);
  finished_ = true;
}

void TParallelWalk::Start(int dirFd) {
  dos::UniqueFd start(dirFd);  // ours to close until the budget holds it
  // The start directory is open already and counted among what is open.
  plan_ = TDescriptorBudget::PlanFor(options_.Threads,
                                     TDescriptorBudget::PerThread(visitor_.FilesOpenedPerThread()),
                                     1, options_.Descriptors);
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
  TThreadPool* pool = options_.Pool;
  if (pool == nullptr) {
    ownPool_ = std::make_unique<TThreadPool>(plan_.Threads);
    pool = ownPool_.get();
  }
  jobs_ = std::make_unique<TPoolJobs>(*pool);
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    if (!jobs_->Run([this, w] { Run(*w); })) {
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
    TWalkFd fd = dir->Up() == nullptr ? TWalkFd() : Open(dir, error);
    // A thread goes on with the first subdirectory of what it read, so a
    // deep narrow tree costs no hand-over between threads.
    while (dir != nullptr) {
      Dir* next = nullptr;
      if (dir->Up() == nullptr || fd.Valid()) {
        try {
          next = Read(worker, dir, fd);
        } catch (const std::bad_alloc&) {
          worker.outOfMemory = true;
          Stop();
        }
      } else if (error > 0) {
        visitor_.Failed(*dir, "", error);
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

std::string TParallelWalk::HostPath(const Dir* dir) const {
  std::string path;
  for (const Dir* d = dir; d->Up() != nullptr; d = d->Up())
    path.insert(0, (path.empty() ? std::string() : "/").insert(0, d->Name()));
  return path;
}

TParallelWalk::Result TParallelWalk::Finish() {
  if (jobs_)
    jobs_->Wait();
  CloseAll();
  Result result;
  if (plan_.Threads == 0) {
    result.DescriptorLimit = plan_.Limit;
    return result;
  }
  for (auto& worker : workers_)
    result.OutOfMemory = result.OutOfMemory || worker->outOfMemory;
  return result;
}
