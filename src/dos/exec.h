#pragma once

#include <spawn.h>

#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

namespace dos {

// How a program run by Exec ended.
struct ExecResult {
  int Error = 0;     // errno when the program could not be started, else 0
  int ExitCode = 0;  // its exit status when it ended normally
  int Signal = 0;    // the signal that ended it, else 0

  bool Started() const { return Error == 0; }
};

// Runs the program at `path` (no PATH search, no shell in between) with
// `args` after argv[0] = path, in the current directory and environment,
// and waits until it ends. The child starts with the default handling of
// SIGINT, SIGQUIT and SIGXFSZ even when the caller ignores them. A child
// that stops itself is continued at once (a program that hands it the
// terminal would otherwise wait on a blank screen for ever); one stopped
// for reading the terminal from the background is continued once the
// caller's job is back in the foreground. A child that took the terminal
// for a process group of its own and ended without giving it back leaves
// it to the caller's group again.
ExecResult Exec(const std::string& path, const std::vector<std::string>& args = {});
// Like Exec, but the program starts in the host directory `dir` (the
// caller stays where it is). A directory that cannot be entered fails the
// start with its errno.
ExecResult ExecIn(const std::string& dir,
                  const std::string& path,
                  const std::vector<std::string>& args = {});
// Like Exec, but a `program` without a slash is looked up on the PATH, as
// a shell would; still no shell in between.
ExecResult ExecOnPath(const std::string& program, const std::vector<std::string>& args);

// Why the program at `path` could not be started, given the errno that
// Exec reported, in a few words for the user: "no such file", "it is a
// directory", "it is not executable"; else the system's own text.
std::string ExecFailureText(const std::string& path, int error);

// Spawn attributes under which a child starts with the default handling of
// `signals`, whatever the finder does with them: ignored dispositions would
// otherwise pass to the child across exec.
class ChildSignalDefaults {
 public:
  explicit ChildSignalDefaults(std::initializer_list<int> signals);
  ~ChildSignalDefaults();
  ChildSignalDefaults(const ChildSignalDefaults&) = delete;
  ChildSignalDefaults& operator=(const ChildSignalDefaults&) = delete;

  const posix_spawnattr_t* Get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

// While it lives, SIGINT and SIGQUIT are ignored: what a program that hands
// the terminal to a child holds around Exec, so Ctrl+C reaches only the
// child.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts();
  ~IgnoreInterrupts();
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
};

}  // namespace dos
