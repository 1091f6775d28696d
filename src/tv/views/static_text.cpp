#include "tv/views/static_text.h"

#include <utility>

#include "tv/core/text.h"

namespace tv {

namespace {
constexpr uint8_t kPalette[] = {6};
constexpr char kCenter = 3;
constexpr char kBreak = 13;
}  // namespace

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {
  GrowMode |= gfGrowHiX;
}

TPalette TStaticText::GetPalette() const {
  return TPalette(kPalette, sizeof kPalette);
}

std::string TStaticText::GetText() const {
  return Text;
}

std::vector<TStaticText::Line> TStaticText::Layout(const std::string& text, int width) {
  std::vector<Line> lines;
  if (width <= 0)
    return lines;
  bool center = false;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n) {
    if (text[p] == kCenter) {
      center = true;
      ++p;
      continue;
    }
    // Take characters up to a break or the width; wrap after the last blank.
    size_t end = p;
    size_t lastBlank = std::string::npos;
    int cells = 0;
    while (end < n && text[end] != kBreak) {
      size_t next = end;
      int w = NextGrapheme(text, next).width;
      if (cells + w > width)
        break;
      if (text[end] == ' ')
        lastBlank = end;
      cells += w;
      end = next;
    }
    size_t resume = end;
    // A line that ends right before a blank needs no wrap; otherwise break
    // after the last word that fits.
    if (end < n && text[end] != kBreak && text[end] != ' ' && lastBlank != std::string::npos &&
        lastBlank > p) {
      end = lastBlank;
      resume = lastBlank;
    }
    if (end == p && end < n && text[end] != kBreak) {
      // A single glyph wider than the view: skip it rather than loop.
      NextGrapheme(text, resume);
    }
    std::string line = text.substr(p, end - p);
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    int indent = center ? (width - TextWidth(line)) / 2 : 0;
    lines.push_back({indent < 0 ? 0 : indent, line});
    p = resume;
    if (p < n && text[p] == kBreak) {
      ++p;
      if (p < n && text[p] == '\n')
        ++p;
    } else {
      while (p < n && text[p] == ' ')
        ++p;
    }
  }
  return lines;
}

void TStaticText::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  std::vector<Line> lines = Layout(GetText(), Size.x);
  for (int y = 0; y < Size.y; ++y) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', color, Size.x);
    if (y < static_cast<int>(lines.size()))
      b.MoveStr(lines[y].indent, lines[y].text, color, Size.x - lines[y].indent);
    WriteLine(0, y, Size.x, 1, b);
  }
}

}  // namespace tv
