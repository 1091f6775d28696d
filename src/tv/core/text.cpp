#include "tv/core/text.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>
#include <cwchar>

namespace tv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kJoiner = 0x200D;  // ZERO WIDTH JOINER

int Wcwidth(char32_t ch) {
  return wcwidth(static_cast<wchar_t>(ch));
}

// The controls of writing direction: a terminal that honours them would
// reorder the rest of the line, so a name could show as another.
bool IsDirectionControl(char32_t ch) {
  return ch == 0x061C || ch == 0x200E || ch == 0x200F || (ch >= 0x202A && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069);
}

// The visible substitute drawn for a character that cannot be drawn as
// itself at all, or 0 when it can.
char32_t Substitute(char32_t ch) {
  if (ch < 0x20)
    return 0x2400 + ch;  // the control pictures
  if (ch == 0x7F)
    return 0x2421;  // the delete picture
  if (ch >= 0x80 && ch < 0xA0)
    return kReplacement;  // C1 controls
  if (IsDirectionControl(ch))
    return kReplacement;
  // Unassigned code points, noncharacters, line and paragraph separators.
  if (Wcwidth(ch) < 0)
    return kReplacement;
  return 0;
}

bool IsUtf8Codeset() {
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

bool SetUtf8CharacterType() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && IsUtf8Codeset())
    return true;
  for (const char* name : {"C.UTF-8", "C.utf8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr && IsUtf8Codeset())
      break;
  return false;
}

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  unsigned char c = static_cast<unsigned char>(text[pos++]);
  if (c < 0x80)
    return c;
  int extra;
  char32_t ch;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    ch = c & 0x1F;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    ch = c & 0x0F;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    ch = c & 0x07;
    min = 0x10000;
  } else {
    return kReplacement;
  }
  if (pos + extra > text.size())
    return kReplacement;
  for (int i = 0; i < extra; ++i) {
    unsigned char cc = static_cast<unsigned char>(text[pos + i]);
    if ((cc & 0xC0) != 0x80)
      return kReplacement;
    ch = (ch << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are invalid too.
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
    return kReplacement;
  pos += extra;
  return ch;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

TGrapheme NextGrapheme(std::string_view text, size_t& pos) {
  TGrapheme g;
  int marks = 0;
  char32_t ch = DecodeUtf8(text, pos);
  if (char32_t shown = Substitute(ch)) {
    g.base = shown;
  } else if (int w = Wcwidth(ch); w > 0) {
    g.base = ch;
    g.width = w;
  } else if (ch != kJoiner) {
    g.marks[marks++] = ch;  // over the blank base
  }
  while (pos < text.size()) {
    size_t next = pos;
    char32_t mark = DecodeUtf8(text, next);
    if (!IsZeroWidth(mark))
      break;
    if (mark == kJoiner) {
      // Between two wide characters (emoji) the joiner makes them one
      // glyph, as terminals draw it. Anywhere else it shows nothing and is
      // left out: a terminal would join to it whatever comes next.
      size_t after = next;
      char32_t joined = after < text.size() ? DecodeUtf8(text, after) : 0;
      bool joins = g.width == 2 && Substitute(joined) == 0 && Wcwidth(joined) == 2;
      pos = next;
      if (!joins)
        continue;
      if (marks + 2 > kCellMarks)
        break;  // no room in the cell: the next one starts a glyph of its own
      g.marks[marks++] = kJoiner;
      g.marks[marks++] = joined;
      pos = after;
      continue;
    }
    // Marks past what a cell holds are not drawn; the cells stay the same.
    if (marks < kCellMarks)
      g.marks[marks++] = mark;
    pos = next;
  }
  return g;
}

char32_t VisibleChar(char32_t ch) {
  if (char32_t shown = Substitute(ch))
    return shown;
  // A zero-width character alone has nothing to be drawn on.
  return Wcwidth(ch) == 0 ? kReplacement : ch;
}

int CharWidth(char32_t ch) {
  return Wcwidth(VisibleChar(ch)) == 2 ? 2 : 1;
}

bool IsDrawable(char32_t ch) {
  return Substitute(ch) == 0;
}

bool IsZeroWidth(char32_t ch) {
  return Substitute(ch) == 0 && Wcwidth(ch) == 0;
}

int TextWidth(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();)
    width += NextGrapheme(text, pos).width;
  return width;
}

int CStrLen(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '~')
      ++pos;
    else
      width += NextGrapheme(text, pos).width;
  }
  return width;
}

size_t PrefixForWidth(std::string_view text, int cells) {
  int width = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = pos;
    int w = NextGrapheme(text, next).width;
    if (width + w > cells)
      break;
    width += w;
    pos = next;
  }
  return pos;
}

std::string CutToWidth(std::string_view text, int cells) {
  return std::string(text.substr(0, PrefixForWidth(text, cells)));
}

std::string CutLeftToWidth(std::string_view text, int cells, char separator) {
  int total = TextWidth(text);
  if (total <= cells)
    return std::string(text);
  if (cells <= 0)
    return {};
  constexpr std::string_view kDots = "...";
  // Too narrow for the dots: the plain tail.
  bool dots = cells > static_cast<int>(kDots.size());
  int room = dots ? cells - static_cast<int>(kDots.size()) : cells;
  // A separator only helps while a name follows it.
  size_t lastName = text.find_last_not_of(separator);
  size_t inside = std::string_view::npos;
  size_t atSeparator = std::string_view::npos;
  int remaining = total;  // the cells from `pos` to the end
  for (size_t pos = 0; pos < text.size();) {
    if (remaining <= room) {
      if (inside == std::string_view::npos)
        inside = pos;
      if (text[pos] == separator && pos < lastName) {
        atSeparator = pos;
        break;
      }
    }
    size_t next = pos;
    remaining -= NextGrapheme(text, next).width;
    pos = next;
  }
  size_t start = atSeparator != std::string_view::npos ? atSeparator
                 : inside != std::string_view::npos    ? inside
                                                       : text.size();
  std::string out = dots ? std::string(kDots) : std::string();
  out += text.substr(start);
  return out;
}

std::vector<std::string> SplitToWidth(std::string_view text, int cells) {
  std::vector<std::string> lines;
  size_t pos = 0;
  do {
    size_t end = pos + PrefixForWidth(text.substr(pos), cells);
    if (end == pos && pos < text.size())
      NextGrapheme(text, end);  // wider than a line: alone on one
    lines.emplace_back(text.substr(pos, end - pos));
    pos = end;
  } while (pos < text.size());
  return lines;
}

}  // namespace tv
