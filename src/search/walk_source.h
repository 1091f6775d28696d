#pragma once

// What a search runs its query over: the walk of the disk, or the index
// that replays an earlier walk checked against the disk. Both hand the
// same visitor (walk_visitor.h) the same directories and entries; the
// search drives either the same way.

#include <cstdint>
#include <string>

struct TSearchProblems;

class TWalkSource {
 public:
  virtual ~TWalkSource() = default;
  // Starts on the directory open as `dirFd` (the source owns it from now
  // on); `dirText` names it in the problems ("C:\WORK\").
  virtual void Start(int dirFd, std::string dirText) = 0;
  // Asks every thread to stop soon; what was found stays.
  virtual void Stop() = 0;
  virtual bool Stopped() const = 0;
  // Whether every thread has finished (its ThreadDone returned).
  virtual bool Done() const = 0;
  // Waits at most `ms` milliseconds for Done.
  virtual void WaitDone(int ms) = 0;
  // Directories read so far; any thread may ask.
  virtual std::uint64_t DirsRead() const = 0;
  // The threads that call the visitor (after Start).
  virtual int Threads() const = 0;
  // Waits for the threads and notes in `problems` what went wrong.
  virtual void Finish(TSearchProblems& problems) = 0;
};
