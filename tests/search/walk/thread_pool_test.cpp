// The pool of threads that walks, writes and frees: each job starts at
// once on a thread of its own (a walk's threads wait for each other), up
// to the pool's most; threads are kept for the jobs that follow; a group
// of jobs is waited for as threads are joined; a forked child runs its
// jobs on threads of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "search/walk/thread_pool.h"
#include "support/child_text.h"

namespace {

// Jobs that hold their thread until the gate opens.
class Gate {
 public:
  void Hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  // Waits until `n` jobs hold.
  void AwaitHeld(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return held_ >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool open_ = false;
};

TEST(ThreadPool, JobsThatWaitForEachOtherEachGetAThreadAtOnce) {
  for (int jobs : {1, 2, 7}) {
    TThreadPool pool;
    TPoolJobs group(pool);
    Gate gate;
    for (int i = 0; i < jobs; ++i)
      ASSERT_TRUE(group.Run([&] { gate.Hold(); })) << jobs;
    // Every job holds its thread at once: none waits behind another.
    gate.AwaitHeld(jobs);
    EXPECT_EQ(pool.Threads(), jobs);
    EXPECT_EQ(group.Running(), jobs);
    gate.Open();
    group.Wait();
    EXPECT_EQ(group.Running(), 0);
  }
}

TEST(ThreadPool, PastItsMostAJobIsRefusedAndNotRun) {
  TThreadPool pool(2);
  TPoolJobs group(pool);
  Gate gate;
  std::atomic<int> ran{0};
  ASSERT_TRUE(group.Run([&] { gate.Hold(); }));
  ASSERT_TRUE(group.Run([&] { gate.Hold(); }));
  gate.AwaitHeld(2);
  EXPECT_FALSE(group.Run([&] { ran.fetch_add(1); }));
  EXPECT_EQ(group.Running(), 2);
  gate.Open();
  group.Wait();
  EXPECT_EQ(ran.load(), 0);
  // Its threads wait for more: the next jobs run on them, two at a time.
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(group.Run([&] { ran.fetch_add(1); })) << round;
    ASSERT_TRUE(group.Run([&] { ran.fetch_add(1); })) << round;
    group.Wait();
  }
  EXPECT_EQ(ran.load(), 10);
  EXPECT_EQ(pool.Threads(), 2);
}

TEST(ThreadPool, AGroupIsWaitedForUntilEachOfItsJobsHasReturned) {
  TThreadPool pool;
  std::atomic<int> done{0};
  {
    TPoolJobs group(pool);
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(group.Run([&] {
        for (int k = 0; k < 1000; ++k)
          done.fetch_add(1, std::memory_order_relaxed);
      }));
    group.Wait();
    EXPECT_EQ(done.load(), 20 * 1000);
  }
  // And a group that goes waits for its jobs first.
  std::atomic<int> later{0};
  {
    TPoolJobs group(pool);
    ASSERT_TRUE(group.Run([&] { later.store(1); }));
  }
  EXPECT_EQ(later.load(), 1);
}

TEST(ThreadPool, AForkedChildRunsItsJobsOnThreadsOfItsOwn) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the thread sanitizer ends a child that makes threads after a fork";
#endif
  TThreadPool pool;
  {
    TPoolJobs group(pool);
    ASSERT_TRUE(group.Run([] {}));
  }
  ASSERT_EQ(pool.Threads(), 1);
  std::string text = ChildText([&] {
    std::atomic<int> ran{0};
    TPoolJobs group(pool);
    if (!group.Run([&] { ran.store(1); }))
      return std::string("refused");
    group.Wait();
    return "ran " + std::to_string(ran.load()) + " on " + std::to_string(pool.Threads());
  });
  EXPECT_EQ(text, "ran 1 on 1");
}

}  // namespace
