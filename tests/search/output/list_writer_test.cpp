// Saving the finder's list for other programs: host paths one a line, NUL
// separated, or CSV, with names that hold what those forms must survive.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "dos/drives.h"
#include "dos/heap.h"
#include "search/model/file_search.h"
#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "search/output/list_writer.h"
#include "support/file_entries.h"
#include "support/temp_tree.h"
#include "support/unprivileged.h"

namespace {

// The names of a list's entries, in its order: "., .., f.c".
std::string EntryNames(const TFileCollection* files) {
  std::string names;
  // The null test stands in the loop's condition, so a search that gave no list yields "" here
  // instead of a crash.
  for (int i = 0; files != nullptr && i < files->Count(); ++i)
    names += (names.empty() ? "" : ", ") +
             std::string(static_cast<const TFileEntry*>(files->At(i))->Name());
  return names;
}

// Reads the file in binary, byte for byte, so that NULs and line breaks inside names reach the
// comparison unchanged. A file that cannot be opened gives "".
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test starts with a small tree mounted as C: and a finished search of it in `result`. `tree`
// is declared first, so it is destroyed last, after the list found in it.
class ListWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The CSV tests expect a fixed clock time, 05:06:08, so the time zone must not depend on the
    // machine; tzset makes the C library take up the new TZ.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2021-03-04 05:06:08 UTC, as every file of the tree.
    tree.File("a,b.txt", "abc");
    // To the host a backslash is an ordinary character: this is one directory named d\x, not x
    // inside d, and the file below has one in its name too.
    tree.Dir("d\\x");
    tree.File("d\\x/back\\slash.txt", "12345");
    // The byte 0xFF occurs in no valid UTF-8 text, so this name shows whether a form passes on
    // bytes it cannot decode.
    tree.File("bad\xff.txt");
    tree.File("line\nbreak.txt");
    tree.File("q\"uote.txt", "1");
    ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());
    result = RunFileSearch("C:\\*.txt");
    // A fatal failure in SetUp keeps the test's body from running, so no test goes on to use a
    // null list or one without its five names.
    ASSERT_TRUE(result.Files);
    ASSERT_EQ(result.Count, 5);
    root = tree.Root();
  }

  // The output goes into the tree itself, but only after SetUp's search, so list.out is not among
  // the five entries. The check is an EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  std::string Saved(TListFormat format) {
    std::string path = tree.Path("list.out"), error;
    EXPECT_TRUE(SaveFileList(result.Files.get(), format, path, error)) << error;
    return Contents(path);
  }

  TempTree tree;
  TSearchResult result;
  std::string root;
};

// The order goes by the entry's name, not by its host path: back\slash.txt comes before
// bad\xff.txt, though its directory d\x would sort after it.
TEST_F(ListWriterTest, LinesHoldTheHostPathsInTheListsOrder) {
  EXPECT_EQ(Saved(TListFormat::kLines), root + "/a,b.txt\n" + root + "/d\\x/back\\slash.txt\n" +
                                            root + "/bad\xff.txt\n" + root + "/line\nbreak.txt\n" +
                                            root + "/q\"uote.txt\n");
}

TEST_F(ListWriterTest, NulSeparatedKeepsALineBreakInsideAName) {
  // The NULs are added as single characters, since one inside a literal would cut the string short
  // there. Every record ends with a NUL, the last one too.
  std::string expected = root + "/a,b.txt" + '\0' + root + "/d\\x/back\\slash.txt" + '\0' + root +
                         "/bad\xff.txt" + '\0' + root + "/line\nbreak.txt" + '\0' + root +
                         "/q\"uote.txt" + '\0';
  EXPECT_EQ(Saved(TListFormat::kNul), expected);
}

TEST_F(ListWriterTest, CsvQuotesWhatNeedsItAndKeepsOtherBytesAsTheyAre) {
  std::string when = "2021-03-04T05:06:08";
  // A comma, a line break or a quote puts the field in quotes, and a quote inside is doubled:
  // q"uote.txt becomes "q""uote.txt". A backslash or a byte 0xFF needs none. The sizes are the
  // lengths of the texts SetUp wrote, such as 3 for "abc".
  std::string expected =
      "name,modified,size,directory\n"
      "\"a,b.txt\"," +
      when + ",3," + root + "\n" + "back\\slash.txt," + when + ",5," + root + "/d\\x\n" +
      "bad\xff.txt," + when + ",0," + root + "\n" + "\"line\nbreak.txt\"," + when + ",0," + root +
      "\n" + "\"q\"\"uote.txt\"," + when + ",1," + root + "\n";
  EXPECT_EQ(Saved(TListFormat::kCsv), expected);
}

TEST_F(ListWriterTest, ADirectoryWithACommaIsQuotedToo) {
  tree.Dir("x,y");
  tree.File("x,y/f.c", "");
  // The fixture's search ran before this file was made, so a new one is needed; *.c leaves the
  // five .txt files out.
  TSearchResult found = RunFileSearch("C:\\*.c");
  ASSERT_EQ(found.Count, 1);
  std::string path = tree.Path("out.csv"), error;
  ASSERT_TRUE(SaveFileList(found.Files.get(), TListFormat::kCsv, path, error)) << error;
  EXPECT_EQ(Contents(path),
            "name,modified,size,directory\nf.c,2021-03-04T05:06:08,0,\"" + root + "/x,y\"\n");
}

// "." and ".." are lines of the screen's list, not files: no host path
// names them, in any form, and no count of what was written holds them.
TEST_F(ListWriterTest, DotAndDotDotHaveNoRecordInAnyForm) {
  tree.Dir("sub");
  tree.File("sub/f.c", "12");
  TSearchResult found = RunFileSearch("C:\\SUB\\*.*");
  // Makes sure that the point entries really are in the list; without them the checks below would
  // pass and show nothing. Of these three entries one counts as a record.
  ASSERT_EQ(EntryNames(found.Files.get()), "., .., f.c");
  EXPECT_EQ(ListRecordCount(found.Files.get()), 1);
  const struct {
    TListFormat format;
    std::string text;
  } cases[] = {
      {TListFormat::kLines, root + "/sub/f.c\n"},
      {TListFormat::kNul, root + "/sub/f.c" + '\0'},
      {TListFormat::kCsv,
       "name,modified,size,directory\nf.c,2021-03-04T05:06:08,2," + root + "/sub\n"},
  };
  for (const auto& c : cases) {
    // All three forms go to the same path, so each save must also replace what the one before it
    // left.
    std::string path = tree.Path("dots.out"), error;
    ASSERT_TRUE(SaveFileList(found.Files.get(), c.format, path, error)) << error;
    EXPECT_EQ(Contents(path), c.text) << static_cast<int>(c.format);
  }
}

TEST_F(ListWriterTest, AnEmptyListIsAnEmptyFileOrAHeader) {
  std::string path = tree.Path("empty"), error;
  // A null list counts as an empty one: the save succeeds, and only the CSV form has something to
  // write, its header.
  ASSERT_TRUE(SaveFileList(nullptr, TListFormat::kLines, path, error));
  EXPECT_EQ(Contents(path), "");
  ASSERT_TRUE(SaveFileList(nullptr, TListFormat::kCsv, path, error));
  EXPECT_EQ(Contents(path), "name,modified,size,directory\n");
}

TEST_F(ListWriterTest, ASaveReplacesTheOldFileWhole) {
  std::string path = tree.Path("list.out"), error;
  // The old text is far longer than the new list, so a save that wrote over it without cutting it
  // would leave a tail of x's. The temporary stream closes at the end of this statement, before
  // the save starts.
  std::ofstream(path) << std::string(100000, 'x');
  ASSERT_TRUE(SaveFileList(result.Files.get(), TListFormat::kLines, path, error));
  // "/a,b.txt" and its line break are 9 bytes after the root.
  EXPECT_EQ(Contents(path).substr(0, root.size() + 9), root + "/a,b.txt\n");
  EXPECT_EQ(Contents(path).find('x' + std::string(10, 'x')), std::string::npos);
}

TEST_F(ListWriterTest, AFailedSaveSaysWhyAndLeavesTheOldFile) {
  std::string path = tree.Path("keep.txt");
  std::ofstream(path) << "old";
  // A directory that cannot be written: the new file cannot be made there.
  chmod(tree.Root().c_str(), 0555);
  // Root may write whatever the mode says, so the save has to run without privileges to fail. The
  // result, the reason and the old file's text come back as one string to compare.
  std::string seen = RunUnprivileged([&] {
    std::string error;
    bool saved = SaveFileList(result.Files.get(), TListFormat::kLines, path, error);
    return std::string(saved ? "saved" : "not saved") + "; " + error + "; " + Contents(path);
  });
  // Entries can be removed from a directory only while it is writable, so the mode is put back
  // before the tree is cleared away.
  chmod(tree.Root().c_str(), 0755);
  EXPECT_EQ(seen, "not saved; Permission denied; old");
}

TEST_F(ListWriterTest, AFailedRenameSaysWhyAndLeavesNoNewFileBehind) {
  tree.Dir("adir");
  tree.File("adir/inside", "kept");
  std::string error;
  // The target is a directory, and a plain file cannot be renamed over one.
  EXPECT_FALSE(SaveFileList(result.Files.get(), TListFormat::kLines, tree.Path("adir"), error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(Contents(tree.Path("adir/inside")), "kept");
  // Only the tree's own entries are left in its root.
  int entries = 0;
  if (DIR* dir = opendir(tree.Root().c_str())) {
    // Skips "." and ".." but counts longer names that start with a dot, so that a hidden new file
    // left behind would make the count 7.
    while (dirent* e = readdir(dir))
      entries += e->d_name[0] != '.' || std::string(e->d_name).size() > 2;
    closedir(dir);
  }
  EXPECT_EQ(entries, 6);  // its four files and two directories
}

TEST_F(ListWriterTest, WritingToADescriptorThatFailsSaysWhy) {
  // Opening /dev/full works, but every write to it fails as on a full disk, so the error can come
  // only from the writing.
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  std::string error;
  EXPECT_FALSE(WriteFileList(result.Files.get(), TListFormat::kLines, fd, error));
  EXPECT_EQ(error, "No space left on device");
  close(fd);
}

// Enough entries for several blocks on several threads, in directories of
// their own; `expected` gets each entry's HostPathOf, a line each.
void FillLongList(TFileCollection& files, std::string& expected) {
  for (int i = 0; i < 70000; ++i) {
    auto entry =
        MakeEntry("f" + std::to_string(i) + ".txt", "C:\\d" + std::to_string(i % 7) + "\\");
    expected += HostPathOf(*entry) + "\n";
    // The text is taken before release() hands the entry to the list. Append keeps the order of
    // the loop, so f10.txt follows f9.txt, which sorting by name would not give.
    files.Append(entry.release());
  }
}

TEST(ListWriter, ALongListComesOutWholeInItsOrder) {
  TempTree tree;
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());
  TFileCollection files(100, 100);
  std::string expected;
  FillLongList(files, expected);
  std::string path = tree.Path("long.txt"), error;
  ASSERT_TRUE(SaveFileList(&files, TListFormat::kLines, path, error)) << error;
  // Compared inside EXPECT_TRUE, so that a failure does not print two texts of 70000 lines; the
  // sizes below give a short hint instead.
  EXPECT_TRUE(Contents(path) == expected);
  EXPECT_EQ(Contents(path).size(), expected.size());
}

TEST(ListWriter, AWriteThatFailsStopsALongListWhileBlocksAreStillBeingMade) {
  TempTree tree;
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());
  TFileCollection files(100, 100);
  std::string expected, error;
  FillLongList(files, expected);
  int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  // The call must also come back: if it waited for blocks that nobody takes any more, the test
  // would hang here.
  EXPECT_FALSE(WriteFileList(&files, TListFormat::kLines, fd, error));
  EXPECT_EQ(error, "No space left on device");
  close(fd);
}

// A search that ran out of memory keeps what it found: the heap left is
// small then, and the list must still go out whole on it.
TEST(ListWriter, AListGoesOutWholeOnALittleHeapLeft) {
  TempTree tree;
  ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}}).Ok());
  TFileCollection files(100, 100);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    auto entry = MakeEntry("f" + std::to_string(i) + ".txt", "C:\\d\\");
    expected += HostPathOf(*entry) + "\n";
    files.Append(entry.release());
  }
  std::string path = tree.Path("out.txt"), error;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::int64_t limit = dos::HeapLimit();
  // Only 64 KiB may be taken beyond what is held now. The lines from f10000.txt to f39999.txt need
  // 30000 * 11 = 330000 bytes for the names alone, so the text cannot be built whole in memory.
  // The list and the descriptor are made before the limit falls.
  dos::SetHeapLimit(dos::HeapHeld() + (64 << 10));
  bool written = WriteFileList(&files, TListFormat::kLines, fd, error);
  // The old limit returns before the checks, as reading the file back takes far more than 64 KiB.
  dos::SetHeapLimit(limit);
  close(fd);
  EXPECT_TRUE(written) << error;
  EXPECT_TRUE(Contents(path) == expected);
}

}  // namespace
