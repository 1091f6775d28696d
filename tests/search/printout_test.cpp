// The printout's bytes, piece by piece, with no view and no printer: one
// line per entry with CR LF, then the form feed; control bytes of names and
// directories print as "?".
#include "search/printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/file_collection.h"
#include "search/file_entry.h"
#include "support/file_entries.h"

namespace {

std::vector<std::string> Pieces(TPrintout printout) {
  std::vector<std::string> pieces;
  for (std::string piece; printout.Next(piece);)
    pieces.push_back(piece);
  std::string after = "left";
  EXPECT_FALSE(printout.Next(after));  // and it stays ended
  EXPECT_EQ(after, "");
  return pieces;
}

std::vector<std::string> Pieces(const TFileCollection* list) {
  return Pieces(TPrintout(list));
}

TEST(TPrintout, OneLinePerEntryThenTheFormFeed) {
  TFileCollection empty(10, 10);
  TFileCollection two(10, 10);
  two.Insert(MakeEntry("B.TXT", "C:\\").release());
  two.Insert(MakeEntry("A.TXT", "C:\\DOCS\\").release());
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Pieces(nullptr), Lines{"\f"});
  EXPECT_EQ(Pieces(&empty), Lines{"\f"});
  EXPECT_EQ(Pieces(&two), (Lines{"A.TXT        03/15/2021 14:05 C:\\DOCS\\\r\n",
                                 "B.TXT        03/15/2021 14:05 C:\\\r\n", "\f"}));
  // The lines a running search shows, in their order, print the same.
  std::vector<const TFileEntry*> shown = {static_cast<const TFileEntry*>(two.At(0)),
                                          static_cast<const TFileEntry*>(two.At(1))};
  EXPECT_EQ(Pieces(TPrintout(shown)), Pieces(&two));
  EXPECT_EQ(Pieces(TPrintout(std::vector<const TFileEntry*>())), Lines{"\f"});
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
    EXPECT_EQ(Pieces(&list), (std::vector<std::string>{c.line + "\r\n", "\f"})) << c.name;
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
