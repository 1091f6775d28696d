#pragma once

#include "dos/exec.h"
#include "tv/app/services_guard.h"

// The terminal lent to a child program (the command interpreter, the
// editor) for the life of the loan: the services off, and Ctrl+C and
// Ctrl+\ ignored by the finder so that they reach only the child.
//
// Out of raw mode the terminal turns those keys into signals, so the
// ignoring starts before the terminal leaves raw mode and ends only once
// it is back in raw mode: at no moment can a key raise a signal that the
// finder does not ignore. However the scope ends, the services come back
// on (see TServicesGuard).
class TTerminalLoan {
 public:
  TTerminalLoan() = default;
  TTerminalLoan(const TTerminalLoan&) = delete;
  TTerminalLoan& operator=(const TTerminalLoan&) = delete;

 private:
  // Made first and ended last: the order of the two is the point.
  dos::IgnoreInterrupts ignoring_;
  tv::TServicesGuard services_{tv::TServicesGuard::Off};
};
