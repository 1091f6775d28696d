#include "dialogs/help_text.h"

#include <algorithm>

#include "tv/core/text.h"
#include "tv/views/static_text.h"

namespace {

constexpr int kTermIndent = 2;
constexpr int kLiteralIndent = 4;
constexpr int kUsageWidth = 79;

// Where an item's description starts: a third of the width, 20 at most.
int DescriptionColumn(int width) {
  return std::min(width / 3, 20);
}

// `text` filled to `width` cells, each line after `indent` blanks.
void Fill(std::vector<THelpLine>& lines, const std::string& text, int indent, int width) {
  for (const tv::TStaticText::Line& l : tv::TStaticText::Layout(text, std::max(width - indent, 1)))
    lines.push_back({std::string(indent, ' ') + l.text});
}

// The ways to call the program after "Usage: ", each filled to `width`
// with its later lines under its first option; a bracketed option with
// its value ("[--kind file|dir]") is never broken.
void Usage(std::vector<THelpLine>& lines, std::span<const std::string> forms, int width) {
  const std::string first = "Usage: ";
  for (size_t i = 0; i < forms.size(); ++i) {
    const std::string& form = forms[i];
    std::vector<std::string> words;
    int depth = 0;
    for (char c : form) {
      if (c == ' ' && depth == 0) {
        words.emplace_back();
        continue;
      }
      if (words.empty())
        words.emplace_back();
      depth += c == '[' ? 1 : c == ']' ? -1 : 0;
      words.back() += c;
    }
    std::string line = i == 0 ? first : std::string(first.size(), ' ');
    // Later lines of a form start under its second word.
    std::string under(first.size() + (words.empty() ? 0 : words[0].size() + 1), ' ');
    bool fresh = true;
    for (const std::string& word : words) {
      if (word.empty())
        continue;
      if (!fresh && tv::TextWidth(line) + 1 + tv::TextWidth(word) > width) {
        lines.push_back({line});
        line = under;
        fresh = true;
      }
      line += (fresh ? "" : " ") + word;
      fresh = false;
    }
    lines.push_back({tv::CutToWidth(line, width)});
  }
}

}  // namespace

std::span<const THelpBlock> HelpBlocks() {
  return {kHelpBlocks, kHelpBlockCount};
}

std::vector<THelpLine> LayOutHelp(std::span<const THelpBlock> blocks,
                                  uint8_t where,
                                  int width,
                                  std::span<const std::string> usage) {
  std::vector<THelpLine> lines;
  if (width <= 0)
    return lines;
  const int column = DescriptionColumn(width);
  // A blank line sets blocks apart, except right after a heading and
  // between the items of one list.
  THelpKind previous = THelpKind::kSection;
  auto space = [&](THelpKind kind) {
    bool heading = kind == THelpKind::kSection || kind == THelpKind::kSubsection;
    bool afterHeading = previous == THelpKind::kSection || previous == THelpKind::kSubsection;
    bool sameList = kind == previous && (kind == THelpKind::kItem || kind == THelpKind::kLiteral);
    if (!lines.empty() && !afterHeading && (heading || !sameList))
      lines.push_back({});
    previous = kind;
  };
  for (const THelpBlock& block : blocks) {
    if (!(block.Where & where))
      continue;
    std::string text = block.Text;
    switch (block.Kind) {
      case THelpKind::kName:
        space(block.Kind);
        Fill(lines, "quarvel - " + text, 0, width);
        break;
      case THelpKind::kSynopsis:
        // Right below the name, as one would write them by hand.
        if (!usage.empty())
          Usage(lines, usage, width);
        else if (!text.empty())
          lines.push_back({tv::CutToWidth("Usage: " + text, width)});
        break;
      case THelpKind::kSection:
      case THelpKind::kSubsection:
        space(block.Kind);
        if (!text.empty())
          lines.push_back({tv::CutToWidth(text, width), true});
        break;
      case THelpKind::kParagraph:
        space(block.Kind);
        Fill(lines, text, 0, width);
        break;
      case THelpKind::kItem: {
        space(block.Kind);
        std::string term = std::string(kTermIndent, ' ') + block.Term;
        size_t first = lines.size();
        Fill(lines, text, column, width);
        int termWidth = tv::TextWidth(term);
        if (termWidth + 1 < column && first < lines.size()) {
          // The term goes in front of the description's first line.
          lines[first].Text.replace(0, static_cast<size_t>(termWidth), term);
        } else {
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(first),
                       {tv::CutToWidth(term, width)});
        }
        break;
      }
      case THelpKind::kLiteral:
        space(block.Kind);
        lines.push_back({tv::CutToWidth(std::string(kLiteralIndent, ' ') + text, width)});
        break;
    }
  }
  return lines;
}

std::string HelpUsageText(std::span<const THelpBlock> blocks, std::span<const std::string> usage) {
  std::string out;
  for (const THelpLine& line : LayOutHelp(blocks, kHelpUsage, kUsageWidth, usage)) {
    out += line.Text;
    if (line.Heading)
      out += ':';
    out += '\n';
  }
  return out;
}
