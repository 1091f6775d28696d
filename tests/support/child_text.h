#pragma once

// Runs a check in a forked child (one that changes what the whole process
// may do: its limits, its privileges, its mounts) and gives back the text
// the check gives, so that the test compares texts and a failure shows
// what the child saw.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

inline std::string ChildText(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0)
    return "no pipe to the child";
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return "no child: fork failed";
  }
  if (pid == 0) {
    close(fds[0]);
    std::string text = body();
    for (size_t done = 0; done < text.size();) {
      ssize_t n = write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0 && errno != EINTR)
        _exit(98);
      done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0)
      text.append(buffer, static_cast<size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status))
    text += "\n(the child was ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  else if (WEXITSTATUS(status) != 0)
    text += "\n(the child exited with status " + std::to_string(WEXITSTATUS(status)) + ")";
  return text;
}
