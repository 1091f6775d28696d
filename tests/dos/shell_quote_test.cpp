// A path with a line end or a control byte, quoted for a shell so that
// pasting it runs nothing and gives back exactly its bytes.
#include "dos/shell_quote.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/temp_tree.h"

namespace {

struct QuoteCase {
  std::string text;
  bool control;
  std::string quoted;
};

const QuoteCase kQuotes[] = {
    {"/home/ann/notes.txt", false, "$'/home/ann/notes.txt'"},
    {"/tmp/a b/it's~x.txt", false, "$'/tmp/a b/it\\'s~x.txt'"},
    {"back\\slash", false, "$'back\\\\slash'"},
    {"\xC3\xA9t\xC3\xA9", false, "$'\xC3\xA9t\xC3\xA9'"},  // letters beyond ASCII kept
    {"a\nb", true, "$'a\\nb'"},
    {"tab\there\r", true, "$'tab\\there\\r'"},
    {"us\x1f"
     "x",
     true, "$'us\\x1fx'"},
    {"\x1b]0;PWN\x07", true, "$'\\x1b]0;PWN\\x07'"},
    {"\x01"
     "1",
     true, "$'\\x011'"},  // a digit after the escape stays a digit
    {"del\x7F", true, "$'del\\x7f'"},
    {"c1\xC2\x9B"
     "31m",
     true, "$'c1\\xc2\\x9b31m'"},                // CSI of the second set
    {"\xC2\xA0nbsp", false, "$'\xC2\xA0nbsp'"},  // U+00A0 is no control
    {"x\n;touch PWNED\n", true, "$'x\\n;touch PWNED\\n'"},
};

class ShellQuoteTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(ShellQuoteTest, EscapesWhatTheShellWouldActOn) {
  const QuoteCase& c = GetParam();
  EXPECT_EQ(dos::HoldsControlBytes(c.text), c.control);
  EXPECT_EQ(dos::DollarQuoted(c.text), c.quoted);
}

INSTANTIATE_TEST_SUITE_P(Table, ShellQuoteTest, testing::ValuesIn(kQuotes));

// What bash makes of the quoted word, as one pasted into it: its printf of
// the word's bytes. The command runs in an empty directory, where a command
// run by a line end would leave a file.
TEST(ShellQuotePaste, TheShellGivesBackExactlyTheBytesAndRunsNothing) {
  if (access("/bin/bash", X_OK) != 0)
    GTEST_SKIP() << "no bash";
  for (const QuoteCase& c : kQuotes) {
    TempTree tree;
    std::string script = "cd '" + tree.Root() + "' && printf %s " + dos::DollarQuoted(c.text);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.quoted;
    EXPECT_EQ(got, c.text) << c.quoted;
    EXPECT_NE(access(tree.Path("PWNED").c_str(), F_OK), 0) << c.quoted;
  }
}

}  // namespace
