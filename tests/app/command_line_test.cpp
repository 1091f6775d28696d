// The command line: which arguments ask for what, and how a mask given
// there becomes the finder's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "dialogs/help_text.h"
#include "dos/current_dir.h"
#include "dos/drives.h"
#include "support/temp_tree.h"

namespace {

using TAction = TCommandLine::TAction;

// After a refusal the loop compares the message and stops, so `action`, `mask` and `nul` of a row
// with an error are not checked: the row for `-0 *.c` lists a mask and `true`, yet just its
// message counts.
struct ParseCase {
  // Handed to ParseCommandLine without the program's name in front, so an empty list is a run with
  // no arguments.
  std::vector<const char*> args;
  TAction action;
  std::string mask;  // "" for none
  bool nul;
  // Doubles as the expected return value: an empty message means that ParseCommandLine must return
  // true.
  std::string error;  // "" when the arguments are fine
};

// The order of the rows' arguments matters. Help and version win over `--list` on either side of
// it, and then its missing mask is no error. After `--` everything is a mask, even `-x.c` or a
// second `--`, and a lone `-` is a mask without it. A shortened name such as `--lis` is unknown,
// not completed.
TEST(ParseCommandLine, TellsWhatTheArgumentsAskFor) {
  const ParseCase cases[] = {
      {{}, TAction::kScreen, "", false, ""},
      {{"*.conf"}, TAction::kScreen, "*.conf", false, ""},
      {{"/etc/*.conf"}, TAction::kScreen, "/etc/*.conf", false, ""},
      {{"-h"}, TAction::kHelp, "", false, ""},
      {{"--help", "--list"}, TAction::kHelp, "", false, ""},
      {{"--list", "--version"}, TAction::kVersion, "", false, ""},
      {{"--list", "*.c"}, TAction::kList, "*.c", false, ""},
      {{"*.c", "--list", "-0"}, TAction::kList, "*.c", true, ""},
      {{"--list", "--", "-x.c"}, TAction::kList, "-x.c", false, ""},
      {{"--list", "--", "--"}, TAction::kList, "--", false, ""},
      {{"--list", "-"}, TAction::kList, "-", false, ""},
      {{"--list"}, TAction::kList, "", false, "--list needs a mask"},
      {{"-0", "*.c"}, TAction::kScreen, "*.c", true, "-0 goes with --list"},
      {{"--bogus"}, TAction::kScreen, "", false, "unknown option '--bogus'"},
      {{"-x"}, TAction::kScreen, "", false, "unknown option '-x'"},
      {{"--list=yes", "*.c"}, TAction::kScreen, "", false, "--list takes no value"},
      {{"--lis", "*.c"}, TAction::kScreen, "", false, "unknown option '--lis'"},
      {{"a", "b"}, TAction::kScreen, "a", false, "more than one mask: 'a' and 'b'"},
      // A mask that names nothing to look for is no mask.
      {{"--list", ""}, TAction::kList, "", false, "--list needs a mask, and '' is empty"},
      {{"--list", " ; "}, TAction::kList, "", false, "--list needs a mask, and ' ; ' is empty"},
  };
  for (const ParseCase& c : cases) {
    // The arguments in one string, added to each failure message, since the loop would otherwise
    // not tell which row failed.
    std::string joined;
    for (const char* a : c.args)
      joined += std::string(a) + " ";
    TCommandLine line;
    std::string error;
    bool ok = ParseCommandLine(c.args, line, error);
    EXPECT_EQ(ok, c.error.empty()) << joined;
    EXPECT_EQ(error, c.error) << joined;
    // Goes by what the parser returned. A row refused against expectation has already failed in
    // the two checks above, and its fields would add nothing.
    if (!ok)
      continue;
    EXPECT_EQ(line.Action, c.action) << joined;
    EXPECT_EQ(line.Mask, c.mask) << joined;
    // HasMask must agree with the mask: a row that expects "" also expects that no mask was given,
    // as in a bare `--help`.
    EXPECT_EQ(line.HasMask, !c.mask.empty()) << joined;
    EXPECT_EQ(line.NulSeparated, c.nul) << joined;
  }
}

// The options of Find with options, on --list only, with the dialog's
// rules and words.
TEST(ParseCommandLine, TakesTheSearchOptionsWithList) {
  // The rows mix `--option value` with `--option=value`, which must mean the same. Options may
  // depend on each other: `--regex` needs `--containing`, which needs `--list`, and the message
  // names the one that is absent.
  const struct {
    std::vector<const char*> args;
    std::string error;    // "" when fine
    // Values appear here in the form the search holds them: `1.5M` is 1.5 * 1024 = `1536K`, and
    // two `--exclude` options add up, so `build; .git` and `node_modules` give
    // `build;.git;node_modules`. The order is no part of it, hence "" for `--order size`.
    std::string summary;  // the options' summary, as the finder's title says them
    // Name is what a line without `--order` gets. The words differ from the enumerators in places:
    // `size` is Largest and `dir` is Directory.
    TListOrder order;
  } cases[] = {
      {{"--list", "*.c", "--containing", "ssl_ctx"}, "", "text \"ssl_ctx\"", TListOrder::Name},
      {{"--list", "*.c", "--containing=a+b", "--regex", "--match-case"},
       "",
       "regex \"a+b\" case",
       TListOrder::Name},
      {{"--list", "*", "--min-size", "10K", "--max-size=1.5M", "--kind", "file", "--hidden"},
       "",
       "10K-1536K, files, hidden",
       TListOrder::Name},
      {{"--list", "*", "--changed-within", "7", "--kind=dir", "--order", "newest"},
       "",
       "7 days, directories",
       TListOrder::Newest},
      {{"--list", "*", "--order", "size"}, "", "", TListOrder::Largest},
      {{"--list", "*", "--order", "dir"}, "", "", TListOrder::Directory},
      {{"*", "--containing", "x"}, "--containing goes with --list", "", TListOrder::Name},
      {{"--list", "*", "--regex"}, "--regex goes with --containing", "", TListOrder::Name},
      {{"--list", "*", "--match-case"},
       "--match-case goes with --containing",
       "",
       TListOrder::Name},
      {{"--list", "*", "--containing", "(x", "--regex"},
       "--containing: missing ): (x",
       "",
       TListOrder::Name},
      {{"--list", "*", "--containing", ""},
       "--containing: no text to look for",
       "",
       TListOrder::Name},
      {{"--list", "*", "--min-size", "10X"},
       "--min-size: '10X' is no size (bytes, or a number with K, M or G)",
       "",
       TListOrder::Name},
      {{"--list", "*", "--min-size", "2K", "--max-size", "1K"},
       "--max-size is below --min-size: nothing could be found",
       "",
       TListOrder::Name},
      {{"--list", "*", "--changed-within", "0"},
       "--changed-within: '0' is no number of days from 1 to 100000",
       "",
       TListOrder::Name},
      {{"--list", "*", "--kind", "link"},
       "--kind: 'link' is neither file nor dir",
       "",
       TListOrder::Name},
      {{"--list", "*", "--order", "Name"},
       "--order: 'Name' is none of name, newest, size and dir",
       "",
       TListOrder::Name},
      {{"--list", "*", "--order"}, "--order needs a value", "", TListOrder::Name},
      {{"--list", "*", "--exclude", "build; .git", "--exclude=node_modules"},
       "",
       "without build;.git;node_modules",
       TListOrder::Name},
      {{"--list", "*", "--exclude", "src/build"},
       "--exclude: 'src/build' is a path: give directory names, as in build;.git",
       "",
       TListOrder::Name},
      {{"--list", "*", "--exclude", " ; "},
       "--exclude: no directory names to leave out",
       "",
       TListOrder::Name},
      {{"--list", "*", "--max-depth", "0", "--one-file-system"},
       "",
       "depth 0, one file system",
       TListOrder::Name},
      {{"--list", "*", "--max-depth=-1"},
       "--max-depth: '-1' is no number of levels from 0 to 100000",
       "",
       TListOrder::Name},
      {{"*", "--one-file-system"}, "--one-file-system goes with --list", "", TListOrder::Name},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const char* a : c.args)
      joined += std::string(a) + " ";
    TCommandLine line;
    std::string error;
    EXPECT_EQ(ParseCommandLine(c.args, line, error), c.error.empty()) << joined;
    EXPECT_EQ(error, c.error) << joined;
    // Goes by the row, not by the returned value, so a row that should pass but is refused still
    // has its fields compared.
    if (!c.error.empty())
      continue;
    EXPECT_EQ(line.Search.Summary(), c.summary) << joined;
    EXPECT_EQ(line.Search.Order, c.order) << joined;
    // The text was checked by making its matcher, which the search takes.
    const TSearchOptions& o = line.Search;
    // A matcher exists exactly when there is text to look for; a search by size or kind alone has
    // a null one.
    EXPECT_EQ(o.Matcher != nullptr, !o.Containing.Text.empty()) << joined;
    // EXPECT does not leave the test when it fails, and rows without text have no matcher, so the
    // pointer is tested before it is followed.
    if (o.Matcher) {
      // The matcher must have been made from the very query the options hold; one made from an
      // earlier or different state of it would search for something else than the summary says.
      EXPECT_TRUE(o.Matcher->Query() == o.Containing) << joined;
    }
  }
}

// The words the usage and the completions offer for a value are the ones
// the parser takes, and no other word is.
TEST(CommandLineRules, EveryWordAValueIsSaidToTakeIsTakenAndNoOther) {
  // Counts the words tried, so that the test cannot pass by finding no list of words in the table
  // at all.
  int offered = 0;
  for (const TOptionRule& rule : CommandLineRules()) {
    // A null Value is an option that takes none, and it must be ruled out before a string is made
    // of it. A value without `|`, such as `TEXT` or `N`, is a placeholder and not a word to try.
    if (rule.Value == nullptr || std::string(rule.Value).find('|') == std::string::npos)
      continue;
    std::string words = rule.Value;
    // Splits at each `|`. For `name|newest|size|dir` the words start at 0, 5, 12 and 17. The last
    // find gives npos, substr then stops at the end of the string, and the condition ends the loop
    // before the wrapped `start` is used.
    for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
      end = words.find('|', start);
      std::string word = words.substr(start, end - start);
      TCommandLine line;
      std::string error;
      // `--list` and a mask come first because the options tried here need the one and it needs
      // the other; a refusal can then be blamed on the word. The pointer from c_str() is good
      // while `word` lives, which is to the end of this pass.
      std::vector<const char*> args = {"--list", "*", rule.Long, word.c_str()};
      EXPECT_TRUE(ParseCommandLine(args, line, error)) << rule.Long << " " << word << ": " << error;
      ++offered;
    }
    TCommandLine line;
    std::string error;
    // `other` is in neither list of words, so an option that accepts it does not check its value.
    std::vector<const char*> args = {"--list", "*", rule.Long, "other"};
    EXPECT_FALSE(ParseCommandLine(args, line, error)) << rule.Long;
  }
  EXPECT_EQ(offered, 6);  // --kind's two and --order's four
}

// --help's usage comes from the table: every option is in it, each on the
// line of the way to call the program it goes with, its value named as the
// table names it.
TEST(CommandLineRules, TheUsageShowsEveryOptionOfTheTable) {
  std::vector<std::string> forms = CommandLineUsage();
  // Fatal on failure, because the lines below index all four forms.
  ASSERT_EQ(forms.size(), 4u);
  EXPECT_EQ(forms[0], "quarvel [--no-index] [MASK]");
  // The start and the end of this long form are fixed here; the options in between are looked for
  // one by one in the loop over the table.
  EXPECT_TRUE(forms[1].starts_with("quarvel --list [--no-index] [-0] [--containing TEXT] "))
      << forms[1];
  EXPECT_TRUE(forms[1].ends_with(" [--order name|newest|size|dir] [--] MASK")) << forms[1];
  EXPECT_EQ(forms[2], "quarvel --index [--forget] [DIR...]");
  EXPECT_EQ(forms[3], "quarvel -h | --help | --version");
  for (const TOptionRule& rule : CommandLineRules()) {
    // An option without a long name is shown by its short one. The braces matter: they make a
    // string of two characters, while parentheses would take '-' as a count and repeat the second
    // character 45 times.
    std::string name = rule.Long ? rule.Long : std::string{'-', rule.Short};
    if (rule.ListOnly) {
      // The whole bracket is looked for, as in `[--containing TEXT]`, so a wrong or absent value
      // name fails as well as an absent option.
      std::string shown = "[" + name + (rule.Value ? std::string(" ") + rule.Value : "") + "]";
      EXPECT_NE(forms[1].find(shown), std::string::npos) << shown;
    }
    // An option counts as shown when it stands between spaces or right after a bracket. The spaces
    // added around the form let a name at its very end match, as `--version` does in the last one.
    bool anywhere = false;
    for (const std::string& form : forms)
      anywhere = anywhere || (" " + form + " ").find(" " + name + " ") != std::string::npos ||
                 form.find("[" + name) != std::string::npos;
    EXPECT_TRUE(anywhere) << name;
  }
  // The printed text indents each further form by seven spaces, the width of `Usage: `, so that
  // the program's names stand in one column.
  std::string usage = HelpUsageText(HelpBlocks(), forms);
  EXPECT_NE(usage.find("\nUsage: quarvel [--no-index] [MASK]\n       quarvel --list [--no-index]"),
            std::string::npos)
      << usage;
  // Each is looked for with one space before its value, so wrapping a long form must not part an
  // option from its value.
  for (const char* option : {"--exclude MASKS", "--max-depth N", "--one-file-system"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Takes the text line by line, up to each newline; 79 leaves the last column of an 80-column
  // terminal free.
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(usage.substr(start, end - start).size(), 79u);
}

TEST(ParseCommandLine, TakesTheIndexsDirectoriesAndItsSwitches) {
  // With `--index` plain arguments are directories, and several are allowed, where otherwise a
  // second one is an error. One that comes before the switch counts too: `/srv --index /home`
  // gives both, so what an argument means is settled by the whole line.
  const struct {
    std::vector<const char*> args;
    std::string error;
    TAction action;
    std::vector<std::string> dirs;
    bool forget;
    bool noIndex;
  } cases[] = {
      {{"--index"}, "", TAction::kIndex, {}, false, false},
      {{"--index", "/srv", "src"}, "", TAction::kIndex, {"/srv", "src"}, false, false},
      {{"/srv", "--index", "/home"}, "", TAction::kIndex, {"/srv", "/home"}, false, false},
      {{"--index", "--forget", "/srv"}, "", TAction::kIndex, {"/srv"}, true, false},
      {{"--index", "--", "-odd"}, "", TAction::kIndex, {"-odd"}, false, false},
      {{"--index", "--forget"}, "--forget needs a directory", TAction::kIndex, {}, true, false},
      {{"--forget", "/srv"}, "--forget goes with --index", TAction::kScreen, {}, true, false},
      {{"--list", "*.c", "--no-index"}, "", TAction::kList, {}, false, true},
      {{"--no-index", "*.c"}, "", TAction::kScreen, {}, false, true},
      {{"--no-index=yes", "*.c"}, "--no-index takes no value", TAction::kScreen, {}, false, false},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const char* a : c.args)
      joined += std::string(a) + " ";
    TCommandLine line;
    std::string error;
    EXPECT_EQ(ParseCommandLine(c.args, line, error), c.error.empty()) << joined;
    EXPECT_EQ(error, c.error) << joined;
    if (!c.error.empty())
      continue;
    EXPECT_EQ(line.Action, c.action) << joined;
    EXPECT_EQ(line.IndexDirs, c.dirs) << joined;
    EXPECT_EQ(line.Forget, c.forget) << joined;
    // Unlike Forget, this switch is kept among the search options, since it goes with the screen
    // and with `--list`.
    EXPECT_EQ(line.Search.NoIndex, c.noIndex) << joined;
    // A directory given to `--index` must not be left behind as a mask too.
    EXPECT_FALSE(line.HasMask && line.Action == TAction::kIndex) << joined;
  }
}

// Drive D lies inside drive C, so a path under `data` is on both and shows which one is chosen.
// Masks that name no directory start from C:\etc.
class CommandLineMaskTest : public ::testing::Test {
 protected:
  // The directories are made first, since the drives and the working directory refer to them. A
  // failed ASSERT here keeps the test's body from running.
  void SetUp() override {
    tree.Dir("etc");
    tree.Dir("etc/deep");
    tree.Dir("data");
    ASSERT_TRUE(dos::MountDrives({{'C', tree.Root()}, {'D', tree.Path("data")}}).Ok());
    ASSERT_TRUE(dos::ChDir("C:\\etc").Ok());
  }

  // Each test gets a new fixture and so a tree of its own; a directory one test removes is not
  // absent in the next.
  TempTree tree;
};

TEST_F(CommandLineMaskTest, AHostPathBecomesTheDosPathOfTheDriveThatHoldsIt) {
  struct {
    std::string given, mask;
  } cases[] = {
      {tree.Path("etc/*.conf"), "C:\\etc\\*.conf"},
      {tree.Path("etc/deep/../*.conf"), "C:\\etc\\*.conf"},
      {tree.Root() + "/*.*", "C:\\*.*"},
      {tree.Path("data/*.db"), "D:\\*.db"},  // the closest drive
      {"deep/*.x", "C:\\etc\\deep\\*.x"},    // against the working directory
      {"./*.x", "C:\\etc\\*.x"},
      {"*.conf", "*.conf"},  // a DOS mask stays as it is
      {"C:/etc/*.conf", "C:/etc/*.conf"},
      {"\\etc\\*.conf", "\\etc\\*.conf"},
      // Only the first mask says where the search starts; a later one's
      // directory is ignored, slash or not, as in the mask line.
      {"*.txt;C:/sub/x/*.c", "*.txt;C:/sub/x/*.c"},
      {"*.txt;/sub/*.c", "*.txt;/sub/*.c"},
      {tree.Path("etc/*.conf;x/*.h"), "C:\\etc\\*.conf;x/*.h"},
  };
  for (const auto& c : cases) {
    std::string mask, error;
    // 44 is the room for the finished mask. The results expected here are far shorter, so they
    // come back whole, directory included.
    EXPECT_TRUE(CommandLineMask(c.given, 44, mask, error)) << c.given << ": " << error;
    EXPECT_EQ(mask, c.mask) << c.given;
  }
}

TEST_F(CommandLineMaskTest, ADirectoryThatIsMissingOrOnNoDriveIsRefused) {
  std::string mask, error;
  EXPECT_FALSE(CommandLineMask(tree.Path("nope/*.c"), 44, mask, error));
  // The message names the directory in the host's form, as it was given, without the mask behind
  // it.
  EXPECT_EQ(error, "cannot search " + tree.Path("nope") + ": No such file or directory");
  // Mounting replaces the earlier set of drives. C is gone after this, so `etc` still exists but
  // no drive reaches it.
  ASSERT_TRUE(dos::MountDrives({{'D', tree.Path("data")}}).Ok());
  EXPECT_FALSE(CommandLineMask(tree.Path("etc/*.c"), 44, mask, error));
  EXPECT_EQ(error, "no drive holds " + tree.Path("etc") + " (see QUARVEL_DRIVES)");
}

// A mask of the working directory searches nothing else: where that
// directory is gone or on no drive, the mask is refused (searching the
// drive's root instead would hand a script the files of another tree).
TEST_F(CommandLineMaskTest, AMaskOfAWorkingDirectoryGoneOrOnNoDriveIsRefused) {
  std::string mask, error;
  ASSERT_TRUE(dos::MountDrives({{'D', tree.Path("data")}}).Ok());
  // The host's own call is used because `etc` is on no drive now and has no DOS path to give to
  // ChDir.
  ASSERT_EQ(chdir(tree.Path("etc").c_str()), 0);
  // Both masks start from the working directory, and the message names that directory even for the
  // one that goes on into `deep`.
  for (const char* given : {"*.conf", "deep\\*.conf"}) {
    EXPECT_FALSE(CommandLineMask(given, 44, mask, error)) << given;
    EXPECT_EQ(error, "no drive holds " + tree.Path("etc") + " (see QUARVEL_DRIVES)") << given;
  }
  // Made under `data`, which D still holds, so that the refusal below comes from the directory
  // being gone and not from a lack of a drive.
  tree.Dir("data/gone");
  ASSERT_EQ(chdir(tree.Path("data/gone").c_str()), 0);
  // Removed while the process stands in it: the working directory then has no path, which is why
  // the message can name none.
  ASSERT_EQ(rmdir(tree.Path("data/gone").c_str()), 0);
  EXPECT_FALSE(CommandLineMask("*.conf", 44, mask, error));
  EXPECT_EQ(error, "cannot search the working directory: No such file or directory");
  // A mask that names where it starts does not depend on it.
  for (const char* given : {"D:\\*.db", "\\*.db"})
    EXPECT_TRUE(CommandLineMask(given, 44, mask, error)) << given << ": " << error;
}

TEST_F(CommandLineMaskTest, AMaskTooLongForTheLineIsSearchedFromItsDirectory) {
  // Forty characters make the full mask `C:\etc\` + name + `\*.conf` 7 + 40 + 7 = 54 long: too
  // long for 44, but not for 79.
  std::string name(40, 'n');
  tree.Dir("etc/" + name);
  std::string mask, error;
  ASSERT_TRUE(CommandLineMask(tree.Path("etc/" + name + "/*.conf"), 44, mask, error)) << error;
  EXPECT_EQ(mask, "*.conf");
  // What was cut from the mask is not lost: the working directory has moved there, so the short
  // mask finds the same files. A caller must expect this side effect.
  EXPECT_EQ(dos::GetDir(), "C:\\etc\\" + name);
  // The same mask fits what the search takes.
  ASSERT_TRUE(dos::ChDir("C:\\").Ok());
  ASSERT_TRUE(CommandLineMask(tree.Path("etc/" + name + "/*.conf"), 79, mask, error));
  EXPECT_EQ(mask, "C:\\etc\\" + name + "\\*.conf");
  // With room for the whole mask the working directory stays where it was.
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

}  // namespace
