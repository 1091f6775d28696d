#pragma once

// Runs a check where file permissions hold. As root, whom they do not
// stop, it runs in a forked child that has given up its privileges; the
// child sends back the text that the check gives, so that the test
// compares texts and a failure shows what the child saw.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

inline std::string RunUnprivileged(const std::function<std::string()>& body) {
  if (geteuid() != 0)
    return body();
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
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(99);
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
