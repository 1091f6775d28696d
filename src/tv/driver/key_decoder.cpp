#include "tv/driver/key_decoder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "tv/core/text.h"

namespace tv {

namespace {

constexpr char kEscChar = '\x1B';

// A CSI sequence longer than this is garbage, not a key we could know.
constexpr size_t kMaxSequence = 64;

TDecoded Incomplete() {
  return {};
}

TDecoded Ignored(size_t length) {
  TDecoded d;
  d.kind = TDecoded::kIgnored;
  d.length = length;
  return d;
}

TDecoded Key(size_t length, uint16_t keyCode, uint8_t state = 0, char32_t text = 0) {
  TDecoded d;
  d.kind = TDecoded::kEvent;
  d.length = length;
  d.event.what = evKeyDown;
  d.event.keyDown.keyCode = keyCode;
  d.event.keyDown.controlKeyState = state;
  d.event.keyDown.text = text;
  return d;
}

// xterm's modifier parameter is 1 + a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta.
uint8_t ModifierState(int param) {
  if (param < 2)
    return 0;
  int bits = param - 1;
  uint8_t state = 0;
  if (bits & 1)
    state |= kbShift;
  if (bits & (2 | 8))
    state |= kbAltShift;
  if (bits & 4)
    state |= kbCtrlShift;
  return state;
}

// Function keys with Shift, Ctrl or Alt have scan codes of their own on a
// PC, in runs parallel to the plain keys.
struct FunctionKeyRun {
  uint8_t first;  // scan code of the plain key
  uint8_t count;
  uint8_t shift, ctrl, alt;  // scan codes of the first key modified
};
constexpr FunctionKeyRun kFunctionKeyRuns[] = {
    {0x3B, 10, 0x54, 0x5E, 0x68},  // F1..F10
    {0x85, 2, 0x87, 0x89, 0x8B},   // F11, F12
};

// The PC codes of modified keys, where the PC keyboard has one.
uint16_t ModifiedKey(uint16_t key, uint8_t state) {
  uint8_t scan = key >> 8;
  bool ctrl = state & kbCtrlShift, alt = state & kbAltShift, shift = state & kbShift;
  for (const FunctionKeyRun& run : kFunctionKeyRuns) {
    if ((key & 0xFF) != 0 || scan < run.first || scan >= run.first + run.count)
      continue;
    int i = scan - run.first;
    uint8_t base = ctrl ? run.ctrl : alt ? run.alt : shift ? run.shift : run.first;
    return static_cast<uint16_t>((base + i) << 8);
  }
  if (ctrl) {
    switch (key) {
      case kbLeft:
        return kbCtrlLeft;
      case kbRight:
        return kbCtrlRight;
      case kbHome:
        return kbCtrlHome;
      case kbEnd:
        return kbCtrlEnd;
      case kbPgUp:
        return kbCtrlPgUp;
      case kbPgDn:
        return kbCtrlPgDn;
      case kbIns:
        return kbCtrlIns;
      case kbDel:
        return kbCtrlDel;
    }
  }
  if (shift) {
    switch (key) {
      case kbIns:
        return kbShiftIns;
      case kbDel:
        return kbShiftDel;
      case kbTab:
        return kbShiftTab;
    }
  }
  return key;
}

TDecoded ModifiedKeyEvent(size_t length, uint16_t key, int modifierParam) {
  uint8_t state = ModifierState(modifierParam);
  return Key(length, ModifiedKey(key, state), state);
}

// Final letters shared by CSI and SS3 forms (ESC [ A, ESC O A, ESC [ 1;5A).
uint16_t LetterKey(char final) {
  switch (final) {
    case 'A':
      return kbUp;
    case 'B':
      return kbDown;
    case 'C':
      return kbRight;
    case 'D':
      return kbLeft;
    case 'H':
      return kbHome;
    case 'F':
      return kbEnd;
    case 'P':
      return kbF1;
    case 'Q':
      return kbF2;
    case 'R':
      return kbF3;
    case 'S':
      return kbF4;
  }
  return kbNoKey;
}

// The keys of ESC [ n ~ (vt220 and xterm; 7 and 8 as rxvt sends them).
uint16_t TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return kbHome;
    case 2:
      return kbIns;
    case 3:
      return kbDel;
    case 4:
    case 8:
      return kbEnd;
    case 5:
      return kbPgUp;
    case 6:
      return kbPgDn;
    case 11:
      return kbF1;
    case 12:
      return kbF2;
    case 13:
      return kbF3;
    case 14:
      return kbF4;
    case 15:
      return kbF5;
    case 17:
      return kbF6;
    case 18:
      return kbF7;
    case 19:
      return kbF8;
    case 20:
      return kbF9;
    case 21:
      return kbF10;
    case 23:
      return kbF11;
    case 24:
      return kbF12;
  }
  return kbNoKey;
}

// Numeric parameters of a CSI sequence; nullopt when they are not plain
// numbers separated by semicolons. An empty parameter counts as 0.
std::optional<std::vector<int>> ParseParams(std::string_view params) {
  std::vector<int> values{0};
  for (char c : params) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (values.back() > 100000)
        return std::nullopt;
      values.back() = values.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return values;
}

TDecoded Mouse(size_t length, uint16_t what, int x, int y, uint8_t buttons, int cb) {
  TDecoded d;
  d.kind = TDecoded::kEvent;
  d.length = length;
  d.event.what = what;
  d.event.mouse.where = {x < 0 ? 0 : x, y < 0 ? 0 : y};
  d.event.mouse.buttons = buttons;
  uint8_t state = 0;
  if (cb & 4)
    state |= kbShift;
  if (cb & 8)
    state |= kbAltShift;
  if (cb & 16)
    state |= kbCtrlShift;
  d.event.mouse.controlKeyState = state;
  return d;
}

uint8_t ButtonOf(int cb) {
  switch (cb & 3) {
    case 0:
      return mbLeftButton;
    case 1:
      return mbMiddleButton;
    case 2:
      return mbRightButton;
  }
  return 0;
}

// One mouse report, from either encoding. `release` is known only in SGR
// form; X10 says "button 3" for the release of any button. A release
// carries the released button (0: every button).
TDecoded MouseReport(size_t length, int cb, int x, int y, bool release) {
  if (cb & 64) {
    if (cb & 32)
      return Ignored(length);  // motion with a wheel "held": nonsense
    switch (cb & 3) {
      case 0: {
        TDecoded d = Mouse(length, evMouseWheel, x, y, 0, cb);
        d.event.mouse.wheel = mwUp;
        return d;
      }
      case 1: {
        TDecoded d = Mouse(length, evMouseWheel, x, y, 0, cb);
        d.event.mouse.wheel = mwDown;
        return d;
      }
    }
    return Ignored(length);  // sideways wheel: nothing here scrolls sideways
  }
  if (cb & 128)
    return Ignored(length);  // extra buttons 8..11
  uint8_t button = ButtonOf(cb);
  if (cb & 32)
    return Mouse(length, evMouseMove, x, y, button, cb);
  if (release || button == 0)
    return Mouse(length, evMouseUp, x, y, button, cb);
  return Mouse(length, evMouseDown, x, y, button, cb);
}

// ESC [ < b ; x ; y M  (press, motion) or m (release); 1-based cells.
TDecoded SgrMouse(size_t length, std::string_view params, char final) {
  if (final != 'M' && final != 'm')
    return Ignored(length);
  auto values = ParseParams(params.substr(1));
  if (!values || values->size() != 3)
    return Ignored(length);
  const std::vector<int>& v = *values;
  if (v[1] < 1 || v[2] < 1)
    return Ignored(length);
  return MouseReport(length, v[0], v[1] - 1, v[2] - 1, final == 'm');
}

// ESC [ M b x y, each byte the value + 32, cells 1-based.
TDecoded X10Mouse(std::string_view bytes, bool final) {
  constexpr size_t kLength = 6;
  if (bytes.size() < kLength)
    return final ? Ignored(bytes.size()) : Incomplete();
  int cb = static_cast<unsigned char>(bytes[3]) - 32;
  int x = static_cast<unsigned char>(bytes[4]) - 33;
  int y = static_cast<unsigned char>(bytes[5]) - 33;
  if (cb < 0 || x < 0 || y < 0)
    return Ignored(kLength);
  return MouseReport(kLength, cb, x, y, false);
}

TDecoded CsiKey(size_t length, std::string_view params, char final) {
  if (!params.empty() && params[0] == '<')
    return SgrMouse(length, params, final);
  auto values = ParseParams(params);
  if (!values || values->size() > 2)
    return Ignored(length);
  int first = (*values)[0];
  int modifier = values->size() == 2 ? (*values)[1] : 0;
  if (final == '~') {
    uint16_t key = TildeKey(first);
    return key ? ModifiedKeyEvent(length, key, modifier) : Ignored(length);
  }
  if (final == 'Z' && params.empty())
    return Key(length, kbShiftTab, kbShift);
  uint16_t key = LetterKey(final);
  // Letter keys take a modifier only as "1;m"; any other number is unknown.
  if (key == kbNoKey || (values->size() == 2 && first != 1) ||
      (values->size() == 1 && !params.empty()))
    return Ignored(length);
  return ModifiedKeyEvent(length, key, modifier);
}

// ESC [ ...: parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, a final
// byte 0x40-0x7E. Anything else in between ends the sequence as garbage.
TDecoded Csi(std::string_view bytes, bool final) {
  if (bytes.size() < 3)
    return final ? Ignored(bytes.size()) : Incomplete();
  if (bytes[2] == 'M')
    return X10Mouse(bytes, final);
  if (bytes[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (bytes.size() < 4)
      return final ? Ignored(bytes.size()) : Incomplete();
    char c = bytes[3];
    if (c >= 'A' && c <= 'E')
      return Key(4, static_cast<uint16_t>((0x3B + (c - 'A')) << 8));
    return Ignored(c >= 0x40 && c <= 0x7E ? 4 : 3);
  }
  size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F)
    ++i;
  size_t paramsEnd = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F)
    ++i;
  if (i == bytes.size())
    return final || i >= kMaxSequence ? Ignored(i) : Incomplete();
  char c = bytes[i];
  if (c < 0x40 || c > 0x7E)
    return Ignored(i);
  // No key of ours has intermediates or that many parameters.
  if (i != paramsEnd || i >= kMaxSequence)
    return Ignored(i + 1);
  return CsiKey(i + 1, bytes.substr(2, paramsEnd - 2), c);
}

// The keypad in application mode: ESC O p..y are the digits, and so on.
constexpr std::string_view kKeypadFinals = "jklmnopqrstuvwxyX";
constexpr std::string_view kKeypadChars = "*+,-./0123456789=";

// ESC O x: cursor and F1..F4 keys in application mode, keypad keys.
TDecoded Ss3(std::string_view bytes, bool final) {
  if (bytes.size() < 3)
    return final ? Key(2, GetAltCode('O'), kbAltShift) : Incomplete();
  size_t length = 3;
  int modifier = 0;
  char c = bytes[2];
  // Some terminals put a modifier digit in front: ESC O 5 C.
  if (c >= '2' && c <= '9') {
    if (bytes.size() < 4)
      return final ? Ignored(3) : Incomplete();
    modifier = c - '0';
    c = bytes[3];
    length = 4;
  }
  if (uint16_t key = LetterKey(c))
    return ModifiedKeyEvent(length, key, modifier);
  if (c == 'M')
    return Key(length, kbEnter);
  if (size_t k = kKeypadFinals.find(c); k != std::string_view::npos) {
    char ch = kKeypadChars[k];
    return Key(length, KeyCodeForChar(ch), 0, static_cast<char32_t>(ch));
  }
  return Ignored(c >= 0x40 && c <= 0x7E ? length : length - 1);
}

// The number of bytes of a UTF-8 character from its lead byte; 0 if invalid.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if ((lead & 0xE0) == 0xC0)
    return lead >= 0xC2 ? 2 : 0;
  if ((lead & 0xF0) == 0xE0)
    return 3;
  if ((lead & 0xF8) == 0xF0)
    return lead <= 0xF4 ? 4 : 0;
  return 0;
}

// A UTF-8 character at the start of `bytes`: its length, or 0 with
// `incomplete` set when it is cut short, or 0 when it is invalid.
size_t Utf8Char(std::string_view bytes, char32_t& ch, bool& incomplete) {
  incomplete = false;
  auto lead = static_cast<unsigned char>(bytes[0]);
  size_t n = Utf8Length(lead);
  if (n == 0)
    return 0;
  size_t have = std::min(n, bytes.size());
  for (size_t i = 1; i < have; ++i)
    if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80)
      return 0;
  if (have < n) {
    incomplete = true;
    return 0;
  }
  size_t pos = 0;
  ch = DecodeUtf8(bytes.substr(0, n), pos);
  return ch == 0xFFFD && bytes.substr(0, n) != "\xEF\xBF\xBD" ? 0 : n;
}

// Control bytes as keys; 0 for those that are no key of ours.
uint16_t ControlKey(unsigned char c) {
  switch (c) {
    case '\r':
    case '\n':
      return kbEnter;
    case '\t':
      return kbTab;
    case 0x08:
    case 0x7F:
      return kbBack;
  }
  if (c >= 0x01 && c <= 0x1A)
    return KeyCodeForChar(static_cast<char>(c));  // Ctrl+letter
  return kbNoKey;
}

TDecoded Escape(std::string_view bytes, bool final) {
  if (bytes.size() < 2)
    return final ? Key(1, kbEsc) : Incomplete();
  auto c = static_cast<unsigned char>(bytes[1]);
  if (c == '[')
    return Csi(bytes, final);
  if (c == 'O')
    return Ss3(bytes, final);
  if (c == kEscChar)
    return Key(1, kbEsc);  // Esc pressed twice
  if (uint16_t alt = GetAltCode(static_cast<char>(c)); alt != 0 && c < 0x80)
    return Key(2, alt, kbAltShift);
  if (c >= 0x80) {  // Alt with a non-ASCII character: no PC code for it
    char32_t ch;
    bool incomplete;
    size_t n = Utf8Char(bytes.substr(1), ch, incomplete);
    if (incomplete)
      return final ? Ignored(bytes.size()) : Incomplete();
    return Ignored(1 + (n ? n : 1));
  }
  return Ignored(2);
}

}  // namespace

TDecoded DecodeInput(std::string_view bytes, bool final) {
  if (bytes.empty())
    return Incomplete();
  auto c = static_cast<unsigned char>(bytes[0]);
  if (c == kEscChar)
    return Escape(bytes, final);
  if (c < 0x20 || c == 0x7F) {
    uint16_t key = ControlKey(c);
    return key ? Key(1, key) : Ignored(1);
  }
  if (c < 0x80)
    return Key(1, KeyCodeForChar(static_cast<char>(c)), 0, c);
  char32_t ch;
  bool incomplete;
  size_t n = Utf8Char(bytes, ch, incomplete);
  if (incomplete)
    return final ? Ignored(bytes.size()) : Incomplete();
  if (n == 0)
    return Ignored(1);
  if (ch < 0xA0)
    return Ignored(n);  // C1 controls are no characters
  return Key(n, kbUnicodeChar, 0, ch);
}

bool TKeyDecoder::Next(TEvent& event, int64_t nowMs) {
  while (!pending_.empty()) {
    TDecoded d = DecodeInput(pending_, expired_);
    if (d.kind == TDecoded::kIncomplete)
      return false;
    pending_.erase(0, d.length);
    if (d.kind == TDecoded::kIgnored)
      continue;
    event = d.event;
    if (event.what & evMouse)
      TrackMouse(event, nowMs);
    if (pending_.empty())
      expired_ = false;
    return true;
  }
  expired_ = false;
  return false;
}

// Reports carry one button; events carry every button held, as views
// expect while they follow a drag.
void TKeyDecoder::TrackMouse(TEvent& event, int64_t nowMs) {
  MouseEventType& m = event.mouse;
  switch (event.what) {
    case evMouseDown: {
      uint8_t button = m.buttons;
      heldButtons_ |= button;
      m.buttons = heldButtons_;
      m.doubleClick = !lastDownWasDouble_ && button == lastDownButton_ &&
                      m.where == lastDownWhere_ && nowMs - lastDownMs_ <= kDoubleClickMs;
      lastDownWasDouble_ = m.doubleClick;
      lastDownButton_ = button;
      lastDownWhere_ = m.where;
      lastDownMs_ = nowMs;
      break;
    }
    case evMouseUp:
      heldButtons_ = m.buttons ? heldButtons_ & ~m.buttons : 0;
      m.buttons = heldButtons_;
      break;
    case evMouseMove:
      // The report names the button held; trust it over what we remember.
      heldButtons_ = m.buttons ? heldButtons_ | m.buttons : 0;
      m.buttons = heldButtons_;
      break;
    default:
      m.buttons = heldButtons_;
      break;
  }
}

void TKeyDecoder::Reset() {
  *this = TKeyDecoder();
}

}  // namespace tv
