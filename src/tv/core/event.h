/*
 * Gives every source and receiver of input one common record, with the bit values and key codes
 * that fill it. The class in `what` tells which part of a TEvent has meaning: a mouse class goes
 * with `mouse`, a key with `keyDown`, a command or broadcast with `message`. Receivers therefore
 * test `what` first, with a mask for a group of classes, and only then read that part.
 */
#pragma once

#include <cstdint>

#include "tv/core/geometry.h"

namespace tv {

// Event classes.
inline constexpr uint16_t evNothing = 0x0000;
// Each class has a bit of its own, so one AND with a mask tests for several classes at once; a new
// class needs a bit that is still free.
inline constexpr uint16_t evMouseDown = 0x0001;
inline constexpr uint16_t evMouseUp = 0x0002;
inline constexpr uint16_t evMouseMove = 0x0004;
inline constexpr uint16_t evMouseAuto = 0x0008;
inline constexpr uint16_t evMouseWheel = 0x0020;
inline constexpr uint16_t evKeyDown = 0x0010;
inline constexpr uint16_t evCommand = 0x0100;
inline constexpr uint16_t evBroadcast = 0x0200;

// The wheel's bit lies above the key's, so this mask is 0x2F with a gap at 0x10. A range test such
// as `what <= evMouseWheel` would take key presses for mouse events.
inline constexpr uint16_t evMouse =
    evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
inline constexpr uint16_t evKeyboard = evKeyDown;
// Covers the whole high byte, so it also matches bits that have no name here, such as 0x0400. It
// is a mask to test with, not a class to store in `what`.
inline constexpr uint16_t evMessage = 0xFF00;

// Mouse buttons and wheel directions.
inline constexpr uint8_t mbLeftButton = 0x01;
inline constexpr uint8_t mbRightButton = 0x02;
inline constexpr uint8_t mbMiddleButton = 0x04;
// The same values as the left and right buttons: only the field, `wheel` or `buttons`, tells them
// apart.
inline constexpr uint8_t mwUp = 0x01;
inline constexpr uint8_t mwDown = 0x02;

// Shift states reported with keys and mouse events.
inline constexpr uint8_t kbShift = 0x03;
// kbShift spans two bits and a state may hold just one of them, so test `state & kbShift` against
// zero, not against kbShift: 0x01 & 0x03 gives 0x01.
inline constexpr uint8_t kbCtrlShift = 0x04;
inline constexpr uint8_t kbAltShift = 0x08;

// Key codes in PC scan-code form: high byte the scan code, low byte the
// character (0 for keys that give none).
inline constexpr uint16_t kbNoKey = 0x0000;
inline constexpr uint16_t kbEsc = 0x011B;
inline constexpr uint16_t kbBack = 0x0E08;
inline constexpr uint16_t kbTab = 0x0F09;
// Shares scan code 0x0F with kbTab and differs only in the low byte, so the two must be compared
// as whole codes.
inline constexpr uint16_t kbShiftTab = 0x0F00;
inline constexpr uint16_t kbEnter = 0x1C0D;
inline constexpr uint16_t kbSpace = 0x3920;
inline constexpr uint16_t kbCtrlBack = 0x0E7F;
inline constexpr uint16_t kbCtrlEnter = 0x1C0A;
// With Ctrl, a letter's low byte is its place in the alphabet: C is the third, hence 0x03, and O
// the fifteenth, hence 0x0F. The high byte is the same as in the letter's Alt code.
inline constexpr uint16_t kbCtrlC = 0x2E03;
inline constexpr uint16_t kbCtrlO = 0x180F;
inline constexpr uint16_t kbCtrlK = 0x250B;
inline constexpr uint16_t kbCtrlS = 0x1F13;

// F1 to F10 run without a gap from 0x3B to 0x44, but F11 jumps to 0x85, so counting up from kbF1
// works only as far as F10.
inline constexpr uint16_t kbF1 = 0x3B00;
inline constexpr uint16_t kbF2 = 0x3C00;
inline constexpr uint16_t kbF3 = 0x3D00;
inline constexpr uint16_t kbF4 = 0x3E00;
inline constexpr uint16_t kbF5 = 0x3F00;
inline constexpr uint16_t kbF6 = 0x4000;
inline constexpr uint16_t kbF7 = 0x4100;
inline constexpr uint16_t kbF8 = 0x4200;
inline constexpr uint16_t kbF9 = 0x4300;
inline constexpr uint16_t kbShiftF7 = 0x5A00;
inline constexpr uint16_t kbAltF7 = 0x6E00;
inline constexpr uint16_t kbF10 = 0x4400;
inline constexpr uint16_t kbF11 = 0x8500;
inline constexpr uint16_t kbF12 = 0x8600;
inline constexpr uint16_t kbShiftF6 = 0x5900;
inline constexpr uint16_t kbShiftF10 = 0x5D00;
inline constexpr uint16_t kbCtrlF4 = 0x6100;
inline constexpr uint16_t kbCtrlF5 = 0x6200;
inline constexpr uint16_t kbAltF3 = 0x6A00;

inline constexpr uint16_t kbHome = 0x4700;
inline constexpr uint16_t kbUp = 0x4800;
inline constexpr uint16_t kbPgUp = 0x4900;
inline constexpr uint16_t kbLeft = 0x4B00;
inline constexpr uint16_t kbRight = 0x4D00;
inline constexpr uint16_t kbEnd = 0x4F00;
inline constexpr uint16_t kbDown = 0x5000;
inline constexpr uint16_t kbPgDn = 0x5100;
inline constexpr uint16_t kbIns = 0x5200;
inline constexpr uint16_t kbDel = 0x5300;
// The Ctrl codes lie at no fixed distance from the plain ones (Left is 0x28 higher, Right 0x27),
// so they cannot be computed from them.
inline constexpr uint16_t kbCtrlLeft = 0x7300;
inline constexpr uint16_t kbCtrlRight = 0x7400;
inline constexpr uint16_t kbCtrlEnd = 0x7500;
inline constexpr uint16_t kbCtrlPgDn = 0x7600;
inline constexpr uint16_t kbCtrlHome = 0x7700;
inline constexpr uint16_t kbCtrlPgUp = 0x8400;
inline constexpr uint16_t kbShiftIns = 0x0500;
inline constexpr uint16_t kbShiftDel = 0x0700;
inline constexpr uint16_t kbCtrlIns = 0x0400;
inline constexpr uint16_t kbCtrlDel = 0x0600;

// Letters follow the rows of the keyboard, not the alphabet, so a letter's code cannot be had by
// adding to kbAltA.
inline constexpr uint16_t kbAltQ = 0x1000;
inline constexpr uint16_t kbAltW = 0x1100;
inline constexpr uint16_t kbAltE = 0x1200;
inline constexpr uint16_t kbAltR = 0x1300;
inline constexpr uint16_t kbAltT = 0x1400;
inline constexpr uint16_t kbAltY = 0x1500;
inline constexpr uint16_t kbAltU = 0x1600;
inline constexpr uint16_t kbAltI = 0x1700;
inline constexpr uint16_t kbAltO = 0x1800;
inline constexpr uint16_t kbAltP = 0x1900;
inline constexpr uint16_t kbAltA = 0x1E00;
inline constexpr uint16_t kbAltS = 0x1F00;
inline constexpr uint16_t kbAltD = 0x2000;
inline constexpr uint16_t kbAltF = 0x2100;
inline constexpr uint16_t kbAltG = 0x2200;
inline constexpr uint16_t kbAltH = 0x2300;
inline constexpr uint16_t kbAltJ = 0x2400;
inline constexpr uint16_t kbAltK = 0x2500;
inline constexpr uint16_t kbAltL = 0x2600;
inline constexpr uint16_t kbAltZ = 0x2C00;
inline constexpr uint16_t kbAltX = 0x2D00;
inline constexpr uint16_t kbAltC = 0x2E00;
inline constexpr uint16_t kbAltV = 0x2F00;
inline constexpr uint16_t kbAltB = 0x3000;
inline constexpr uint16_t kbAltN = 0x3100;
inline constexpr uint16_t kbAltM = 0x3200;
// The digits follow the keyboard too: 0 comes after 9, at 0x81, not before 1.
inline constexpr uint16_t kbAlt1 = 0x7800;
inline constexpr uint16_t kbAlt2 = 0x7900;
inline constexpr uint16_t kbAlt3 = 0x7A00;
inline constexpr uint16_t kbAlt4 = 0x7B00;
inline constexpr uint16_t kbAlt5 = 0x7C00;
inline constexpr uint16_t kbAlt6 = 0x7D00;
inline constexpr uint16_t kbAlt7 = 0x7E00;
inline constexpr uint16_t kbAlt8 = 0x7F00;
inline constexpr uint16_t kbAlt9 = 0x8000;
inline constexpr uint16_t kbAlt0 = 0x8100;

struct MouseEventType {
  TPoint where;         // in screen coordinates until a view makes it local
  uint8_t buttons = 0;  // mbLeftButton ...
  uint8_t wheel = 0;    // mwUp / mwDown for evMouseWheel
  uint8_t controlKeyState = 0;
  bool doubleClick = false;
};

// `keyCode` names the key, while `text` has room for characters that do not fit the code's single
// low byte.
struct KeyDownEvent {
  uint16_t keyCode = kbNoKey;  // scan code and character, as above
  uint8_t controlKeyState = 0;
  char32_t text = 0;  // the Unicode character typed, 0 for none

  // For kbEnter, 0x1C0D, this gives 0x0D and ScanCode gives 0x1C.
  uint8_t CharCode() const { return keyCode & 0xFF; }
  uint8_t ScanCode() const { return keyCode >> 8; }
};

struct MessageEvent {
  uint16_t command = 0;
  // An untyped pointer that this struct neither owns nor frees; sender and receiver must agree on
  // what it points to.
  void* infoPtr = nullptr;
};

// The parts lie side by side rather than in a union, so changing `what` clears none of them and a
// part that does not belong to the class may hold old values.
struct TEvent {
  uint16_t what = evNothing;
  MouseEventType mouse;
  KeyDownEvent keyDown;
  MessageEvent message;
};

// The Alt code of a letter or digit (kbAltX for 'x'), 0 for other characters.
uint16_t GetAltCode(char c);
// The letter or digit of an Alt code (uppercase), 0 when it is none.
char GetAltChar(uint16_t keyCode);
// The key code a plain typed ASCII character has on a PC keyboard.
uint16_t KeyCodeForChar(char c);

}  // namespace tv
