#include "dialogs/text_find_job.h"

#include <utility>

TTextFindJob::TTextFindJob(int fd,
                           std::shared_ptr<const TTextMatcher> matcher,
                           std::uint64_t from,
                           TProgress progress,
                           TDone done)
    : matcher_(std::move(matcher)), progress_(std::move(progress)), done_(std::move(done)) {
  Schedule();
  thread_ = std::thread([this, fd, from] {
    // Each find has its buffer; a long line's room goes with it.
    TScanBuffer buffer;
    result_ = matcher_->Scan(fd, from, buffer, false, &stop_, &read_);
    over_.store(true, std::memory_order_release);
  });
}

TTextFindJob::~TTextFindJob() {
  Stop();
  if (thread_.joinable())
    thread_.join();
}

bool TTextFindJob::Serve() {
  if (delivered_)
    return false;
  if (!over_.load(std::memory_order_acquire)) {
    if (progress_)
      progress_(BytesRead());
    return true;
  }
  thread_.join();
  delivered_ = true;
  // The last thing done: `done` may end the job's owner, and this with it.
  TDone done = std::move(done_);
  if (done)
    done(result_);
  return false;
}
