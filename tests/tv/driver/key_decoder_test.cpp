/*
 * Feeds byte strings, as a terminal would send them, to TKeyDecoder and checks the key and mouse
 * events that come out. Tables of cases run through helpers: DecodeAll gives each input a new
 * decoder, drains it, expires it and drains it again, so one case cannot affect the next.
 * ExpectSequence instead keeps one decoder over all its steps, because held buttons and double
 * clicks depend on earlier reports. The caller passes in the time and calls Expire itself, so no
 * test waits on a real clock.
 */
#include "tv/driver/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// A row that leaves out `state` or `text` still checks them: ExpectKeys compares both with zero.
// So the Ctrl+A row demands that controlKeyState stays 0, and the F1 rows that no text comes with
// the key.
struct KeyCase {
  const char* name;
  std::string bytes;
  uint16_t keyCode;
  uint8_t state = 0;
  char32_t text = 0;
};

// Feeds `bytes` at once, lets the ESC timeout pass, and collects every event.
std::vector<TEvent> DecodeAll(const std::string& bytes, int64_t nowMs = 0) {
  TKeyDecoder decoder;
  decoder.Feed(bytes);
  std::vector<TEvent> events;
  TEvent event;
  while (decoder.Next(event, nowMs))
    events.push_back(event);
  // Stands for the ESC timeout. The first loop leaves an unfinished sequence waiting; after this
  // call the second loop must settle it, as a key ("\x1B" becomes kbEsc) or as nothing ("\x1B[1;5"
  // is dropped).
  decoder.Expire();
  while (decoder.Next(event, nowMs))
    events.push_back(event);
  // Checked for every input that goes through here, so bytes that are dropped must really be gone
  // and not just held back. It has to be an EXPECT: a fatal ASSERT does not compile in a function
  // that returns a value.
  EXPECT_FALSE(decoder.HasPending());
  return events;
}

void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TEvent> events = DecodeAll(c.bytes);
    // Guards the events[0] below. On a mismatch it leaves ExpectKeys, so the later rows of that
    // table are not run.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, evKeyDown);
    EXPECT_EQ(events[0].keyDown.keyCode, c.keyCode);
    EXPECT_EQ(events[0].keyDown.controlKeyState, c.state);
    EXPECT_EQ(events[0].keyDown.text, c.text);
  }
}

TEST(KeyDecoderTest, PlainCharacters) {
  // For the letters and digits the low byte of the key code is the character and the high byte is
  // the key's scan code: 'a' and 'A' share 0x1E and differ in 0x61 and 0x41. Characters outside
  // ASCII all get kbUnicodeChar, so only `text` tells them apart: E2 82 AC gives 2, 2 and 0x2C as
  // payload bits, which join to U+20AC.
  ExpectKeys({
      {"a", "a", 0x1E61, 0, U'a'},
      {"A", "A", 0x1E41, 0, U'A'},
      {"x", "x", 0x2D78, 0, U'x'},
      {"1", "1", 0x0231, 0, U'1'},
      {"0", "0", 0x0B30, 0, U'0'},
      {"space", " ", kbSpace, 0, U' '},
      {"star", "*", 0x002A, 0, U'*'},
      {"backslash", "\\", 0x005C, 0, U'\\'},
      {"tilde", "~", 0x007E, 0, U'~'},
      {"e acute", "\xC3\xA9", kbUnicodeChar, 0, U'é'},
      {"euro", "\xE2\x82\xAC", kbUnicodeChar, 0, U'€'},
      {"cjk", "\xE6\x97\xA5", kbUnicodeChar, 0, U'日'},
      {"emoji", "\xF0\x9F\x98\x80", kbUnicodeChar, 0, U'\U0001F600'},
  });
}

TEST(KeyDecoderTest, ControlKeys) {
  // Several bytes share a key: CR and LF are both kbEnter, DEL and BS both kbBack, so Ctrl+J and
  // Ctrl+H cannot be told from those keys. Other Ctrl+letters keep the letter's scan code over the
  // control byte, as in 0x1E01 for byte 1.
  ExpectKeys({
      {"CR", "\r", kbEnter},
      {"LF", "\n", kbEnter},
      {"tab", "\t", kbTab},
      {"DEL", "\x7F", kbBack},
      {"BS", "\x08", kbBack},
      {"lone ESC", "\x1B", kbEsc},
      {"Ctrl+A", "\x01", 0x1E01},
      {"Ctrl+C", "\x03", 0x2E03},
      {"Ctrl+Z", "\x1A", 0x2C1A},
      {"shift tab", "\x1B[Z", kbShiftTab, kbShift},
  });
}

TEST(KeyDecoderTest, AltKeys) {
  // Some literals are split because a hex escape takes every hex digit that follows: "\x1Bf" would
  // be read as one escape, \x1BF. 'x' is no hex digit and needs no split. ESC O also starts the
  // SS3 sequences, so it becomes Alt+O only when the input expires there.
  ExpectKeys({
      {"Alt+x", "\x1Bx", kbAltX, kbAltShift},
      {"Alt+X", "\x1BX", kbAltX, kbAltShift},
      {"Alt+f",
       "\x1B"
       "f",
       kbAltF, kbAltShift},
      {"Alt+a",
       "\x1B"
       "a",
       kbAltA, kbAltShift},
      {"Alt+1",
       "\x1B"
       "1",
       kbAlt1, kbAltShift},
      {"Alt+9",
       "\x1B"
       "9",
       kbAlt9, kbAltShift},
      {"Alt+0",
       "\x1B"
       "0",
       kbAlt0, kbAltShift},
      {"Alt+O cut short", "\x1BO", kbAltO, kbAltShift},
  });
}

TEST(KeyDecoderTest, FunctionKeys) {
  // The numbers before '~' have gaps, 16 and 22, so F6 is 17 and F11 is 23; they can't be computed
  // from one base. In the Linux console form the second '[' would by itself be a valid final byte
  // of a CSI; taken that way, it would leave the letter behind to be typed.
  ExpectKeys({
      {"F1 ss3", "\x1BOP", kbF1},     {"F2 ss3", "\x1BOQ", kbF2},
      {"F3 ss3", "\x1BOR", kbF3},     {"F4 ss3", "\x1BOS", kbF4},
      {"F1 vt220", "\x1B[11~", kbF1}, {"F2 vt220", "\x1B[12~", kbF2},
      {"F3 vt220", "\x1B[13~", kbF3}, {"F4 vt220", "\x1B[14~", kbF4},
      {"F5", "\x1B[15~", kbF5},       {"F6", "\x1B[17~", kbF6},
      {"F7", "\x1B[18~", kbF7},       {"F8", "\x1B[19~", kbF8},
      {"F9", "\x1B[20~", kbF9},       {"F10", "\x1B[21~", kbF10},
      {"F11", "\x1B[23~", kbF11},     {"F12", "\x1B[24~", kbF12},
      {"F1 linux", "\x1B[[A", kbF1},  {"F2 linux", "\x1B[[B", kbF2},
      {"F3 linux", "\x1B[[C", kbF3},  {"F4 linux", "\x1B[[D", kbF4},
      {"F5 linux", "\x1B[[E", kbF5},  {"F1 csi", "\x1B[P", kbF1},
  });
}

TEST(KeyDecoderTest, FunctionKeysWithModifiers) {
  // The modifier parameter is one more than a bit mask: 1 Shift, 2 Alt, 4 Ctrl. So 6 means 5, Ctrl
  // and Shift together: the key code is the Ctrl one, while controlKeyState reports both.
  ExpectKeys({
      {"Shift+F10", "\x1B[21;2~", kbShiftF10, kbShift},
      {"Ctrl+F5", "\x1B[15;5~", kbCtrlF5, kbCtrlShift},
      {"Alt+F3", "\x1B[1;3R", kbAltF3, kbAltShift},
      {"Shift+F1", "\x1B[1;2P", 0x5400, kbShift},
      {"Ctrl+F1 ss3 modifier", "\x1BO5P", 0x5E00, kbCtrlShift},
      {"Shift+F11", "\x1B[23;2~", 0x8700, kbShift},
      {"Ctrl+F12", "\x1B[24;5~", 0x8A00, kbCtrlShift},
      {"Alt+F12", "\x1B[24;3~", 0x8C00, kbAltShift},
      {"Ctrl+Shift+F2 is Ctrl+F2", "\x1B[12;6~", 0x5F00, kbCtrlShift | kbShift},
  });
}

TEST(KeyDecoderTest, CursorAndEditingKeys) {
  // Home and End each have four spellings here, and all must give one code with no state. Keypad 5
  // is the one row that also carries text, matching the 0x35 in its low byte.
  ExpectKeys({
      {"up csi", "\x1B[A", kbUp},          {"down csi", "\x1B[B", kbDown},
      {"right csi", "\x1B[C", kbRight},    {"left csi", "\x1B[D", kbLeft},
      {"up ss3", "\x1BOA", kbUp},          {"down ss3", "\x1BOB", kbDown},
      {"right ss3", "\x1BOC", kbRight},    {"left ss3", "\x1BOD", kbLeft},
      {"home H", "\x1B[H", kbHome},        {"end F", "\x1B[F", kbEnd},
      {"home ss3", "\x1BOH", kbHome},      {"end ss3", "\x1BOF", kbEnd},
      {"home 1~", "\x1B[1~", kbHome},      {"end 4~", "\x1B[4~", kbEnd},
      {"home 7~", "\x1B[7~", kbHome},      {"end 8~", "\x1B[8~", kbEnd},
      {"ins", "\x1B[2~", kbIns},           {"del", "\x1B[3~", kbDel},
      {"pgup", "\x1B[5~", kbPgUp},         {"pgdn", "\x1B[6~", kbPgDn},
      {"keypad enter", "\x1BOM", kbEnter}, {"keypad 5", "\x1BOu", 0x0635, 0, U'5'},
  });
}

TEST(KeyDecoderTest, CursorKeysWithModifiers) {
  // Keys without a code of their own for a modifier keep the plain code, and only the state shows
  // it: Shift+Up is kbUp with kbShift. Meta is mask bit 8, so parameter 9 gives 9 - 1 = 8 and is
  // reported as kbAltShift.
  ExpectKeys({
      {"Ctrl+Right", "\x1B[1;5C", kbCtrlRight, kbCtrlShift},
      {"Ctrl+Left", "\x1B[1;5D", kbCtrlLeft, kbCtrlShift},
      {"Shift+Up", "\x1B[1;2A", kbUp, kbShift},
      {"Alt+Down", "\x1B[1;3B", kbDown, kbAltShift},
      {"Ctrl+Home", "\x1B[1;5H", kbCtrlHome, kbCtrlShift},
      {"Ctrl+End", "\x1B[1;5F", kbCtrlEnd, kbCtrlShift},
      {"Ctrl+PgUp", "\x1B[5;5~", kbCtrlPgUp, kbCtrlShift},
      {"Ctrl+PgDn", "\x1B[6;5~", kbCtrlPgDn, kbCtrlShift},
      {"Shift+Ins", "\x1B[2;2~", kbShiftIns, kbShift},
      {"Shift+Del", "\x1B[3;2~", kbShiftDel, kbShift},
      {"Ctrl+Ins", "\x1B[2;5~", kbCtrlIns, kbCtrlShift},
      {"Ctrl+Del", "\x1B[3;5~", kbCtrlDel, kbCtrlShift},
      {"Meta counts as Alt", "\x1B[1;9C", kbRight, kbAltShift},
      {"Ctrl+Right ss3 modifier", "\x1BO5C", kbCtrlRight, kbCtrlShift},
  });
}

// Sequences nobody sends for a key of ours: dropped whole, nothing typed.
TEST(KeyDecoderTest, UnknownSequencesAreSwallowed) {
  // The byte strings are std::string so that a NUL can be a case: it is built by count, since a
  // literal "\0" would convert to an empty string. An ESC sequence cut short inside its brackets
  // must vanish whole, and not fall back to kbEsc plus typed characters.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"unknown final", "\x1B[99;5X"},
      {"unknown tilde number", "\x1B[99~"},
      {"too many params", "\x1B[1;2;3A"},
      {"letter with a number", "\x1B[5A"},
      {"intermediate byte", "\x1B[1 q"},
      {"private params", "\x1B[?25h"},
      {"focus in", "\x1B[I"},
      {"bracketed paste start", "\x1B[200~"},
      {"cut CSI", "\x1B[1;5"},
      {"cut ESC [", "\x1B["},
      {"cut SGR mouse", "\x1B[<0;10"},
      {"cut X10 mouse", "\x1B[M !"},
      {"SGR mouse bad final", "\x1B[<0;10;5X"},
      {"SGR mouse two params", "\x1B[<0;10M"},
      {"SGR mouse zero cell", "\x1B[<0;0;5M"},
      {"SGR sideways wheel", "\x1B[<66;3;3M"},
      {"unknown ss3", "\x1BOz"},
      {"linux console unknown", "\x1B[[Z"},
      {"Alt+punctuation", "\x1B."},
      {"Alt+Enter", "\x1B\r"},
      {"Alt+non-ASCII", "\x1B\xC3\xA9"},
      {"huge number", "\x1B[99999999999~"},
      {"garbage CSI", "\x1B[;;;;;;;;~"},
      {"overlong CSI", "\x1B[" + std::string(100, '1') + "~"},
      {"NUL", std::string(1, '\0')},
      {"Ctrl+backslash", "\x1C"},
      {"C1 control", "\xC2\x85"},
      {"stray continuation", "\x80"},
      {"invalid lead", "\xFF"},
      {"overlong slash", "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80"},
      {"cut UTF-8", "\xE2\x82"},
      {"beyond Unicode", "\xF5\x80\x80\x80"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(DecodeAll(bytes).empty());
  }
}

// Garbage must not eat the keys around it, nor turn into keys itself.
TEST(KeyDecoderTest, GarbageBetweenKeys) {
  // The byte that breaks a sequence off is not part of the garbage and must be decoded afresh:
  // after "\x1B[1;" the byte 3 is still Ctrl+C, and after a cut UTF-8 character 'q' is still
  // typed. In ESC ESC [ A the first ESC is a key and the second starts the Up sequence.
  const std::vector<std::pair<std::string, std::vector<uint16_t>>> cases = {
      {"a\x1B[99;5Xb", {0x1E61, 0x3062}},
      {"\xFFq\x80", {0x1071}},
      {"\x1B[1;\x03", {0x2E03}},     // a control byte ends the CSI early
      {"\x1B[1\x1B[A", {kbUp}},      // so does a new ESC
      {"\xE2\x82q", {0x1071}},       // a cut UTF-8 char before a key
      {"\x1B\x1B", {kbEsc, kbEsc}},  // Esc twice
      {"\x1B\x1B[A", {kbEsc, kbUp}},
      {"x\x1B", {0x2D78, kbEsc}},
  };
  for (const auto& [bytes, codes] : cases) {
    SCOPED_TRACE(bytes);
    std::vector<TEvent> events = DecodeAll(bytes);
    // The loop below indexes both vectors by the expected count, so the sizes must match before it
    // runs.
    ASSERT_EQ(events.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
      EXPECT_EQ(events[i].keyDown.keyCode, codes[i]);
  }
}

TEST(KeyDecoderTest, SeveralKeysInOneRead) {
  // One Feed holds seven keys, and Next must hand them out one per call, in order, taking just the
  // bytes of each. The é right after Alt+X shows that the Alt prefix covers a single character.
  std::vector<TEvent> events = DecodeAll("ab\x1B[A\x1BOP\r\x1Bx\xC3\xA9");
  const std::vector<uint16_t> codes = {0x1E61, 0x3062, kbUp, kbF1, kbEnter, kbAltX, kbUnicodeChar};
  ASSERT_EQ(events.size(), codes.size());
  for (size_t i = 0; i < codes.size(); ++i)
    EXPECT_EQ(events[i].keyDown.keyCode, codes[i]);
}

// Bytes arrive in pieces: every split of every sequence gives the same key,
// and nothing comes out before the sequence is complete.
TEST(KeyDecoderTest, SplitInput) {
  // `keyCode` is compared for key events and `where` for mouse events; the other field is a
  // filler. The X10 row "\x1B[M !#" has '!' = 33 and '#' = 35; less 32 and less 1 for the first
  // cell, that is column 0, row 2.
  struct SplitCase {
    std::string bytes;
    uint16_t what;
    uint16_t keyCode;
    TPoint where;
  };
  const std::vector<SplitCase> cases = {
      {"\x1B[1;5C", evKeyDown, kbCtrlRight, {}}, {"\x1B[21~", evKeyDown, kbF10, {}},
      {"\x1BOP", evKeyDown, kbF1, {}},           {"\x1B[[E", evKeyDown, kbF5, {}},
      {"\x1Bx", evKeyDown, kbAltX, {}},          {"\xE6\x97\xA5", evKeyDown, kbUnicodeChar, {}},
      {"\x1B[<0;5;7M", evMouseDown, 0, {4, 6}},  {"\x1B[M !#", evMouseDown, 0, {0, 2}},
  };
  for (const SplitCase& c : cases) {
    // Starts at 1 and stops before the size, so neither piece is empty: the six bytes of
    // "\x1B[1;5C" give five cuts.
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      // The first byte is left out of the message: it is ESC in every row but the UTF-8 one, and
      // printed raw it could act on the terminal that shows the failure.
      SCOPED_TRACE(testing::Message() << c.bytes.substr(1) << " cut at " << cut);
      TKeyDecoder decoder;
      TEvent event;
      decoder.Feed(c.bytes.substr(0, cut));
      // Expire is not called here, so even a first piece of just ESC, or of ESC O, has to wait
      // instead of becoming a key.
      EXPECT_FALSE(decoder.Next(event, 0));
      EXPECT_TRUE(decoder.HasPending());
      decoder.Feed(c.bytes.substr(cut));
      ASSERT_TRUE(decoder.Next(event, 0));
      EXPECT_EQ(event.what, c.what);
      if (c.what == evKeyDown)
        EXPECT_EQ(event.keyDown.keyCode, c.keyCode);
      else
        EXPECT_EQ(event.mouse.where, c.where);
      EXPECT_FALSE(decoder.Next(event, 0));
      EXPECT_FALSE(decoder.HasPending());
    }
  }
}

TEST(KeyDecoderTest, LoneEscWaitsForTimeout) {
  TKeyDecoder decoder;
  TEvent event;
  decoder.Feed("\x1B");
  EXPECT_FALSE(decoder.Next(event, 0));
  EXPECT_TRUE(decoder.HasPending());
  // Expire returns no event itself; it lets the next call of Next turn the waiting ESC into a key.
  decoder.Expire();
  ASSERT_TRUE(decoder.Next(event, 0));
  EXPECT_EQ(event.keyDown.keyCode, kbEsc);
  EXPECT_FALSE(decoder.HasPending());
  // The expiry is used up: a later ESC waits again.
  decoder.Feed("\x1B");
  // Were the expiry still in force, kbEsc would come out here and the "[B" that follows would be
  // typed as two characters instead of completing Down.
  EXPECT_FALSE(decoder.Next(event, 0));
  decoder.Feed("[B");
  ASSERT_TRUE(decoder.Next(event, 0));
  EXPECT_EQ(event.keyDown.keyCode, kbDown);
}

// `where` counts cells from 0 although the reports count from 1. `buttons` is what is held after
// the event, so a release of the one held button expects 0. `wheel` and `state` are compared even
// when a row leaves them out.
struct MouseCase {
  const char* name;
  std::string bytes;
  uint16_t what;
  TPoint where;
  uint8_t buttons;
  uint8_t wheel = 0;
  uint8_t state = 0;
};

// Each report meets a new decoder that has seen no press. A drag must therefore take its button
// from the report itself, and no event may count as a double click.
void ExpectMouse(const std::vector<MouseCase>& cases) {
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TEvent> events = DecodeAll(c.bytes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].what, c.what);
    EXPECT_EQ(events[0].mouse.where, c.where);
    EXPECT_EQ(events[0].mouse.buttons, c.buttons);
    EXPECT_EQ(events[0].mouse.wheel, c.wheel);
    EXPECT_EQ(events[0].mouse.controlKeyState, c.state);
    EXPECT_FALSE(events[0].mouse.doubleClick);
  }
}

TEST(KeyDecoderTest, SgrMouseReports) {
  // The first number is a set of bits: the low two are the button (0 left, 1 middle, 2 right, 3
  // none), 4 is Shift, 8 Alt, 16 Ctrl, 32 motion, 64 the wheel. So 35 is 32 + 3, motion with no
  // button. The final 'M' is a press and 'm' a release.
  ExpectMouse({
      {"left press", "\x1B[<0;1;1M", evMouseDown, {0, 0}, mbLeftButton},
      {"middle press", "\x1B[<1;10;5M", evMouseDown, {9, 4}, mbMiddleButton},
      {"right press", "\x1B[<2;80;25M", evMouseDown, {79, 24}, mbRightButton},
      {"far cell", "\x1B[<0;300;120M", evMouseDown, {299, 119}, mbLeftButton},
      {"left release", "\x1B[<0;3;4m", evMouseUp, {2, 3}, 0},
      {"drag", "\x1B[<32;7;8M", evMouseMove, {6, 7}, mbLeftButton},
      {"motion, no button", "\x1B[<35;7;8M", evMouseMove, {6, 7}, 0},
      {"wheel up", "\x1B[<64;5;6M", evMouseWheel, {4, 5}, 0, mwUp},
      {"wheel down", "\x1B[<65;5;6M", evMouseWheel, {4, 5}, 0, mwDown},
      {"shift click", "\x1B[<4;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbShift},
      {"ctrl click", "\x1B[<16;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbCtrlShift},
      {"alt click", "\x1B[<8;2;2M", evMouseDown, {1, 1}, mbLeftButton, 0, kbAltShift},
  });
}

// Worked through for the right press: '"' is 34, less 32 is button 2; '+' is 43, so column 11,
// cell 10; '/' is 47, so row 15, cell 14. The byte 0xFF must be taken as unsigned, 255 - 32 = 223,
// cell 222, and not as broken UTF-8.
TEST(KeyDecoderTest, X10MouseReports) {
  // Each byte is the value plus 32; cells count from 1.
  ExpectMouse({
      {"left press", "\x1B[M !!", evMouseDown, {0, 0}, mbLeftButton},
      {"right press", "\x1B[M\"+/", evMouseDown, {10, 14}, mbRightButton},
      {"release", "\x1B[M#!!", evMouseUp, {0, 0}, 0},
      {"drag", "\x1B[M@$%", evMouseMove, {3, 4}, mbLeftButton},
      {"wheel up", "\x1B[M`!!", evMouseWheel, {0, 0}, 0, mwUp},
      {"wheel down", "\x1B[Ma!!", evMouseWheel, {0, 0}, 0, mwDown},
      {"high column", "\x1B[M \xFF!", evMouseDown, {222, 0}, mbLeftButton},
  });
}

// `buttons` is the whole set held after the step, not just the button that changed. `ms` is the
// time handed to Next, and double clicks are judged by it.
struct Step {
  std::string bytes;
  int64_t ms;
  uint16_t what;
  uint8_t buttons;
  bool doubleClick = false;
};

// One decoder lives through all the steps, so each step's result depends on those before it.
void ExpectSequence(const std::vector<Step>& steps) {
  TKeyDecoder decoder;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    decoder.Feed(steps[i].bytes);
    TEvent event;
    ASSERT_TRUE(decoder.Next(event, steps[i].ms));
    EXPECT_EQ(event.what, steps[i].what);
    EXPECT_EQ(event.mouse.buttons, steps[i].buttons);
    EXPECT_EQ(event.mouse.doubleClick, steps[i].doubleClick);
    // Every step has to yield exactly one event; a leftover would be taken for the next step's.
    EXPECT_FALSE(decoder.Next(event, steps[i].ms));
  }
}

TEST(KeyDecoderTest, DragKeepsTheButtonHeld) {
  // The wheel report, code 64, names no held button, yet the left one must still show: it comes
  // from the decoder's memory of the first press. An SGR release names its button, so letting go
  // of the right one leaves the left one held.
  ExpectSequence({
      {"\x1B[<0;5;5M", 0, evMouseDown, mbLeftButton},
      {"\x1B[<32;6;5M", 10, evMouseMove, mbLeftButton},
      {"\x1B[<64;6;5M", 20, evMouseWheel, mbLeftButton},  // wheel while dragging
      {"\x1B[<2;6;5M", 30, evMouseDown, mbLeftButton | mbRightButton},
      {"\x1B[<2;6;5m", 40, evMouseUp, mbLeftButton},
      {"\x1B[<32;7;5M", 50, evMouseMove, mbLeftButton},
      {"\x1B[<0;7;5m", 60, evMouseUp, 0},
  });
  // X10 says only "released", which ends every button.
  ExpectSequence({
      {"\x1B[M !!", 0, evMouseDown, mbLeftButton},
      {"\x1B[M\"!!", 5, evMouseDown, mbLeftButton | mbRightButton},
      {"\x1B[M#!!", 10, evMouseUp, 0},
  });
}

TEST(KeyDecoderTest, DoubleClicks) {
  // The limit is inclusive and runs from press to press: a gap of kDoubleClickMs counts, one
  // millisecond more does not, though that is still within the limit of the release at 1050. The
  // fixed times 1450 and 1500 follow the second press only while kDoubleClickMs is at most 450;
  // keep the steps in time order if it changes.
  const std::string down = "\x1B[<0;5;5M", up = "\x1B[<0;5;5m";
  // Two quick presses on one cell.
  ExpectSequence({{down, 1000, evMouseDown, mbLeftButton},
                  {up, 1050, evMouseUp, 0},
                  {down, 1000 + kDoubleClickMs, evMouseDown, mbLeftButton, true},
                  {up, 1450, evMouseUp, 0},
                  // A third press starts a new pair rather than another double.
                  {down, 1500, evMouseDown, mbLeftButton},
                  {up, 1510, evMouseUp, 0},
                  {down, 1600, evMouseDown, mbLeftButton, true}});
  // Too slow.
  ExpectSequence({{down, 1000, evMouseDown, mbLeftButton},
                  {up, 1050, evMouseUp, 0},
                  {down, 1001 + kDoubleClickMs, evMouseDown, mbLeftButton}});
  // Another cell.
  ExpectSequence({{down, 1000, evMouseDown, mbLeftButton},
                  {up, 1050, evMouseUp, 0},
                  {"\x1B[<0;6;5M", 1100, evMouseDown, mbLeftButton}});
  // Another button.
  ExpectSequence({{down, 1000, evMouseDown, mbLeftButton},
                  {up, 1050, evMouseUp, 0},
                  {"\x1B[<2;5;5M", 1100, evMouseDown, mbRightButton}});
  // X10 reports count the same way.
  ExpectSequence({{"\x1B[M !!", 0, evMouseDown, mbLeftButton},
                  {"\x1B[M#!!", 10, evMouseUp, 0},
                  {"\x1B[M !!", 20, evMouseDown, mbLeftButton, true}});
}

TEST(KeyDecoderTest, ResetForgetsPendingBytesAndClicks) {
  TKeyDecoder decoder;
  TEvent event;
  // Leaves the left button held and a first click remembered at time 0, so that Reset has both to
  // forget besides the cut sequence.
  decoder.Feed("\x1B[<0;5;5M");
  ASSERT_TRUE(decoder.Next(event, 0));
  decoder.Feed("\x1B[1;");
  decoder.Reset();
  EXPECT_FALSE(decoder.HasPending());
  decoder.Feed("\x1B[<0;5;5M");
  // The same cell and button 10 ms later would make a double click if the first press were still
  // remembered.
  ASSERT_TRUE(decoder.Next(event, 10));
  EXPECT_FALSE(event.mouse.doubleClick);
  EXPECT_EQ(event.mouse.buttons, mbLeftButton);
}

}  // namespace
}  // namespace tv
