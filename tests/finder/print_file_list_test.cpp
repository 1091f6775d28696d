// Printing the file list: the exact bytes after Yes, nothing after any
// other answer, and what a failing printer does to the printout.
#include "finder/print_file_list.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dos/critical_error.h"
#include "dos/printer.h"
#include "search/order/file_collection.h"
#include "support/file_entries.h"
#include "support/headless_app.h"
#include "support/temp_tree.h"
#include "tv/app/application.h"
#include "tv/app/system_error.h"

using namespace tv;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintFileListTest : public ::testing::Test {
 protected:
  void SetUp() override { dos::SetCriticalErrorHandler(&SystemError); }
  void TearDown() override { dos::SetCriticalErrorHandler(nullptr); }

  // Each poll that finds no input takes the next step: the first answers
  // the question, later ones the Retry/Cancel box. The screen of each step
  // is kept.
  void Steps(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    screens.clear();
    drivers.input.OnEmpty = [this] {
      screens.push_back(drivers.display.Rows());
      if (screens.size() <= steps_.size()) {
        steps_[screens.size() - 1]();
      } else {
        ADD_FAILURE() << "one box more than expected";
        drivers.input.PushKey(kbEsc);
      }
    };
  }
  std::function<void()> Key(uint16_t key) {
    return [this, key] { drivers.input.PushKey(key); };
  }
  void Print(const TFileCollection* list, const std::string& path) {
    Print(list, dos::PrinterDestination{false, path, {}});
  }
  void Print(const TFileCollection* list, const dos::PrinterDestination& destination) {
    dos::Printer printer("LPT1", destination);
    printer.Open();
    PrintFileList(list, printer);
    drivers.input.OnEmpty = nullptr;
  }
  static bool Shows(const std::vector<std::string>& screen, const std::string& text) {
    for (const std::string& row : screen)
      if (row.find(text) != std::string::npos)
        return true;
    return false;
  }

  TempTree tree;
  testing_support::HeadlessDrivers drivers;
  TApplication app;
  std::vector<std::vector<std::string>> screens;

 private:
  std::vector<std::function<void()>> steps_;
};

TEST_F(PrintFileListTest, YesPrintsEachLineWithCrLfThenOneFormFeed) {
  TFileCollection empty(10, 10);
  TFileCollection three(10, 10);
  // Inserted out of order: printed in the list's order.
  three.Insert(MakeEntry("C.TXT", "C:\\", 3).release());
  three.Insert(MakeEntry("A.TXT", "C:\\DOCS\\", 1).release());
  three.Insert(MakeEntry("B.TXT", "D:\\", 2).release());
  TFileCollection deep(10, 10);
  std::string dir = "C:\\" + std::string(70, 'D') + "\\";
  deep.Insert(MakeEntry("DEEP.TXT", dir).release());

  const struct {
    const char* what;
    const TFileCollection* list;
    std::string bytes;
  } cases[] = {
      {"no search yet", nullptr, "\f"},
      {"nothing found", &empty, "\f"},
      {"three entries", &three,
       "A.TXT        03/15/2021 14:05 C:\\DOCS\\\r\n"
       "B.TXT        03/15/2021 14:05 D:\\\r\n"
       "C.TXT        03/15/2021 14:05 C:\\\r\n"
       "\f"},
      {"a line of 103 characters, whole", &deep, "DEEP.TXT     03/15/2021 14:05 " + dir + "\r\n\f"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string path = tree.Path("out" + std::to_string(n++));
    Steps({Key(kbEnter)});
    Print(c.list, path);
    EXPECT_EQ(ReadAll(path), c.bytes) << c.what;
    ASSERT_EQ(screens.size(), 1u) << c.what;
    EXPECT_TRUE(Shows(screens[0], "Print file names?")) << c.what;
  }
}

TEST_F(PrintFileListTest, ANameCannotSplitItsLineOrDriveThePrinter) {
  TFileCollection list(10, 10);
  list.Insert(MakeEntry("a\nb.txt", "C:\\").release());
  list.Insert(MakeEntry("\x1b"
                        "E.txt",
                        "C:\\")
                  .release());
  std::string path = tree.Path("out");
  Steps({Key(kbEnter)});
  Print(&list, path);
  EXPECT_EQ(ReadAll(path),
            "?E.txt       03/15/2021 14:05 C:\\\r\n"
            "a?b.txt      03/15/2021 14:05 C:\\\r\n\f");
}

TEST_F(PrintFileListTest, AnyOtherAnswerWritesNothing) {
  TFileCollection list(10, 10);
  list.Insert(MakeEntry("A.TXT", "C:\\").release());
  const struct {
    const char* what;
    std::function<void()> answer;
  } cases[] = {
      {"No", Key(kbAltN)},
      {"Esc", Key(kbEsc)},
      {"close icon",
       [this] {
         drivers.input.PushClick({13, 9});
       }},
  };
  std::string path = tree.Path("out");
  for (const auto& c : cases) {
    Steps({c.answer});
    Print(&list, path);
    EXPECT_EQ(ReadAll(path), "") << c.what;
  }
}

TEST_F(PrintFileListTest, FailingPrinterAsksRetryOrCancelAndCancelStops) {
  TFileCollection list(10, 10);
  list.Insert(MakeEntry("A.TXT", "C:\\").release());
  tree.Dir("dir");
  const struct {
    dos::PrinterDestination destination;
    std::string reason;
  } cases[] = {
      {{false, "/dev/full", {}}, "/dev/full: No space left on device"},
      {{false, tree.Path("dir"), {}}, tree.Path("dir") + ": Is a directory"},
      {{true, "", {"/bin/false"}}, "/bin/false exited with status 1"},
  };
  for (const auto& c : cases) {
    Steps({Key(kbEnter), Key(kbEsc)});
    Print(&list, c.destination);
    // The question, then one box: no write after it.
    ASSERT_EQ(screens.size(), 2u) << c.reason;
    EXPECT_TRUE(Shows(screens[1], " Device error ")) << c.reason;
    EXPECT_TRUE(Shows(screens[1], "LPT1 failed:")) << c.reason;
    EXPECT_TRUE(Shows(screens[1], c.reason)) << c.reason;
    EXPECT_TRUE(Shows(screens[1], "Retry")) << c.reason;
    EXPECT_TRUE(Shows(screens[1], "Cancel")) << c.reason;
    // The box is gone again.
    EXPECT_FALSE(Shows(drivers.display.Rows(), "LPT1 failed:")) << c.reason;
  }
}

TEST_F(PrintFileListTest, RetryThatSucceedsContinuesThePrintout) {
  TFileCollection list(10, 10);
  list.Insert(MakeEntry("A.TXT", "C:\\").release());
  list.Insert(MakeEntry("B.TXT", "C:\\").release());
  std::string path = tree.Path("later/out");  // its directory is not there yet
  Steps({Key(kbEnter), [&] {
           tree.Dir("later");
           drivers.input.PushKey(kbEnter);  // Retry has the focus
         }});
  Print(&list, path);
  EXPECT_EQ(screens.size(), 2u);
  EXPECT_EQ(ReadAll(path),
            "A.TXT        03/15/2021 14:05 C:\\\r\n"
            "B.TXT        03/15/2021 14:05 C:\\\r\n\f");
}

// Files may not grow past a limit while it lives: writes beyond it fail
// with EFBIG, a printer that fails in the middle of a printout.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    Move(bytes);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_signal_);
  }
  // Files may grow up to `bytes` from now on (no limit but the old one for
  // RLIM_INFINITY).
  void Move(rlim_t bytes) {
    rlimit limit = saved_;
    if (bytes != RLIM_INFINITY)
      limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }

 private:
  rlimit saved_{};
  void (*saved_signal_)(int);
};

TEST_F(PrintFileListTest, PrintoutStopsAtTheFirstFailedWrite) {
  TFileCollection list(10, 10);
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
    list.Insert(MakeEntry(name, "C:\\").release());
  const std::string first = "A.TXT        03/15/2021 14:05 C:\\\r\n";
  std::string path = tree.Path("out");
  Steps({Key(kbEnter), Key(kbAltC)});
  {
    FileSizeLimit limit(first.size());
    Print(&list, path);
  }
  EXPECT_EQ(screens.size(), 2u);
  EXPECT_TRUE(Shows(screens[1], "File too large"));
  // No later line, no form feed.
  EXPECT_EQ(ReadAll(path), first);
}

// A printer that fails part-way through a write, at any byte: Retry goes on
// from the first byte not written, so the printout is whole, no line lost
// or doubled, whether it fails once or again and again.
TEST_F(PrintFileListTest, RetryAfterAWriteFailedPartWayGoesOnFromTheFirstByteNotWritten) {
  TFileCollection list(10, 10);
  std::string expected;
  for (int i = 0; i < 4000; ++i) {
    std::string name = "N" + std::to_string(10000 + i) + ".TXT";
    list.Insert(MakeEntry(name, "C:\\DIR\\").release());
    expected += name + "   03/15/2021 14:05 C:\\DIR\\\r\n";
  }
  expected += '\f';
  const rlim_t line = expected.find('\n') + 1;
  const rlim_t block = 64 << 10;  // TPrintout's blocks: about 120 KB is two
  const rlim_t end = expected.size();
  // Where the file stands still, one failure after another.
  const std::vector<std::vector<rlim_t>> schedules = {
      {1},
      {line / 2},
      {line},
      {block - 3},
      {block + line + 7},
      {end - 1},
      {10, 20, 30, line, block, block + 1, end - 2},
  };
  for (const std::vector<rlim_t>& stops : schedules) {
    std::string what = "stops at";
    for (rlim_t stop : stops)
      what += " " + std::to_string(stop);
    std::string path = tree.Path("out");
    std::remove(path.c_str());
    FileSizeLimit limit(stops[0]);
    // Yes, then Retry at each box, the file let grow to the next stop.
    std::vector<std::function<void()>> steps = {Key(kbEnter)};
    for (size_t i = 0; i < stops.size(); ++i) {
      rlim_t next = i + 1 < stops.size() ? stops[i + 1] : RLIM_INFINITY;
      steps.push_back([this, &limit, next] {
        limit.Move(next);
        drivers.input.PushKey(kbEnter);  // Retry has the focus
      });
    }
    Steps(steps);
    Print(&list, path);
    limit.Move(RLIM_INFINITY);
    EXPECT_EQ(screens.size(), stops.size() + 1) << what;
    for (size_t i = 1; i < screens.size(); ++i)
      EXPECT_TRUE(Shows(screens[i], "File too large")) << what << ", box " << i;
    std::string printed = ReadAll(path);
    EXPECT_EQ(printed.size(), expected.size()) << what;
    EXPECT_TRUE(printed == expected)
        << what << ": first difference at byte "
        << std::mismatch(printed.begin(), printed.end(), expected.begin(), expected.end()).first -
               printed.begin();
  }
}

}  // namespace
