#pragma once

// What a search runs its query over: the walk of the disk, or the index
// that replays an earlier walk checked against the disk. Both hand the
// same visitor (walk_visitor.h) the same directories, entries and
// failures; the search drives either the same way.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// File systems a source does not enter, as the caller found them mounted:
// pseudo file systems (proc, sysfs...), known by their devices, and
// automount points, known by their names before they are opened (opening
// one for reading would mount what it stands for) and then by their
// devices.
struct TSkippedDevices {
  std::vector<dev_t> Pseudo;
  std::vector<dev_t> AutomountDevs;
  std::vector<std::string> AutomountNames;
};

// How a source's walk ended, beside what its visitor was told.
struct TWalkEnd {
  // The process's limit on open files when it left too few descriptors
  // to walk at all; 0 when it did not.
  int DescriptorLimit = 0;
  bool OutOfMemory = false;
};

class TWalkSource {
 public:
  virtual ~TWalkSource() = default;
  // Starts on the directory open as `dirFd` (the source owns it from now
  // on; it must be open for reading).
  virtual void Start(int dirFd) = 0;
  // Asks every thread to stop soon; what was found stays.
  virtual void Stop() = 0;
  virtual bool Stopped() const = 0;
  // Whether every thread has finished (its ThreadDone returned).
  virtual bool Done() const = 0;
  // Waits at most `ms` milliseconds for Done.
  virtual void WaitDone(int ms) = 0;
  // The threads that call the visitor (after Start).
  virtual int Threads() const = 0;
  // Waits for the threads. The directories the visitor was shown stay
  // valid until the source goes.
  virtual TWalkEnd Finish() = 0;
};
