// The printer device: where its bytes go, and how failures are put to the
// critical-error handler and retried.
#include "dos/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/critical_error.h"
#include "dos/heap.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"

namespace {

using dos::ParsePrinterDestination;
using dos::Printer;
using dos::PrinterDestination;
using testing_support::ScopedEnv;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

PrinterDestination Command(std::vector<std::string> argv) {
  return {true, "", std::move(argv)};
}

PrinterDestination PathTo(std::string path) {
  return {false, std::move(path), {}};
}

TEST(ParsePrinterDestination, PathsAndCommandsSplitAtBlanks) {
  const struct {
    const char* text;
    PrinterDestination expected;
  } cases[] = {
      {"/tmp/printout.txt", PathTo("/tmp/printout.txt")},
      {"relative name", PathTo("relative name")},
      {"a|b", PathTo("a|b")},
      {"|lp", Command({"lp"})},
      {"|  /usr/bin/lpr\t-P  office ", Command({"/usr/bin/lpr", "-P", "office"})},
      // No shell: separators and quotes are plain characters of the words.
      {"|lp; rm 'x y'", Command({"lp;", "rm", "'x", "y'"})},
      {"|", Command({})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParsePrinterDestination(c.text), c.expected) << c.text;
}

TEST(PrinterDestinationFromEnvironment, VariableThenSpoolerThenDevice) {
  TempTree tree;
  tree.Dir("bin");
  tree.File("bin/lp");
  chmod(tree.Path("bin/lp").c_str(), 0755);
  tree.Dir("empty");

  ScopedEnv lpt1("QUARVEL_LPT1", "|/usr/bin/lpr -P office");
  EXPECT_EQ(dos::PrinterDestinationFromEnvironment(), Command({"/usr/bin/lpr", "-P", "office"}));

  lpt1.Set("");  // empty counts as unset
  ScopedEnv path("PATH", tree.Path("empty") + ":" + tree.Path("bin"));
  EXPECT_EQ(dos::PrinterDestinationFromEnvironment(), Command({"lp"}));

  lpt1.Set(std::nullopt);
  path.Set(tree.Path("empty"));
  EXPECT_EQ(dos::PrinterDestinationFromEnvironment(), PathTo("/dev/usb/lp0"));
}

// Records each question of the critical-error handler and answers from a
// script (Cancel once the script is used up).
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dos::SetCriticalErrorHandler([this](const std::string& device, const std::string& reason) {
      asked.push_back(device + ": " + reason);
      if (onAsk)
        onAsk();
      if (answers.empty())
        return false;
      bool retry = answers.front();
      answers.erase(answers.begin());
      return retry;
    });
  }
  void TearDown() override { dos::SetCriticalErrorHandler(nullptr); }

  TempTree tree;
  std::vector<std::string> asked;
  std::vector<bool> answers;
  std::function<void()> onAsk;
};

TEST_F(PrinterTest, PathIsAppendedToAndCreatedWhenMissing) {
  tree.File("old.txt", "before\n");
  for (const char* name : {"old.txt", "new.txt"}) {
    Printer lpt("LPT1", PathTo(tree.Path(name)));
    lpt.Open();
    ASSERT_TRUE(lpt.Write("line\r\n"));
    ASSERT_TRUE(lpt.Write("\f"));
    ASSERT_TRUE(lpt.EndPrintout());
  }
  EXPECT_EQ(ReadAll(tree.Path("old.txt")), "before\nline\r\n\f");
  EXPECT_EQ(ReadAll(tree.Path("new.txt")), "line\r\n\f");
  EXPECT_TRUE(asked.empty());
}

TEST_F(PrinterTest, EachWriteReachesTheDestinationAtOnce) {
  Printer lpt("LPT1", PathTo(tree.Path("out.txt")));
  lpt.Open();
  ASSERT_TRUE(lpt.Write("first\r\n"));
  EXPECT_EQ(ReadAll(tree.Path("out.txt")), "first\r\n");
}

TEST_F(PrinterTest, FailingPathsAskOnceAndCancelFails) {
  tree.Dir("a-directory");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"/dev/full", "LPT1: /dev/full: No space left on device"},
      {tree.Path("a-directory"), "LPT1: " + tree.Path("a-directory") + ": Is a directory"},
      {tree.Path("missing/out.txt"),
       "LPT1: " + tree.Path("missing/out.txt") + ": No such file or directory"},
      // A device node that is absent is not made into a plain file.
      {"/dev/quarvel-no-such-printer",
       "LPT1: /dev/quarvel-no-such-printer: No such file or directory"},
  };
  for (const auto& c : cases) {
    asked.clear();
    Printer lpt("LPT1", PathTo(c.path));
    lpt.Open();
    EXPECT_FALSE(lpt.Write("line\r\n")) << c.path;
    EXPECT_EQ(asked, std::vector<std::string>{c.reason});
  }
  EXPECT_FALSE(Exists("/dev/quarvel-no-such-printer"));
}

TEST_F(PrinterTest, RetryReopensAndWritesTheSameBytes) {
  std::string path = tree.Path("later/out.txt");
  Printer lpt("LPT1", PathTo(path));
  lpt.Open();  // fails: the directory is not there yet
  answers = {true};
  onAsk = [&] { tree.Dir("later"); };
  ASSERT_TRUE(lpt.Write("line\r\n"));
  ASSERT_TRUE(lpt.Write("\f"));
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(ReadAll(path), "line\r\n\f");
}

TEST_F(PrinterTest, CommandGetsEachPrintoutOnItsInput) {
  std::string out = tree.Path("spool.txt");
  Printer lpt("LPT1", Command({"tee", "-a", out}));  // found on the PATH
  for (const char* job : {"one\r\n", "two\r\n"}) {
    ASSERT_TRUE(lpt.Write(job));
    ASSERT_TRUE(lpt.Write("\f"));
    ASSERT_TRUE(lpt.EndPrintout());
  }
  EXPECT_EQ(ReadAll(out), "one\r\n\ftwo\r\n\f");
  EXPECT_TRUE(asked.empty());
}

TEST_F(PrinterTest, FailingCommandsAreReportedWithTheirReason) {
  const struct {
    std::vector<std::string> argv;
    std::string reasonPart;
  } cases[] = {
      {{"/bin/false"}, "false exited with status 1"},
      {{"/bin/sh", "-c", "echo out of paper >&2; exit 3"}, "exited with status 3: out of paper"},
      {{"/nonexistent/lp"}, "/nonexistent/lp: No such file or directory"},
      {{}, "no printer command given"},
  };
  for (const auto& c : cases) {
    asked.clear();
    Printer lpt("LPT1", Command(c.argv));
    // The command may end before or after the write reaches it: either the
    // write or the end of the printout fails, never both.
    bool ok = lpt.Write("line\r\n") && lpt.Write("\f") && lpt.EndPrintout();
    EXPECT_FALSE(ok);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(c.reasonPart), std::string::npos) << asked[0];
    EXPECT_EQ(asked[0].rfind("LPT1: ", 0), 0u);
  }
}

TEST_F(PrinterTest, RetriedCommandGetsTheWholePrintoutAgain) {
  // Fails the first time, then prints: a spooler that was not ready.
  std::string out = tree.Path("spool.txt");
  std::string marker = tree.Path("tried");
  tree.File("lp.sh", "if [ -e '" + marker + "' ]; then cat >> '" + out + "'; else : > '" + marker +
                         "'; exit 1; fi\n");
  Printer lpt("LPT1", Command({"/bin/sh", tree.Path("lp.sh")}));
  answers = {true};
  bool ok = lpt.Write("one\r\n") && lpt.Write("two\r\n") && lpt.Write("\f") && lpt.EndPrintout();
  EXPECT_TRUE(ok);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(ReadAll(out), "one\r\ntwo\r\n\f");
}

// Leaves only `bytes` of the heap free while it lives.
class SmallHeap {
 public:
  explicit SmallHeap(std::int64_t bytes) { dos::SetHeapLimit(dos::HeapHeld() + bytes); }
  ~SmallHeap() { dos::SetHeapLimit(saved_); }
  SmallHeap(const SmallHeap&) = delete;
  SmallHeap& operator=(const SmallHeap&) = delete;

 private:
  std::int64_t saved_ = dos::HeapLimit();
};

// A printout far larger than the free heap streams to a command, also when
// a command that failed is started again and given all of it once more.
TEST_F(PrinterTest, CommandPrintoutsStreamPastTheHeap) {
  std::string out = tree.Path("spool.txt");
  std::string marker = tree.Path("tried");
  // Reads a little and fails the first time, then prints.
  tree.File("lp.sh", "if [ -e '" + marker + "' ]; then cat >> '" + out + "'; else : > '" + marker +
                         "'; head -c 1000 >/dev/null; exit 1; fi\n");
  const std::string line(99, 'x');
  constexpr int kLines = 40000;  // 4 MB
  for (bool failsFirst : {false, true}) {
    std::remove(out.c_str());
    std::remove(marker.c_str());
    asked.clear();
    answers = {true};
    Printer lpt("LPT1", failsFirst ? Command({"/bin/sh", tree.Path("lp.sh")})
                                   : Command({"/bin/sh", "-c", "cat > '" + out + "'"}));
    bool ok = true;
    {
      SmallHeap small(256 << 10);
      for (int i = 0; i < kLines && ok; ++i)
        ok = lpt.Write(line + "\n");
      ok = ok && lpt.Write("\f") && lpt.EndPrintout();
    }
    EXPECT_TRUE(ok) << failsFirst;
    EXPECT_EQ(asked.size(), failsFirst ? 1u : 0u);
    std::string printed = ReadAll(out);
    EXPECT_EQ(printed.size(), kLines * (line.size() + 1) + 1) << failsFirst;
    EXPECT_EQ(printed.substr(printed.size() - 2), "\n\f");
  }
}

TEST_F(PrinterTest, CommandThatNeverFinishesIsNotReady) {
  Printer lpt("LPT1", Command({"/bin/sleep", "30"}));
  lpt.SetNotReadyTimeoutMs(50);
  EXPECT_TRUE(lpt.Write("\f"));  // fits the pipe
  EXPECT_FALSE(lpt.EndPrintout());
  EXPECT_EQ(asked, std::vector<std::string>{"LPT1: /bin/sleep: not ready"});
}

}  // namespace
