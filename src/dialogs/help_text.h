#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The help: one table, made at build time from doc/help.txt, that the help
// window, `--help` and the man page all show, each laid out for its place.

// Where a block shows (bits of THelpBlock::Where).
inline constexpr uint8_t kHelpMan = 1;
inline constexpr uint8_t kHelpWindow = 2;
inline constexpr uint8_t kHelpUsage = 4;

enum class THelpKind : uint8_t {
  kName,        // the one-line summary
  kSynopsis,    // how the command is called
  kSection,     // a heading (none when its text is empty)
  kSubsection,  // a heading within a section
  kParagraph,   // running text, filled to the width
  kItem,        // a term and its description
  kLiteral,     // a line shown as it is
};

struct THelpBlock {
  THelpKind Kind;
  uint8_t Where;
  const char* Term;  // of an item; empty otherwise
  const char* Text;
};

extern const THelpBlock kHelpBlocks[];
extern const size_t kHelpBlockCount;

// The whole table.
std::span<const THelpBlock> HelpBlocks();

// One line of laid-out help; headings are drawn apart from the text.
struct THelpLine {
  std::string Text;
  bool Heading = false;

  bool operator==(const THelpLine&) const = default;
};

// The blocks meant for `where` in lines of at most `width` cells: headings
// after a blank line, paragraphs filled, items with their terms in a column
// of their own (a longer term stands on a line of its own). The synopsis
// shows the ways to call the program in `usage` ("quarvel [MASK]", one
// each, as the command line's table makes them), else its own text.
std::vector<THelpLine> LayOutHelp(std::span<const THelpBlock> blocks,
                                  uint8_t where,
                                  int width,
                                  std::span<const std::string> usage = {});

// What `--help` prints: the usage and the summary, in lines of 79 cells.
std::string HelpUsageText(std::span<const THelpBlock> blocks = HelpBlocks(),
                          std::span<const std::string> usage = {});
