#pragma once

#include "tv/core/event.h"

namespace tv {

// Where events come from: the keyboard and mouse of a terminal, or a script.
class TInputSource {
 public:
  virtual ~TInputSource() = default;

  // Waits at most `timeoutMs` for the next event. Returns false when none came.
  // A change of the terminal's size arrives as the command cmScreenChanged.
  virtual bool GetEvent(TEvent& event, int timeoutMs) = 0;
  // True once the input has gone for good (the terminal hung up while
  // SIGHUP was ignored) and everything it gave has been taken: no event
  // will ever come again.
  virtual bool Gone() const { return false; }
  // Stops and restarts reading while a child process owns the terminal.
  virtual void Suspend() {}
  virtual void Resume() {}
};

}  // namespace tv
