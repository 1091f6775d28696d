// The viewer's pages: the rows a file gives, text or hex, and moving the top
// through them without reading more of the file than the rows around it.
#include "dialogs/file_pager.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// Writes small or sparse files into a temporary tree, opens them through TFilePager::Open and
// compares kind, rows, offsets and refusals with expected values. The fixture's Pager and
// SparsePager create the file and hand over a pager, which holds the top position. Home, Scroll,
// End and SeekNear move that top, and Rows gives text from it on, so a test places the top before
// it asks for rows. NextRowStart and PrevRowStart are checked on plain offsets, apart from the
// top. For a path it refuses, Open returns null and puts the cause into the reason string.
constexpr std::int64_t kChunk = TFilePager::kChunk;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

class FilePagerTest : public ::testing::Test {
 protected:
  // Replaces the file "f" with the content and opens it. A failure is recorded with EXPECT because
  // gtest's ASSERT macros return without a value and do not compile in a function that returns
  // one. The caller therefore has to check for null itself before using the pager.
  std::unique_ptr<TFilePager> Pager(const std::string& content) {
    tree.File("f", content);
    std::string reason;
    auto pager = TFilePager::Open(tree.Path("f"), reason);
    EXPECT_NE(pager, nullptr) << reason;
    return pager;
  }
  // Every row of the file, from the first.
  static std::vector<std::string> AllRows(TFilePager& pager) {
    pager.Home();
    // A count of 1,048,576 is far more rows than the files passed here hold, so the end of the
    // file stops the list, not the count.
    return pager.Rows(1 << 20);
  }
  // A file of `size` bytes, sparse but for `head` at its start and `tail`
  // at its end.
  std::unique_ptr<TFilePager> SparsePager(std::int64_t size,
                                          const std::string& head,
                                          const std::string& tail) {
    // O_TRUNC empties what an earlier case left under the same name; without it, old bytes would
    // fill what has to be a hole.
    int fd = open(tree.Path("big").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // Setting the size first leaves a hole that reads as NUL bytes and takes next to no disk
    // space, which makes files of several gigabytes practical here.
    EXPECT_EQ(ftruncate(fd, size), 0);
    EXPECT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // The tail's last byte is the file's last byte, so the write does not change the size. The
    // cast keeps the offset arithmetic signed.
    EXPECT_EQ(pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
              static_cast<ssize_t>(tail.size()));
    close(fd);
    std::string reason;
    return TFilePager::Open(tree.Path("big"), reason);
  }
  TempTree tree;
};

// Each content is compared with its complete list of rows, so a row too many fails as well as a
// wrong one. Tab stops count cells, not bytes: "ab" ends at column 2 and gets 6 blanks, while
// "12345678" already stands on a stop and gets 8 more. A final newline ends the last row and adds
// no empty one after it.
TEST_F(FilePagerTest, TextRowsShowLinesAsTheListShowsNames) {
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> rows;
  } cases[] = {
      {"empty file", "", {}},
      {"line ends are not shown", "one\ntwo\n", {"one", "two"}},
      {"a last line without its end", "one\ntwo", {"one", "two"}},
      {"CR LF ends a line too", "one\r\ntwo\r\n", {"one", "two"}},
      {"empty lines", "\n\nx\n", {"", "", "x"}},
      {"a lone CR is a control character", "a\rb\n", {"a\u240Db"}},
      {"a tab goes to the next eighth column",
       "\tx\nab\tc\n12345678\ty\n",
       {"        x", "ab      c", "12345678        y"}},
      {"a wide character takes two columns before a tab", "\u65E5\tx", {"\u65E5      x"}},
      {"a combining mark takes none", "e\u0301\tx", {"e\u0301       x"}},
      {"a combining mark after a tab joins its last blank",
       "\t\u0301\tx",
       {"        \u0301        x"}},
      // Tab stops count the cells the row is drawn in.
      {"a joined emoji sequence takes the two cells it is drawn in",
       "\U0001F468\u200D\U0001F469\u200D\U0001F467\tx",
       {"\U0001F468\u200D\U0001F469\u200D\U0001F467      x"}},
      {"a zero-width space with nothing to join takes the cell it is drawn over",
       "\u200B\tx",
       {"\u200B       x"}},
      {"control bytes",
       "a\x01"
       "b\x1B[0m\x7F",
       {"a\u2401b\u241B[0m\u2421"}},
      {"C1 controls", "a\xC2\x85z", {"a\uFFFDz"}},
      {"invalid bytes, one substitute each",
       "a\xFF"
       "b\xE6\x97",
       {"a\uFFFDb\uFFFD\uFFFD"}},
      {"UTF-8 goes through as it is",
       "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC e\xCC\x81\n",
       {"caf\u00E9 \u65E5\u672C e\u0301"}},
  };
  for (const auto& c : cases) {
    auto pager = Pager(c.content);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->GetKind(), TFilePager::Kind::Text) << c.what;
    EXPECT_EQ(AllRows(*pager), c.rows) << c.what;
  }
}

// The width is in cells: a wide character takes 2, the tab fills up to 8 and the x makes 9. The
// third content adds up to whole - 200 + 1 + 199 = whole bytes if the numbered text, 28,893 bytes
// long, reaches the cut. The limit itself is thus still measured, and one byte more gives 0, which
// here means not measured.
TEST_F(FilePagerTest, TheWidestRowOfASmallFileIsKnownAtOnce) {
  const std::int64_t whole = TFilePager::kMeasuredWhole;
  const struct {
    const char* what;
    std::string content;
    int widest;
  } cases[] = {
      {"empty file", "", 0},
      {"in cells, tabs expanded", "ab\n\u65E5\tx\nend", 9},
      {"the widest at the very end",
       NumberedLines(3000).substr(0, whole - 200) + "\n" + std::string(199, 'w'), 199},
      {"a file larger than that is not read for it", std::string(whole + 1, 'w'), 0},
  };
  for (const auto& c : cases) {
    auto pager = Pager(c.content);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(pager->WidestRowOfASmallFile(), c.widest) << c.what;
  }
}

// Rows break at multiples of kChunk counted from the start of the file, not of the line. After
// "ab\n" the long line starts at offset 3 and runs to 2 * kChunk, giving 2 * kChunk - 3
// characters. A two-byte character starting at kChunk - 1 would be split by the boundary, so the
// first row stops before it and the second holds it with kChunk - 1 more bytes. The lengths
// subtracted from 10000, 9003 and 5001 must stay positive and fit in one row, which matters if
// kChunk changes.
TEST_F(FilePagerTest, LongLinesBreakWhereAWholeChunkHoldsNoLineEnd) {
  const struct {
    const char* what;
    std::string content;
    std::vector<std::string> rows;
  } cases[] = {
      {"a line from the start of the file",
       std::string(10000, 'x') + "\nend\n",
       {std::string(kChunk, 'x'), std::string(kChunk, 'x'), std::string(10000 - 2 * kChunk, 'x'),
        "end"}},
      {"a line that starts within a chunk runs to the end of the next",
       "ab\n" + std::string(9000, 'y') + "\n",
       {"ab", std::string(2 * kChunk - 3, 'y'), std::string(9003 - 2 * kChunk, 'y')}},
      {"exactly one chunk", std::string(kChunk, 'z'), {std::string(kChunk, 'z')}},
      {"a character across a boundary starts the next row",
       std::string(kChunk - 1, 'a') + "\xC3\xA9" + std::string(5000, 'b'),
       {std::string(kChunk - 1, 'a'), "\u00E9" + std::string(kChunk - 1, 'b'),
        std::string(5001 - kChunk, 'b')}},
  };
  for (const auto& c : cases) {
    auto pager = Pager(c.content);
    ASSERT_NE(pager, nullptr);
    EXPECT_EQ(AllRows(*pager), c.rows) << c.what;
  }
}

// Moving backwards finds exactly the rows that moving forwards does, on
// files of short and long lines, CR LF and characters across boundaries.
TEST_F(FilePagerTest, RowsBackwardsAreTheRowsForwards) {
  // The fixed seed gives the same twelve files on each run, so a failing file and row number can
  // be found again.
  std::mt19937 random(7);
  for (int file = 0; file < 12; ++file) {
    std::string content;
    while (content.size() < 60000) {
      // Half of the draws add a short line. The others add a run of up to 8,999 bytes without an
      // end, a three-byte character or a CR LF, and neighbouring draws join into longer lines that
      // meet chunk boundaries at varied offsets.
      switch (random() % 6) {
        case 0:
          content += std::string(random() % 9000, 'L');
          break;
        case 1:
          content += "\xE6\x97\xA5";
          break;
        case 2:
          content += "\r\n";
          break;
        default:
          content += std::string(random() % 40, 's') + "\n";
      }
    }
    auto pager = Pager(content);
    ASSERT_NE(pager, nullptr);
    std::vector<std::int64_t> starts;
    // Walking forwards collects the reference offsets. The loop depends on NextRowStart moving
    // ahead each time and reaching the file's size after the last row.
    for (std::int64_t pos = 0; pos < pager->FileSize(); pos = pager->NextRowStart(pos))
      starts.push_back(pos);
    for (size_t i = 1; i < starts.size(); ++i)
      ASSERT_EQ(pager->PrevRowStart(starts[i]), starts[i - 1]) << "file " << file << " row " << i;
    // The end of the file is no row's start, yet stepping back from it has to find the last row;
    // the loop above does not cover that.
    EXPECT_EQ(pager->PrevRowStart(pager->FileSize()), starts.back()) << "file " << file;
  }
}

TEST_F(FilePagerTest, TheTopMovesByRowsAndStopsWithTheLastRowAtTheBottom) {
  auto pager = Pager(NumberedLines(300));
  ASSERT_NE(pager, nullptr);
  const int page = 23;
  const struct {
    const char* what;
    int rows;  // scrolled from the top of the file, then
    int back;  // scrolled back
    std::string top;
  } cases[] = {
      {"one row down", 1, 0, "line 2"},
      {"a page down", page, 0, "line 24"},
      {"down and back up", 40, 15, "line 26"},
      {"no further up than the first row", 3, 10, "line 1"},
      {"no further down than the last page", 1000, 0, "line 278"},
      {"from the last page back", 1000, 1, "line 277"},
  };
  for (const auto& c : cases) {
    pager->Home();
    pager->Scroll(c.rows, page);
    pager->Scroll(-c.back, page);
    EXPECT_EQ(pager->Rows(1), std::vector<std::string>{c.top}) << c.what;
  }
  pager->End(page);
  std::vector<std::string> last = pager->Rows(page);
  ASSERT_EQ(last.size(), static_cast<size_t>(page));
  EXPECT_EQ(last.front(), "line 278");
  EXPECT_EQ(last.back(), "line 300");
}

TEST_F(FilePagerTest, SeekNearPutsTheRowOfAnOffsetAtTheTop) {
  std::string text = NumberedLines(100);
  auto pager = Pager(text);
  ASSERT_NE(pager, nullptr);
  const struct {
    std::int64_t offset;
    std::string top;
  } cases[] = {
      {0, "line 1"},
      {static_cast<std::int64_t>(text.find("line 50")), "line 50"},
      {static_cast<std::int64_t>(text.find("line 50")) + 3, "line 50"},
      {static_cast<std::int64_t>(text.find("line 51")) - 1, "line 50"},  // its line end
      {static_cast<std::int64_t>(text.size()), "line 91"},               // past the last page
  };
  for (const auto& c : cases) {
    pager->SeekNear(c.offset, 10);
    EXPECT_EQ(pager->Rows(1), std::vector<std::string>{c.top}) << c.offset;
  }
}

// When the rows do not fill the page, the last top is 0, so both scrolling and End leave the first
// row in place.
TEST_F(FilePagerTest, AFileShorterThanAPageNeverMoves) {
  auto pager = Pager("a\nb\nc\n");
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->LastTop(23), 0);
  pager->Scroll(5, 23);
  EXPECT_EQ(pager->Top(), 0);
  pager->End(23);
  EXPECT_EQ(pager->Rows(23), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(FilePagerTest, ANulAmongTheFirstBytesMakesAHexDump) {
  // The explicit length keeps the bytes after the NUL, where a plain C string would end. 16 bytes
  // fill the first row and the 10 digits the second, so the last top for a page of one row is 16,
  // and offset 5 belongs to the row at 0.
  std::string bytes("Hello\0world\x01\x7F\xFF\t\n0123456789", 26);
  auto pager = Pager(bytes);
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->GetKind(), TFilePager::Kind::Hex);
  EXPECT_EQ(AllRows(*pager),
            (std::vector<std::string>{
                "00000000  48 65 6C 6C 6F 00 77 6F  72 6C 64 01 7F FF 09 0A  Hello.world.....",
                "00000010  30 31 32 33 34 35 36 37  38 39                    0123456789"}));
  pager->End(1);
  EXPECT_EQ(pager->Top(), 16);
  pager->SeekNear(5, 1);
  EXPECT_EQ(pager->Top(), 0);
}

TEST_F(FilePagerTest, ANulFurtherOnLeavesTheFileText) {
  // The NUL sits at offset kSniffBytes, the first byte after those that decide the kind. One byte
  // earlier it would fall among them.
  std::string content(TFilePager::kSniffBytes, 'a');
  content += std::string("\0b", 2);
  auto pager = Pager(content);
  ASSERT_NE(pager, nullptr);
  EXPECT_EQ(pager->GetKind(), TFilePager::Kind::Text);
}

TEST_F(FilePagerTest, OffsetsPastFourGigabytesTakeMoreDigits) {
  // 5 GiB is 0x140000000, so the last 16 bytes start at 0x13FFFFFF0, which needs nine digits
  // instead of eight. The row shows 12 NULs of the hole and then the four bytes of the tail. The
  // ll suffix keeps the shift from overflowing an int.
  auto pager = SparsePager(5ll << 30, std::string(1, '\0'), "tail");
  ASSERT_NE(pager, nullptr);
  pager->End(1);
  EXPECT_EQ(pager->Rows(1),
            std::vector<std::string>{"13FFFFFF0  00 00 00 00 00 00 00 00  00 00 00 00 74 61 69 6C  "
                                     "............tail"});
}

TEST_F(FilePagerTest, TheEndOfAHugeFileIsReachedWithoutReadingTheRest) {
  const std::int64_t size = 3ll << 30;
  const struct {
    const char* what;
    std::string tail;
    std::string lastRow;
  } cases[] = {
      {"text lines", "\nnext to last\nlast line\n", "last line"},
      {"one endless line", std::string(100, 'x'), std::string(100, 'x')},
  };
  for (const auto& c : cases) {
    // Text for as far as the kind is judged; the rest is a hole of NULs.
    auto pager = SparsePager(size, NumberedLines(1000), c.tail);
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->GetKind(), TFilePager::Kind::Text) << c.what;
    pager->End(23);
    std::vector<std::string> rows = pager->Rows(23);
    ASSERT_EQ(rows.size(), 23u) << c.what;
    // Only the ending is compared, because in the endless line the last row also holds substitutes
    // for NULs that come before the tail.
    EXPECT_TRUE(rows.back().ends_with(c.lastRow)) << c.what;
    // The thumb dragged halfway: the row that holds the middle, found there.
    pager->SeekNear(size / 2, 23);
    EXPECT_LE(pager->Top(), size / 2) << c.what;
    // The middle lies in the hole, where no line end is near. A row that starts within a chunk can
    // run to the end of the next, so its start may lie almost two chunks back; 8 bytes are allowed
    // on top.
    EXPECT_GT(pager->Top(), size / 2 - 2 * kChunk - 8) << c.what;
    // Checked after both jumps, so opening, reaching the end and seeking to the middle together
    // stay under 2 MiB of a 3 GiB file.
    EXPECT_LT(pager->BytesRead(), 2 << 20) << c.what;
  }
}

// The kernel's files report a size of 0 and make their text as they are
// read: the viewer reads them to their end.
TEST_F(FilePagerTest, AFileOfSizeZeroIsReadToItsEnd) {
  const std::string path = "/proc/self/limits";
  struct stat st {};
  // Without such a file the case cannot be set up, so the test is skipped, not failed.
  if (stat(path.c_str(), &st) != 0 || st.st_size != 0)
    GTEST_SKIP() << path << " is not there with a size of 0";
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  ASSERT_FALSE(lines.empty());
  std::string reason;
  auto pager = TFilePager::Open(path, reason);
  ASSERT_NE(pager, nullptr) << reason;
  EXPECT_EQ(pager->GetKind(), TFilePager::Kind::Text);
  EXPECT_GT(pager->FileSize(), 0);
  // The limits stand still during the test: the same lines.
  EXPECT_EQ(AllRows(*pager), lines);
  // Equal counts show that finding the size and then giving the rows did not read the contents
  // twice.
  EXPECT_EQ(pager->BytesRead(), pager->FileSize());
  // An empty file stays empty.
  tree.File("empty", "");
  auto empty = TFilePager::Open(tree.Path("empty"), reason);
  ASSERT_NE(empty, nullptr) << reason;
  EXPECT_EQ(empty->FileSize(), 0);
  EXPECT_TRUE(AllRows(*empty).empty());
}

// The first two reasons are the system's own texts for ENOENT and EISDIR. An ordinary blocking
// open of the FIFO for reading would wait for a writer, and the test would hang there.
TEST_F(FilePagerTest, WhatCannotBeOpenedSaysWhy) {
  tree.Dir("dir");
  mkfifo(tree.Path("pipe").c_str(), 0644);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {tree.Path("gone"), "No such file or directory"},
      {tree.Path("dir"), "Is a directory"},
      {tree.Path("pipe"), "Not a regular file"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(TFilePager::Open(c.path, reason), nullptr) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
}

TEST_F(FilePagerTest, AFifoIsRefusedWithoutBeingOpened) {
  // Opening a FIFO lets a writer that waits on it through, into a pipe
  // whose reader is gone again at once: its write fails or SIGPIPE kills it.
  const std::string path = tree.Path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
  // IN_NONBLOCK makes a read with no event waiting return -1 at once; a blocking one would wait
  // forever in the case that passes.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN), 0);
  std::string reason;
  EXPECT_EQ(TFilePager::Open(path, reason), nullptr);
  EXPECT_EQ(reason, "Not a regular file");
  char events[4096];
  EXPECT_EQ(read(watch, events, sizeof events), -1) << "the FIFO was opened";
  // The watch does see an open.
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Without this counter-check, a watch that reports nothing would let the test pass as well.
  // O_NONBLOCK lets the open above succeed with no writer present.
  EXPECT_GT(read(watch, events, sizeof events), 0);
  close(reader);
  close(watch);
}

TEST_F(FilePagerTest, AFileDeeperThanTheSystemsLongestPathOpens) {
  // The search reaches any depth through directory descriptors; what it
  // finds there can be viewed too. 45 levels of 100 characters make a
  // path longer than PATH_MAX.
  const std::string level(100, 'd');
  std::string path = tree.Root();
  int dir = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Each level is made and entered relative to its parent's descriptor, since the full path
  // becomes too long for a single call. The parent is closed once the child is open, so
  // descriptors do not pile up. 45 levels of 101 characters, slash included, add 4,545 to the
  // root's length.
  for (int i = 0; i < 45; ++i) {
    ASSERT_EQ(mkdirat(dir, level.c_str(), 0755), 0);
    int next = openat(dir, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(dir);
    dir = next;
    path += "/" + level;
  }
  int fd = openat(dir, "deep.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_EQ(write(fd, "deep\ndown\n", 10), 10);
  close(fd);
  ASSERT_EQ(mkfifoat(dir, "pipe", 0644), 0);
  close(dir);
  // Guards the premise: with a shorter path, an ordinary open would do and the test would show
  // nothing.
  ASSERT_GT(path.size(), static_cast<size_t>(PATH_MAX));

  std::string reason;
  auto pager = TFilePager::Open(path + "/deep.txt", reason);
  ASSERT_NE(pager, nullptr) << reason;
  EXPECT_EQ(AllRows(*pager), (std::vector<std::string>{"deep", "down"}));
  // The same refusals hold down there.
  const struct {
    std::string path;
    std::string reason;
  } refused[] = {
      {path + "/gone.txt", "No such file or directory"},
      {path + "/pipe", "Not a regular file"},
      {path, "Is a directory"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(TFilePager::Open(c.path, reason), nullptr) << c.reason;
    // The string is shared by the cases and keeps the previous text. Neighbouring cases expect
    // different reasons, so one left over would fail.
    EXPECT_EQ(reason, c.reason);
  }
}

TEST_F(FilePagerTest, AFileThatMayNotBeReadSaysSo) {
  tree.File("secret", "x");
  chmod(tree.Path("secret").c_str(), 0);
  // The tree's own directory is open to every user, the file to none.
  chmod(tree.Root().c_str(), 0755);
  std::string path = tree.Path("secret");
  // Root may read a file whatever its mode bits say, so the attempt runs without privileges. The
  // outcome and the reason come back joined in one string and are compared out here.
  std::string seen = RunUnprivileged([&] {
    std::string reason;
    bool opened = TFilePager::Open(path, reason) != nullptr;
    return std::string(opened ? "opened" : "not opened") + "; " + reason;
  });
  EXPECT_EQ(seen, "not opened; Permission denied");
}

}  // namespace
