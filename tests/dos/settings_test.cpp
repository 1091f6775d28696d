// The settings a program checks before it starts: every malformed value is
// refused with one line that names the variable and what is wrong, and no
// value, however odd, crashes the check or passes it wrongly.
#include "dos/settings.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "dos/drives.h"
#include "dos/heap.h"
#include "support/temp_tree.h"

namespace {

bool OneLine(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32)
      return false;
  return true;
}

TEST(CheckDrivesSetting, RefusesEachMalformedTableNamingTheBadItem) {
  TempTree tree;
  tree.Dir("data");
  tree.File("plain.txt");
  std::string file = tree.Path("plain.txt");
  std::string dir = tree.Path("data");
  // An empty value is refused, unlike an unset one. In a longer table only the bad item is quoted,
  // and c repeats C because case does not matter. The newline row is looked up with its newline,
  // hence the missing directory, but quoted with ? so that the message stays on one line.
  const struct {
    std::string value;
    std::string item;    // the item the line must quote
    std::string reason;  // a part of what it says about it
  } cases[] = {
      {"", "\"\"", "empty"},
      {"C=", "\"C=\"", "no directory"},
      {"C=relative", "\"C=relative\"", "absolute"},
      {"1=" + dir, "\"1=" + dir + "\"", "1 is not a drive letter"},
      {"C=/nonexistent", "\"C=/nonexistent\"", "No such file or directory"},
      {";;;", "\";;;\"", "no drive"},
      {"=" + dir, "\"=" + dir + "\"", "no drive letter"},
      {"C" + dir, "\"C" + dir + "\"", "drive letter, \"=\" and a directory"},
      {"C= " + dir, "\"C= " + dir + "\"", "absolute"},
      {"C=" + file, "\"C=" + file + "\"", "Not a directory"},
      {"C=" + dir + ";D", "bad item \"D\"", "drive letter, \"=\" and a directory"},
      {"C=" + dir + ";c=/", "bad item \"c=/\"", "drive C: is given twice"},
      {"CC=" + dir, "\"CC=" + dir + "\"", "CC is not a drive letter"},
      {"C=" + dir + "\n", "\"C=" + dir + "?\"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::optional<std::string> line = dos::CheckDrivesSetting(c.value.c_str());
    ASSERT_TRUE(line) << c.value;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(line->rfind("QUARVEL_DRIVES=", 0), 0u) << *line;
    EXPECT_NE(line->find(c.item), std::string::npos) << *line;
    EXPECT_NE(line->find(c.reason), std::string::npos) << *line;
    EXPECT_TRUE(OneLine(*line)) << *line;
  }
}

TEST(CheckDrivesSetting, AcceptsGoodTablesAndAnUnsetVariable) {
  TempTree tree;
  tree.Dir("data");
  tree.Dir("usb");
  EXPECT_FALSE(dos::CheckDrivesSetting(nullptr));
  // Empty items between, before or after semicolons are skipped as long as one drive remains, and
  // a lower-case letter or a trailing slash is fine.
  const std::string good[] = {"C=/", "C=" + tree.Path("data") + ";d=" + tree.Path("usb") + ";",
                              ";C=" + tree.Path("data") + ";;E=" + tree.Path("usb") + "/"};
  for (const std::string& value : good)
    EXPECT_EQ(dos::CheckDrivesSetting(value.c_str()), std::nullopt) << value;
}

TEST(CheckHeapSetting, RefusesWhatIsNotASizeOrTooSmall) {
  // Zero is well formed here and fails only for being below the least, 256K or 262144 bytes, which
  // 262143 misses by one. The last row still fits 64 bits, yet it is refused as too large.
  const struct {
    const char* value;
    const char* what;
  } refused[] = {
      {"", "is not a size"},
      {"abc", "is not a size"},
      {"-1", "is not a size"},
      {"1.5M", "is not a size"},
      {"1T", "is not a size"},
      {" 1M", "is not a size"},
      {"K", "is not a size"},
      {"0", "below"},
      {"000K", "below"},
      {"1K", "below"},
      {"64K", "below"},
      {"255K", "below"},
      {"262143", "below"},
      {"999999999999999G", "larger than any heap"},
      {"9223372036854775807", "larger than any heap"},
  };
  for (const auto& c : refused) {
    std::optional<std::string> line = dos::CheckHeapSetting(c.value);
    ASSERT_TRUE(line) << c.value;
    // The value is quoted as given, and each refusal also states the accepted suffixes and the
    // least size.
    EXPECT_EQ(line->rfind("QUARVEL_HEAP=\"" + std::string(c.value) + "\" ", 0), 0u) << *line;
    EXPECT_NE(line->find(c.what), std::string::npos) << *line;
    EXPECT_NE(line->find("K, M or G"), std::string::npos) << *line;
    EXPECT_NE(line->find("from 256K up"), std::string::npos) << *line;
  }
  for (const char* value : {"256K", "262144", "1M", "512m", "4G"})
    EXPECT_EQ(dos::CheckHeapSetting(value), std::nullopt) << value;
  EXPECT_EQ(dos::CheckHeapSetting(nullptr), std::nullopt);
}

// Random texts built from the characters that matter to each form.
std::string RandomText(std::mt19937& rng, const std::string& alphabet, size_t maxLength) {
  // Both bounds are inclusive, so empty texts occur too. The alphabet must not be empty, or size()
  // - 1 would wrap around.
  std::uniform_int_distribution<size_t> length(0, maxLength);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::string text;
  for (size_t n = length(rng); n > 0; --n)
    text += alphabet[pick(rng)];
  return text;
}

// Compares the check with the real steps: a value must pass exactly when it parses and the
// resulting table mounts.
TEST(SettingsStorm, DriveTablesPassOnlyWhenTheyMount) {
  TempTree tree;
  tree.Dir("a");
  tree.Dir("b");
  tree.File("f");
  // Pieces of good and bad items alike.
  // Tables of good items and of items made from pieces of good and bad ones.
  const std::string pieces[] = {"C",
                                "d",
                                "Z",
                                "1",
                                "=",
                                ";",
                                " ",
                                "\t",
                                "\n",
                                "\x1b",
                                "==",
                                "/",
                                "x",
                                "..",
                                tree.Path("a"),
                                tree.Path("f"),
                                "/nonexistent"};
  const std::string dirs[] = {tree.Path("a"), tree.Path("b"), tree.Path("a") + "/", "/"};
  // The fixed seed repeats the same sequence of numbers on each run, so a failure can be
  // reproduced.
  std::mt19937 rng(12);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<size_t> count(0, 4);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<size_t> pickDir(0, std::size(dirs) - 1);
  std::uniform_int_distribution<int> letter(0, 5);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string value;
    for (size_t items = count(rng); items > 0; --items) {
      if (percent(rng) < 80) {
        // Two separate draws choose the case and one of six letters: 1 for the case and 2 for the
        // letter give c. With up to four items, repeated drives come up as well.
        value += static_cast<char>((letter(rng) % 2 ? 'a' : 'A') + letter(rng));
        value += "=" + dirs[pickDir(rng)];
      } else {
        for (size_t n = count(rng); n > 0; --n)
          value += pieces[pick(rng)];
      }
      // About one item in ten is followed by an empty one, which must not spoil a good table.
      value += percent(rng) < 90 ? ";" : ";;";
    }
    std::optional<std::string> line = dos::CheckDrivesSetting(value.c_str());
    auto table = dos::ParseDriveTable(value);
    if (line) {
      EXPECT_EQ(line->rfind("QUARVEL_DRIVES=", 0), 0u) << value;
      EXPECT_TRUE(OneLine(*line)) << value;
      // A refusal may stem from the text or from a directory that cannot be mounted, so either
      // failure will do. The table is read only if there is one.
      EXPECT_TRUE(!table || !dos::MountDrives(*table).Ok()) << value;
    } else {
      ++accepted;
      ASSERT_TRUE(table) << value;
      EXPECT_TRUE(dos::MountDrives(*table).Ok()) << value;
    }
  }
  // Guards against a run in which nearly everything is refused and the accepting branch proves
  // little.
  EXPECT_GT(accepted, 300);
}

TEST(SettingsStorm, HeapSizesAreDigitsWithOneSuffixAndNoOverflow) {
  // The accepted form, told independently of the parser.
  const std::regex form("([0-9]{1,15})([kKmMgG]?)");
  std::mt19937 rng(34);
  for (int round = 0; round < 20000; ++round) {
    // Lengths up to 18 go past the 15 digits the form allows, and the alphabet mixes in characters
    // that must be refused.
    std::string value = RandomText(rng, "0123456789kKmMgGtT .-+x\n", 18);
    std::optional<std::int64_t> bytes = dos::ParseHeapSize(value);
    std::smatch m;
    std::optional<std::int64_t> expected;
    if (std::regex_match(value, m, form)) {
      // Each pair of letters in the string shares a shift: M is at index 3, and 3 / 2 * 10 + 10 is
      // 20. K gives 10 and G gives 30.
      int shift = m[2].length() == 0 ? 0 : std::string("kKmMgG").find(m[2].str()[0]) / 2 * 10 + 10;
      std::int64_t digits = std::stoll(m[1].str());  // at most 15 digits: it fits
      // Comparing before shifting keeps the test itself from overflowing. With G the largest count
      // of digits allowed is INT64_MAX >> 30, or 8589934591.
      if (digits > 0 && digits <= (INT64_MAX >> shift))
        expected = digits << shift;
    }
    ASSERT_EQ(bytes, expected) << value;
    std::optional<std::string> line = dos::CheckHeapSetting(value.c_str());
    // Holds in both directions. A size such as 64K parses to 65536 but is still refused, because
    // the least is applied by the check and not by the parser.
    EXPECT_EQ(!line, expected && *expected >= dos::kMinHeapLimit) << value;
    if (line) {
      EXPECT_TRUE(OneLine(*line)) << value;
    }
  }
}

}  // namespace
