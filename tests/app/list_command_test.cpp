// What --list says on standard error reaches the terminal as plain text:
// a name that holds control bytes cannot send it escape sequences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/list_command.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// Runs --list for `mask` and gives what it wrote on standard error, and its
// exit status; the list itself goes nowhere.
std::string ListErrors(const TempTree& tree, const std::string& mask) {
  std::string errors = tree.Root() + "-errors";  // beside the tree, not in it
  std::string seen = RunUnprivileged([&] {
    // The test's own standard output and error come back after.
    int keptOut = dup(1), keptErr = dup(2);
    int out = open("/dev/null", O_WRONLY);
    int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::string said = "no redirection";
    if (keptOut >= 0 && keptErr >= 0 && out >= 0 && err >= 0 && dup2(out, 1) >= 0 &&
        dup2(err, 2) >= 0) {
      TCommandLine line;
      line.Action = TCommandLine::TAction::kList;
      line.Mask = mask;
      line.HasMask = true;
      said = "code=" + std::to_string(RunListCommand(line));
    }
    std::fflush(nullptr);  // what stdio holds goes where it was written to
    for (int fd : {out, err})
      if (fd >= 0)
        close(fd);
    if (keptOut >= 0)
      dup2(keptOut, 1), close(keptOut);
    if (keptErr >= 0)
      dup2(keptErr, 2), close(keptErr);
    return said;
  });
  std::string text;
  if (int fd = open(errors.c_str(), O_RDONLY); fd >= 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  unlink(errors.c_str());
  return text + seen;
}

TEST(ListCommand, ControlBytesInANameReachTheTerminalAsQuestionMarks) {
  TempTree tree;
  chmod(tree.Root().c_str(), 0777);  // the unprivileged child writes beside it
  const std::string bad = "bad\x1b[31mRED\x1b]0;PWN\adir";
  tree.Dir("top");
  tree.File("top/a.txt");
  tree.Dir("top/" + bad);
  chmod(tree.Path("top/" + bad).c_str(), 0);
  // A mask's ";" separates masks: the start's name holds none.
  const std::string start = "st\x1b[1mart\a";
  tree.Dir(start);
  tree.File(start + "/b.txt");
  chmod(tree.Path(start).c_str(), 0);
  tree.MountAsC();
  // A directory met on the way, and the one the mask names.
  EXPECT_EQ(ListErrors(tree, tree.Path("top/*.txt")), "quarvel: cannot search " +
                                                          tree.Path("top/bad?[31mRED?]0;PWN?dir") +
                                                          ": Permission denied\n"
                                                          "code=0");
  EXPECT_EQ(ListErrors(tree, "C:\\" + start + "\\*.txt"),
            "quarvel: cannot search C:\\st?[1mart?: Permission denied\n"
            "code=2");
}

}  // namespace
