// The printout's bytes, block by block, with no view and no printer: one
// line per entry with CR LF, then the form feed, in blocks of whole lines;
// control bytes of names and directories print as "?".
#include "search/output/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/order/file_collection.h"
#include "search/order/file_entry.h"
#include "support/file_entries.h"

namespace {

std::vector<std::string> Blocks(TPrintout printout) {
  std::vector<std::string> blocks;
  for (std::string block; printout.Next(block);)
    blocks.push_back(block);
  std::string after = "left";
  EXPECT_FALSE(printout.Next(after));  // and it stays ended
  EXPECT_EQ(after, "");
  return blocks;
}

std::vector<std::string> Blocks(const TFileCollection* list,
                                size_t blockBytes = TPrintout::kBlockBytes) {
  return Blocks(TPrintout(list, blockBytes));
}

TEST(TPrintout, OneLinePerEntryThenTheFormFeed) {
  TFileCollection empty(10, 10);
  TFileCollection two(10, 10);
  two.Insert(MakeEntry("B.TXT", "C:\\").release());
  two.Insert(MakeEntry("A.TXT", "C:\\DOCS\\").release());
  using Texts = std::vector<std::string>;
  EXPECT_EQ(Blocks(nullptr), Texts{"\f"});
  EXPECT_EQ(Blocks(&empty), Texts{"\f"});
  // A short list is one block.
  EXPECT_EQ(Blocks(&two), (Texts{"A.TXT        03/15/2021 14:05 C:\\DOCS\\\r\n"
                                 "B.TXT        03/15/2021 14:05 C:\\\r\n\f"}));
  // A block ends with the first line that fills it: at one byte, a line each.
  EXPECT_EQ(Blocks(&two, 1), (Texts{"A.TXT        03/15/2021 14:05 C:\\DOCS\\\r\n",
                                    "B.TXT        03/15/2021 14:05 C:\\\r\n\f"}));
  // The lines a running search shows, in their order, print the same.
  std::vector<const TFileEntry*> shown = {static_cast<const TFileEntry*>(two.At(0)),
                                          static_cast<const TFileEntry*>(two.At(1))};
  EXPECT_EQ(Blocks(TPrintout(shown, 1)), Blocks(&two, 1));
  EXPECT_EQ(Blocks(TPrintout(std::vector<const TFileEntry*>())), Texts{"\f"});
}

TEST(TPrintout, ALongListGoesInBlocksOfWholeLines) {
  TFileCollection list(10, 10);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    std::string name = "F" + std::to_string(100000 + i) + ".TXT";
    list.Insert(MakeEntry(name, "C:\\SOME\\DIRECTORY\\").release());
    expected += name + "  03/15/2021 14:05 C:\\SOME\\DIRECTORY\\\r\n";
  }
  expected += '\f';
  std::vector<std::string> blocks = Blocks(&list);
  std::string joined;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const std::string& block = blocks[i];
    joined += block;
    bool last = i + 1 == blocks.size();
    // Whole lines: each block but the last ends with a line end, and is the
    // block's size or just past it.
    ASSERT_EQ(block.substr(block.size() - (last ? 1 : 2)), last ? "\f" : "\r\n") << i;
    if (!last) {
      EXPECT_GE(block.size(), TPrintout::kBlockBytes) << i;
      EXPECT_LT(block.size(), TPrintout::kBlockBytes + 64) << i;
    }
  }
  EXPECT_EQ(blocks.size(), expected.size() / TPrintout::kBlockBytes + 1);
  EXPECT_EQ(joined, expected);
}

TEST(TPrintout, ControlBytesOfNamesAndDirectoriesPrintAsQuestionMarks) {
  const struct {
    std::string name, dir, line;
  } cases[] = {
      {"two\nlines.txt", "C:\\", "two?lines.txt 03/15/2021 14:05 C:\\"},
      {"\x1b[2Jclear", "C:\\", "?[2Jclear    03/15/2021 14:05 C:\\"},
      {"cr\r.txt", "C:\\a\tb\\", "cr?.txt      03/15/2021 14:05 C:\\a?b\\"},
      {"del\x7f.txt", "C:\\\x01\\", "del?.txt     03/15/2021 14:05 C:\\?\\"},
      {"ff\f.txt", "C:\\", "ff?.txt      03/15/2021 14:05 C:\\"},
      // Bytes from 128 up are characters of other scripts: kept.
      {"caf\xc3\xa9.txt", "C:\\\xe6\x97\xa5\\",
       "caf\xc3\xa9.txt     03/15/2021 14:05 C:\\\xe6\x97\xa5\\"},
  };
  for (const auto& c : cases) {
    TFileCollection list(10, 10);
    list.Insert(MakeEntry(c.name, c.dir).release());
    EXPECT_EQ(Blocks(&list), (std::vector<std::string>{c.line + "\r\n\f"})) << c.name;
  }
}

TEST(PrintableText, TurnsEveryControlByteAndOnlyThose) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  std::string printable = PrintableText(all);
  ASSERT_EQ(printable.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    bool control = b < 32 || b == 127;
    EXPECT_EQ(static_cast<unsigned char>(printable[b]), control ? '?' : b) << b;
  }
}

}  // namespace
