// The help's layout: one table of blocks, laid out for the help window and
// for --help, with headings, filled paragraphs, a column of terms and lines
// shown as they are.
#include "dialogs/help_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tv/core/text.h"

// Lines print as their text, for readable failures.
void PrintTo(const THelpLine& line, std::ostream* os) {
  *os << (line.Heading ? "heading " : "") << '"' << line.Text << '"';
}

namespace {

// A block with this mask is wanted in all three places, so the sample's Keys section is expected
// both in the window test and in the usage test below.
constexpr uint8_t kAll = kHelpMan | kHelpWindow | kHelpUsage;

// Each block gives its kind, the places it is meant for, a term and a text. The masks differ on
// purpose of the checks: the first two blocks must stay out of the window, the "Man only" pair out
// of both the window and the usage text, and the Masks section out of the usage text. The last
// item has a term and no text. Keep the name and the synopsis first, since a later test takes just
// the first two blocks.
const THelpBlock kSample[] = {
    {THelpKind::kName, kHelpMan | kHelpUsage, "", "finds files"},
    {THelpKind::kSynopsis, kHelpMan | kHelpUsage, "", "quarvel [-h]"},
    {THelpKind::kSection, kHelpMan, "", "Man only"},
    {THelpKind::kParagraph, kHelpMan, "", "Not in the window."},
    {THelpKind::kSection, kAll, "", "Keys"},
    {THelpKind::kSubsection, kAll, "", "The list"},
    {THelpKind::kItem, kAll, "F3", "Views the file."},
    {THelpKind::kItem, kAll, "Ctrl+PgUp, Ctrl+PgDn", "Go to the first or last file of the list."},
    {THelpKind::kSection, kHelpWindow, "", "Masks"},
    {THelpKind::kParagraph, kHelpWindow, "",
     "A mask is split at its last point into a name and an extension."},
    {THelpKind::kLiteral, kHelpWindow, "", "README*.*"},
    {THelpKind::kLiteral, kHelpWindow, "", "*.*"},
    {THelpKind::kItem, kHelpWindow, "* alone", ""},
};

// Builds an expected layout: each text becomes a plain line, then the lines at the given indexes,
// counted from 0, are marked as headings. An index must lie within the texts, as nothing checks
// it. A blank line counts too, so "Masks" in the window test is number 7.
std::vector<THelpLine> Lines(std::vector<std::string> texts, std::vector<int> headings) {
  std::vector<THelpLine> lines;
  for (std::string& t : texts)
    lines.push_back({std::move(t)});
  for (int i : headings)
    lines[static_cast<size_t>(i)].Heading = true;
  return lines;
}

// "F3" ends before column 12, so its text starts on the same line; "  Ctrl+PgUp, Ctrl+PgDn" takes
// 22 cells, so its text starts on the next one. There "Go to the first or last" ends at cell 35,
// and " file" would make 40, over the 36. The item without text gives its term alone, and no blank
// line follows the last block.
TEST(HelpLayout, WindowLinesOfTheBlocksMeantForIt) {
  // At 36 cells the terms' column starts at 12.
  EXPECT_EQ(LayOutHelp(kSample, kHelpWindow, 36), Lines(
                                                      {
                                                          "Keys",
                                                          "The list",
                                                          "  F3        Views the file.",
                                                          "  Ctrl+PgUp, Ctrl+PgDn",
                                                          "            Go to the first or last",
                                                          "            file of the list.",
                                                          "",
                                                          "Masks",
                                                          "A mask is split at its last point",
                                                          "into a name and an extension.",
                                                          "",
                                                          "    README*.*",
                                                          "    *.*",
                                                          "",
                                                          "  * alone",
                                                      },
                                                      {0, 1, 7}));
}

TEST(HelpLayout, NoLineIsWiderThanItsWidth) {
  // The widths run from one cell, less than almost any word needs, to far more than a line of
  // prose usually takes.
  for (int width : {1, 10, 24, 40, 62, 79, 200}) {
    std::vector<THelpLine> lines = LayOutHelp(HelpBlocks(), kHelpWindow, width);
    // Without this check an empty layout would pass, as the loop below would have nothing to
    // compare.
    ASSERT_FALSE(lines.empty()) << width;
    for (const THelpLine& line : lines)
      EXPECT_LE(tv::TextWidth(line.Text), width) << width << ": " << line.Text;
  }
  // With no cells to fill, the layout has no lines at all, not a list of empty ones.
  EXPECT_TRUE(LayOutHelp(HelpBlocks(), kHelpWindow, 0).empty());
}

// Here the terms' column starts at 20: two cells of indent, "F3" and 16 blanks. The longer term
// ends at 22, so its text again drops to the next line. Headings follow each other without a blank
// line.
TEST(HelpLayout, UsageShowsTheNameSynopsisAndHeadingsWithColons) {
  EXPECT_EQ(HelpUsageText(kSample),
            "quarvel - finds files\n"
            "Usage: quarvel [-h]\n"
            "\n"
            "Keys:\n"
            "The list:\n"
            "  F3                Views the file.\n"
            "  Ctrl+PgUp, Ctrl+PgDn\n"
            "                    Go to the first or last file of the list.\n");
}

// The text the program ships: what each place must name.
std::string Joined(const std::vector<THelpLine>& lines) {
  // The newline after each line keeps a search from matching text that runs over two lines.
  std::string all;
  for (const THelpLine& line : lines)
    all += line.Text + "\n";
  return all;
}

TEST(HelpText, TheWindowNamesTheKeysTheMaskRulesTheDrivesAndTheEnvironment) {
  // A needed phrase with blanks in it, such as "VISUAL, EDITOR", is found only if it stands on one
  // line, so the layout is asked for at a generous width.
  std::string window = Joined(LayOutHelp(HelpBlocks(), kHelpWindow, 200));
  const char* const needed[] = {
      "F1",           "F10",
      "Alt+X",        "Alt+F3",
      "F6, Shift+F6", "F3",
      "F4",           "Esc",
      "Space",        "README*.*",
      "* alone",      ".git",
      "SRC\\*.PAS",   "C:\\WORK\\SRC\\*.PAS",
      ". and ..",     "/ and \\",
      "Drives",       "QUARVEL_DRIVES",
      "QUARVEL_HEAP", "QUARVEL_LPT1",
      "COMSPEC",      "VISUAL, EDITOR",
  };
  for (const char* text : needed)
    EXPECT_NE(window.find(text), std::string::npos) << text;
}

// The ways to call the program, as the command line's table gives them:
// each starts a line, a long one goes on under its first option, and a
// bracketed option stays with its value.
TEST(HelpLayout, UsageShowsEachWayToCallOnItsOwnLinesUnderTheSynopsis) {
  // Adjacent literals join into one string, so the second form is a single long line, and breaking
  // it is left to the layout.
  const std::string forms[] = {
      "quarvel [MASK]",
      "quarvel --list [-0] [--containing TEXT] [--regex] [--min-size SIZE] [--max-size SIZE] "
      "[--kind file|dir] [--order name|newest|size|dir] [--] MASK",
      "quarvel -h | --help",
  };
  // "Usage: " takes 7 cells, so later forms are indented by 7 and their continuations by 15, past
  // "quarvel ". The first long line ends at cell 74, and the next option would take it to 92. The
  // second ends at 50; "[--order" alone would still fit, but with its value the line would reach
  // 81, over the 79 allowed.
  EXPECT_EQ(HelpUsageText(std::span(kSample).first(2), forms),
            "quarvel - finds files\n"
            "Usage: quarvel [MASK]\n"
            "       quarvel --list [-0] [--containing TEXT] [--regex] [--min-size SIZE]\n"
            "               [--max-size SIZE] [--kind file|dir]\n"
            "               [--order name|newest|size|dir] [--] MASK\n"
            "       quarvel -h | --help\n");
  // Without them, the synopsis' own text.
  EXPECT_EQ(HelpUsageText(std::span(kSample).first(2)),
            "quarvel - finds files\n"
            "Usage: quarvel [-h]\n");
}

TEST(HelpText, UsageNamesTheOptionsKeysAndEnvironmentButLeavesTheMasksToTheWindow) {
  std::string usage = HelpUsageText();
  // Searching backwards from position 0 can match only at the very start, so this tests the text's
  // beginning.
  EXPECT_EQ(usage.rfind("quarvel - ", 0), 0u);
  for (const char* text : {"-h, --help", "--version", "F1", "Alt+F3", "QUARVEL_DRIVES",
                           "QUARVEL_HEAP", "QUARVEL_LPT1", "COMSPEC", "VISUAL, EDITOR"})
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  EXPECT_EQ(usage.find("README*.*"), std::string::npos);
  // Each pass takes the text between two newlines, without the newline itself, and the loop stops
  // when no further one is found.
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(tv::TextWidth(usage.substr(start, end - start)), 79);
}

}  // namespace
