// The status line's hint: after the keys and a bar, cut in the middle to
// the room it has.
#include "tv/views/status_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/headless_app.h"
#include "tv/app/application.h"
#include "tv/core/text.h"

using namespace tv;

namespace {

TEST(StatusLineHint, KeepsTheLastColumnAndTheMarginAndIsCutInTheMiddle) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  ASSERT_NE(line, nullptr);
  struct Case {
    const char* hint;
    int margin;
    std::string row;  // the 40 cells of the bottom row
  };
  // The keys take " Alt-X Exit " (columns 1 to 12), the bar columns 13
  // and 14: the hint starts at column 15.
  const std::string keys = "  Alt-X Exit \u2502 ";
  for (const Case& c : std::vector<Case>{
           {"short", 0, keys + "short" + std::string(20, ' ')},
           {"exactly twenty-four cell", 0, keys + "exactly twenty-four cell "},
           {"one cell too long for it!", 0, keys + "one cell too\u2026ong for it! "},
           {"one cell too long for it!", 9, keys + "one cel\u2026for it!" + std::string(10, ' ')},
           {"Searching \u00e9t\u00e9: 12 found   ~Esc~ Stop", 0,
            keys + "Searching \u00e9t\u2026   Esc Stop "},
           {"Press ~Esc~ to stop the search now", 0, keys + "Press Esc to\u2026 search now "},
       }) {
    line->HintMargin = c.margin;
    line->SetHint(c.hint);  // the head gets the odd cell
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.hint << ", margin " << c.margin;
  }
  // A marked run cut in the middle leaves the ellipsis in the text's
  // colour, and the run's both ends marked.
  line->HintMargin = 0;
  line->SetHint("Press ~Escape and then more~ now");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 25), "Press Escape\u2026en more now ");
  uint8_t plain = drivers.display.Attr(15, 4);
  // "Escape" in 21 to 26, "…" in 27, "en more" in 28 to 34, " now" after.
  for (int x : {21, 26, 27, 28, 34, 35})
    EXPECT_EQ(drivers.display.Attr(x, 4) != plain, x != 27 && x != 35) << "column " << x;
}

// A text that names no key is drawn as it is: each ~ shows, and nothing
// takes the hot-key colour; cut in the middle as a marked hint is.
TEST(StatusLineHint, APlainHintShowsItsTildesInOneColour) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  const std::string keys = "  Alt-X Exit \u2502 ";
  const struct {
    const char* text;
    std::string row;
  } cases[] = {
      {"Saved 14 files in ~/clip.txt", keys + "Saved 14 fil\u2026 ~/clip.txt "},
      {"Copied a~b~c.txt", keys + "Copied a~b~c.txt" + std::string(9, ' ')},
      {"~", keys + "~" + std::string(24, ' ')},
      {"in ~/a~b~c~d~e~f~g~h~i~j.txt", keys + "in ~/a~b~c~d\u2026g~h~i~j.txt "},
  };
  for (const auto& c : cases) {
    line->SetPlainHint(c.text);
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.text;
    uint8_t colour = drivers.display.Attr(15, 4);
    for (int x = 15; x < 39; ++x)
      EXPECT_EQ(drivers.display.Attr(x, 4), colour) << c.text << ", column " << x;
  }
  // The same text as a marked hint takes its marks as marks.
  line->SetHint("Copied a~b~c.txt");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 14), "Copied abc.txt");
  line->SetPlainHint("Copied a~b~c.txt");
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(15, 4, 16), "Copied a~b~c.txt");
}

// A text that holds a path or a text searched for, then the keys: the
// text's ~ show as they are, the keys' marks mark, whole or cut; and a hint
// saved and said again is drawn as it was.
TEST(StatusLineHint, APlainTextBeforeKeysShowsItsTildesAndTheKeysTheirColour) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  const std::string keys = "  Alt-X Exit \u2502 ";
  const struct {
    const char* text;
    const char* keys;
    std::string row;
    std::vector<int> marked;  // the columns in the hot-key colour
  } cases[] = {
      {"In a~b: 3   ",
       "~Esc~ Stop",
       keys + "In a~b: 3   Esc Stop" + std::string(5, ' '),
       {27, 28, 29}},
      {"~a~b~c~d~e~f~g~h~i~j~k~l: ",
       "~Esc~ Stop",
       keys + "~a~b~c~d~e~f\u2026l: Esc Stop ",
       {31, 32, 33}},
      {"C:\\x~y~z\\", "", keys + "C:\\x~y~z\\" + std::string(16, ' '), {}},
      {"", "Press ~F3~", keys + "Press F3" + std::string(17, ' '), {21, 22}},
      {"a~", "~Esc~", keys + "a~Esc" + std::string(20, ' '), {17, 18, 19}},
  };
  for (const auto& c : cases) {
    line->SetHintWithKeys(c.text, c.keys);
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.text;
    EXPECT_EQ(line->Hint(), std::string(c.text) + c.keys);
    uint8_t colour = drivers.display.Attr(15, 4);
    for (int x = 15; x < 39; ++x) {
      bool marked = std::find(c.marked.begin(), c.marked.end(), x) != c.marked.end();
      EXPECT_EQ(drivers.display.Attr(x, 4) != colour, marked) << c.text << ", column " << x;
    }
    // Said again from what was saved, after another hint.
    TStatusLine::THint saved = line->SavedHint();
    line->SetHint("other ~x~");
    line->SetHint(saved);
    line->DrawView();
    EXPECT_EQ(drivers.display.Text(0, 4, 40), c.row) << c.text << ", said again";
  }
}

TEST(StatusLineHint, AnyHintFitsItsRoom) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  std::mt19937 random(20261222);
  const std::vector<std::string> pieces = {"a", " ", "~", "\u00e9", "\u4e2d", "e\u0301", "/"};
  for (int round = 0; round < 500; ++round) {
    std::string hint;
    for (int n = static_cast<int>(random() % 40); n > 0; --n)
      hint += pieces[random() % pieces.size()];
    line->HintMargin = static_cast<int>(random() % 12);
    line->SetHint(hint);
    line->DrawView();
    int room = 40 - 1 - line->HintMargin - 15;
    std::string shown = drivers.display.Text(15, 4, 25 - line->HintMargin);
    // Whole where it fits; else its start and end about an ellipsis.
    if (CStrLen(hint) <= room) {
      std::string plain;
      for (char c : hint)
        if (c != '~')
          plain += c;
      EXPECT_EQ(shown.substr(0, plain.size()), plain) << hint;
    } else {
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << hint;
    }
    EXPECT_EQ(drivers.display.Text(40 - 1 - line->HintMargin, 4, line->HintMargin + 1),
              std::string(static_cast<size_t>(line->HintMargin) + 1, ' '))
        << hint;
  }
}

// A text drawn as it is before marked keys, of any make: whole where it
// fits, the text's own ~ included and in one colour; else cut about an
// ellipsis; never past its room.
TEST(StatusLineHint, AnyTextBeforeKeysFitsItsRoom) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  TStatusLine* line = TProgram::StatusLine;
  std::mt19937 random(20270103);
  const std::vector<std::string> pieces = {"a", " ", "~", "\u00e9", "\u4e2d", "/"};
  auto some = [&](int most) {
    std::string text;
    for (int n = static_cast<int>(random() % most); n > 0; --n)
      text += pieces[random() % pieces.size()];
    return text;
  };
  for (int round = 0; round < 500; ++round) {
    std::string text = some(30);
    std::string keys = some(12);
    line->HintMargin = static_cast<int>(random() % 12);
    line->SetHintWithKeys(text, keys);
    line->DrawView();
    int room = 40 - 1 - line->HintMargin - 15;
    std::string shown = drivers.display.Text(15, 4, room);
    std::string plainKeys;
    for (char c : keys)
      if (c != '~')
        plainKeys += c;
    if (TextWidth(text) + CStrLen(keys) <= room) {
      EXPECT_EQ(shown.substr(0, text.size() + plainKeys.size()), text + plainKeys)
          << text << "|" << keys;
      // The cells of the text keep one colour, the ~ among them.
      uint8_t colour = drivers.display.Attr(15, 4);
      for (int x = 15; x < 15 + TextWidth(text); ++x)
        EXPECT_EQ(drivers.display.Attr(x, 4), colour) << text << "|" << keys << ", column " << x;
    } else {
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << text << "|" << keys;
    }
    EXPECT_EQ(drivers.display.Text(40 - 1 - line->HintMargin, 4, line->HintMargin + 1),
              std::string(static_cast<size_t>(line->HintMargin) + 1, ' '))
        << text << "|" << keys;
  }
}

}  // namespace

namespace {

// A line of keys that fit: two blanks apart where there is room, one
// where not, then the last ones go; a hint takes its room from them.
TEST(StatusLineFit, KeysGiveWayToTheWidthAndToAHint) {
  testing_support::HeadlessDrivers drivers({80, 5});
  TApplication app;
  const std::vector<TStatusItem> keys = {{"~F1~ Help", kbF1, 0},
                                         {"~F3~ View", kbF3, 0},
                                         {"~Ctrl+S~ Order", kbCtrlS, 0},
                                         {"~Alt-X~ Exit", kbAltX, cmQuit},
                                         {"", kbF10, cmMenu}};
  struct Case {
    int width;
    int margin;
    const char* hint;
    std::string row;
  };
  for (const Case& c : std::vector<Case>{
           // 1 + 9 + 9 + 14 + 12 = 45 columns with two blanks apart.
           {60, 0, "", "  F1 Help  F3 View  Ctrl+S Order  Alt-X Exit "},
           {46, 0, "", "  F1 Help  F3 View  Ctrl+S Order  Alt-X Exit "},
           // Short of one: one blank apart, 41 columns.
           {45, 0, "", " F1 Help F3 View Ctrl+S Order Alt-X Exit"},
           {50, 9, "", " F1 Help F3 View Ctrl+S Order Alt-X Exit"},
           // Shorter still: the keys before the last go, then the last.
           {40, 0, "", " F1 Help F3 View Alt-X Exit"},
           {28, 0, "", " F1 Help F3 View Alt-X Exit"},
           {27, 0, "", " F1 Help Alt-X Exit"},
           {19, 0, "", " Alt-X Exit"},
           {11, 0, "", ""},
           // A hint whole after the keys that leave it room.
           {60, 0, "Searching: 12 found", " F1 Help F3 View Alt-X Exit \u2502 Searching: 12 found"},
           {40, 0, "Searching: 12 found", " Alt-X Exit \u2502 Searching: 12 found"},
           {34, 0, "Searching: 12 found", " Alt-X Exit \u2502 Searching: 12 found"},
           {33, 0, "Searching: 12 found", " \u2502 Searching: 12 found"},
       }) {
    TStatusLine line(TRect(0, 0, c.width, 1), {TStatusDef{0, 0xFFFF, keys, true}});
    line.HintMargin = c.margin;
    line.SetHint(c.hint);
    std::string drawn;
    for (const TStatusLine::TPlace& place : line.Places()) {
      std::string text;
      for (char ch : place.item->text)
        if (ch != '~')
          text += ch;
      drawn.resize(static_cast<size_t>(place.text), ' ');
      drawn += text;
      if (place.to > place.text + CStrLen(place.item->text))
        drawn += ' ';
    }
    if (*c.hint) {
      drawn.resize(static_cast<size_t>(line.HintStart()), ' ');
      drawn += std::string("\u2502 ") + c.hint;
    }
    EXPECT_EQ(drawn, c.row) << c.width << " columns, margin " << c.margin << ", " << c.hint;
    // What shows ends before the margin and the last column.
    int end = *c.hint                 ? line.HintStart() + 2 + CStrLen(c.hint)
              : line.Places().empty() ? 1
                                      : line.Places().back().to;
    EXPECT_LE(end, c.width - 1 - c.margin) << c.width;
  }
}

// The line drawn on the screen, and a click on a key that names a key
// only gives that key.
TEST(StatusLineFit, DrawsItsPlacesAndAClickOnAKeyGivesTheKey) {
  testing_support::HeadlessDrivers drivers({40, 5});
  TApplication app;
  auto* line = new TStatusLine(TRect(0, 4, 40, 5), {TStatusDef{0,
                                                               0xFFFF,
                                                               {{"~F1~ Help", kbF1, 0},
                                                                {"~F3~ View", kbF3, 0},
                                                                {"~Ctrl+S~ Order", kbCtrlS, 0},
                                                                {"~Alt-X~ Exit", kbAltX, cmQuit}},
                                                               true}});
  TStatusLine* old = TProgram::StatusLine;
  app.Remove(old);
  delete old;
  app.Insert(line);
  TProgram::StatusLine = line;
  line->DrawView();
  EXPECT_EQ(drivers.display.Text(0, 4, 40), " F1 Help F3 View Alt-X Exit             ");
  // F3's key: a click on its text gives kbF3 as a key, not a command.
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = {11, 4};
  drivers.input.PushMouse(evMouseUp, {11, 4});
  line->HandleEvent(click);
  TEvent next;
  app.GetEvent(next);
  EXPECT_EQ(next.what, evKeyDown);
  EXPECT_EQ(next.keyDown.keyCode, kbF3);
  // Its key typed passes as a key.
  TEvent key;
  key.what = evKeyDown;
  key.keyDown.keyCode = kbF3;
  line->HandleEvent(key);
  EXPECT_EQ(key.what, evKeyDown);
  // Alt+X, shown or not, gives its command.
  key.keyDown.keyCode = kbAltX;
  line->HandleEvent(key);
  EXPECT_EQ(key.what, evCommand);
  EXPECT_EQ(key.message.command, cmQuit);
}

}  // namespace
