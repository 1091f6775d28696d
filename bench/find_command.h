#pragma once

// Runs `find ROOT -iname PATTERN` with its output thrown away (or written
// to the file `out`), the yardstick the search benchmarks measure against.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

inline int RunFind(const char* root, const char* pattern, const char* out = "/dev/null") {
  const char* argv[] = {"find", root, "-iname", pattern, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc == 0)
    waitpid(pid, &status, 0);
  return rc;
}
