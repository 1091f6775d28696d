#include "dos/exec.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace dos {

namespace {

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
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.Error = errno;
      return result;
    }
  }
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
