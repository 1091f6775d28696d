#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/unique_fd.h"

namespace dos {

// Where a printer device's bytes go: a file or device path, written by
// appending, or a command that gets each printout on its standard input.
struct PrinterDestination {
  bool IsCommand = false;
  std::string Path;                  // for a path
  std::vector<std::string> Command;  // program and arguments, for a command

  friend bool operator==(const PrinterDestination&, const PrinterDestination&) = default;
};

// "|prog arg ..." names a command, split at blanks (no quoting, no shell:
// nothing in it is interpreted); any other text names a path.
PrinterDestination ParsePrinterDestination(std::string_view text);

// QUARVEL_LPT1 when it is set and not empty; else "|lp" when the spooler's
// lp is on the PATH; else the device /dev/usb/lp0.
PrinterDestination PrinterDestinationFromEnvironment();

// A printer device. Every write reaches the destination at once (no
// buffering). A failing write is put to the critical-error handler under
// the device's name: Retry reopens the destination and writes again,
// Cancel makes the write fail, and the caller stops its printout there.
//
// A command destination runs one process per printout, started by the
// printout's first write and waited for by EndPrintout. A retried command
// is started afresh and given the printout from its beginning, so the job
// it prints is whole: what was written is kept for that in an anonymous
// file, not in the program's heap, so a printout of any length streams.
class Printer {
 public:
  Printer(std::string device, PrinterDestination destination);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Opens a path destination now, as DOS opens its devices at start-up. A
  // failure is not reported here: the next write tries again and reports.
  void Open();
  // Writes all of `bytes`; false once the user cancelled a failure.
  bool Write(std::string_view bytes);
  // Completes the printout: a command's input is closed and the command
  // waited for; its failure (exit status, signal) is reported like a write's.
  bool EndPrintout();

  const std::string& Device() const { return device_; }
  // How long a command may leave its input unread, or take to finish once
  // its input is closed, before the device counts as not ready.
  void SetNotReadyTimeoutMs(int ms) { timeoutMs_ = ms; }

 private:
  // Runs `step` until it succeeds ("") or the user cancels its failure.
  bool Attempt(const std::function<std::string()>& step);
  // Each returns "" on success, else the reason in the host's words.
  std::string Deliver(std::string_view bytes, size_t& done);
  std::string WriteFrom(std::string_view bytes, size_t& done);
  std::string StartCommand();
  std::string FinishCommand();
  // Closes the path, or kills and reaps the printout's command.
  void CloseDestination();
  // What the command wrote on its error output, its first line.
  std::string CommandComplaint();
  // Keeps `bytes`, written to the command, for a command started again;
  // Replay gives a fresh command all that was kept.
  void Keep(std::string_view bytes);
  std::string Replay();
  void ForgetJob();

  std::string device_;
  PrinterDestination destination_;
  UniqueFd fd_;            // the open path, or the command's input
  std::string openError_;  // why the path could not be opened
  pid_t child_ = -1;
  UniqueFd childErrors_;
  UniqueFd job_;  // the printout so far, for a command started again
  off_t jobBytes_ = 0;
  std::string jobLost_;  // why it could not be kept, "" when it is
  int timeoutMs_ = 10000;
};

// The program's LPT1, made by OpenLpt1 (a device that has nowhere to go
// until then).
Printer& Lpt1();
// Reads the destination from the environment and opens it; the program
// calls it once at start-up.
void OpenLpt1();

}  // namespace dos
