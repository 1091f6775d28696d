#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "search/query/text_matcher.h"
#include "tv/core/job.h"

// A find in an open file that runs on a thread of its own while the
// screen's loop goes on (the viewer's F7 and Shift+F7): the thread reads
// the file through its descriptor (pread, so the viewer's own reads of it
// are not disturbed) to the first match, the end, a failure or a stop;
// Serve, on the screen's thread, tells how far it has read while it runs
// and hands the result on once, when it is over.
class TTextFindJob : public tv::TJob {
 public:
  using TProgress = std::function<void(std::uint64_t bytesRead)>;
  using TDone = std::function<void(const TTextMatcher::Result& result)>;

  // Starts at once and is scheduled. `fd` stays the caller's and must stay
  // open while the job lives.
  TTextFindJob(int fd,
               std::shared_ptr<const TTextMatcher> matcher,
               std::uint64_t from,
               TProgress progress,
               TDone done);
  // Stops the thread and waits for it; `done` is not called then.
  ~TTextFindJob() override;

  // Asks the thread to stop: the result says Stopped, unless it was over.
  void Stop() { stop_.store(true, std::memory_order_relaxed); }
  // Until `done` was called.
  bool Running() const { return !delivered_; }
  std::uint64_t BytesRead() const { return read_.load(std::memory_order_relaxed); }
  const TTextMatcher& Matcher() const { return *matcher_; }

  bool Serve() override;

 private:
  std::shared_ptr<const TTextMatcher> matcher_;
  TProgress progress_;
  TDone done_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> read_{0};
  // Written by the thread before `over_` is set (release), read by the
  // screen's thread after it saw `over_` (acquire).
  TTextMatcher::Result result_;
  std::atomic<bool> over_{false};
  bool delivered_ = false;
  std::thread thread_;
};
