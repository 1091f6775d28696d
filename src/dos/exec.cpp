#include "dos/exec.h"

#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace dos {

namespace {

// The terminal of the finder's standard input; -1 when it has none.
int Terminal() {
  return isatty(STDIN_FILENO) ? STDIN_FILENO : -1;
}

// Whether no process is left in the terminal's foreground group: a child
// that led a group of its own (a shell with job control) ended and left
// the terminal to it.
bool ForegroundGone(int tty) {
  pid_t fg = tcgetpgrp(tty);
  return fg > 0 && fg != getpgrp() && kill(-fg, 0) != 0 && errno == ESRCH;
}

// Makes the finder's group the terminal's foreground again. Done while the
// group may count as background, which would stop the finder by SIGTTOU.
void TakeTerminalBack(int tty) {
  sigset_t ttou, saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &saved);
  tcsetpgrp(tty, getpgrp());
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// A child that stopped: one that stopped itself (an editor whose suspend
// reaches only itself) would leave the finder waiting for ever on a blank
// screen, so it goes on at once. One stopped for touching the terminal
// from the background (the finder's job was put there) goes on only once
// the job is in the foreground again: the system stops the whole job for
// it, and the report of the child's stop may come only after the job was
// brought back and continued; should the finder's group still be in the
// background, the finder waits, stopped, as its job does.
void ResumeStopped(pid_t pid, int stopSignal) {
  pid_t group = getpgid(pid);
  int tty = Terminal();
  if ((stopSignal == SIGTTIN || stopSignal == SIGTTOU) && tty >= 0) {
    pid_t fg = tcgetpgrp(tty);
    if (fg > 0 && fg != getpgrp() && fg != group)
      raise(SIGSTOP);
  }
  // A child that leads a group of its own is continued with its group.
  kill(group == pid && group != getpgrp() ? -pid : pid, SIGCONT);
}

ExecResult Run(const std::string& path,
               const std::vector<std::string>& args,
               bool onPath,
               const std::string& dir = {}) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ChildSignalDefaults attr{SIGINT, SIGQUIT, SIGXFSZ};
  ExecResult result;
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty())
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  int rc = onPath ? posix_spawnp(&pid, path.c_str(), &actions, attr.Get(), argv.data(), environ)
                  : posix_spawn(&pid, path.c_str(), &actions, attr.Get(), argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.Error = rc;
    return result;
  }
  int status = 0;
  for (;;) {
    if (waitpid(pid, &status, WUNTRACED) < 0) {
      if (errno == EINTR)
        continue;
      result.Error = errno;
      return result;
    }
    if (!WIFSTOPPED(status))
      break;
    ResumeStopped(pid, WSTOPSIG(status));
  }
  if (int tty = Terminal(); tty >= 0 && ForegroundGone(tty))
    TakeTerminalBack(tty);
  if (WIFEXITED(status))
    result.ExitCode = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    result.Signal = WTERMSIG(status);
  return result;
}

}  // namespace

ExecResult Exec(const std::string& path, const std::vector<std::string>& args) {
  return Run(path, args, false);
}

ExecResult ExecIn(const std::string& dir,
                  const std::string& path,
                  const std::vector<std::string>& args) {
  return Run(path, args, false, dir);
}

ExecResult ExecOnPath(const std::string& program, const std::vector<std::string>& args) {
  return Run(program, args, true);
}

std::string ExecFailureText(const std::string& path, int error) {
  struct stat st {};
  if (error == ENOENT || error == ENOTDIR)
    return "no such file";
  if (error == EACCES && stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      return "it is a directory";
    if (!S_ISREG(st.st_mode))
      return "it is not a program file";
    if (access(path.c_str(), X_OK) != 0)
      return "it is not executable";
  }
  return std::strerror(error);
}

ChildSignalDefaults::ChildSignalDefaults(std::initializer_list<int> signals) {
  posix_spawnattr_init(&attr_);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : signals)
    sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attr_, &defaults);
  posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF);
}

ChildSignalDefaults::~ChildSignalDefaults() {
  posix_spawnattr_destroy(&attr_);
}

IgnoreInterrupts::IgnoreInterrupts() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &savedInt_);
  sigaction(SIGQUIT, &ignore, &savedQuit_);
}

IgnoreInterrupts::~IgnoreInterrupts() {
  sigaction(SIGINT, &savedInt_, nullptr);
  sigaction(SIGQUIT, &savedQuit_, nullptr);
}

}  // namespace dos
