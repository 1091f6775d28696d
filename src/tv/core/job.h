#pragma once

namespace tv {

// Work that goes on beside the event loop (on threads of its own) and that
// the loop serves on the screen's thread: each turn of the loop, modal
// loops included, calls Serve of every scheduled job, and while one is
// scheduled the loop's wait for input is kept short, so that a job is
// served several times a second even when no key comes. A job's own
// threads never touch the list of jobs; it is the screen's thread's.
class TJob {
 public:
  // How long the loop's wait for input may last while a job is scheduled.
  static constexpr int kServeMs = 10;

  TJob() = default;
  virtual ~TJob();
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  // Asks to be served from the next turn of the loop on, until Serve
  // returns false. Throws std::bad_alloc when there is no room in the list.
  void Schedule();
  void Unschedule();
  bool Scheduled() const;

  // Takes what the job's threads have made and shows it. Returns whether
  // the job is to be served again.
  virtual bool Serve() = 0;

  // Serves each scheduled job once. A job's Serve that runs a loop of its
  // own (a message box) is not served again from inside it.
  static void ServeAll();
  static bool AnyScheduled();

  // On any thread: the loop's wait for input ends now rather than at
  // kServeMs, so that the next turn serves the jobs at once. A job's
  // threads call it when they have made what its Serve is waiting for (a
  // walk over, a list merged). Does nothing while no waker is set.
  static void Wake();
  // How the input in use ends its wait (async-signal-safe, as a write to
  // a pipe is); null: none. Set by the input driver.
  static void SetWaker(void (*waker)());
};

}  // namespace tv
