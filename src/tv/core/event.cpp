/*
 * Converts between characters and PC key codes with two scan-code tables, shifting the scan code
 * into the high byte. Alt codes keep the low byte 0, while typed characters carry their own code
 * there.
 */
#include "tv/core/event.h"

#include <cctype>
#include <cstring>

namespace tv {

namespace {

// Scan codes of the letters A..Z on a PC keyboard.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Scan codes of the digits 0..9 on the main keyboard.
constexpr uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

// Letters ignore case: 'x' becomes 'X', entry 23 of the table, 0x2D, which gives 0x2D00 (kbAltX).
uint16_t GetAltCode(char c) {
  unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z')
    return static_cast<uint16_t>(kLetterScan[u - 'A'] << 8);
  // Alt+digit has scan codes of its own, not those in kDigitScan: '5' gives 0x7C00.
  if (u >= '1' && u <= '9')
    return static_cast<uint16_t>((0x78 + (u - '1')) << 8);
  if (u == '0')
    return kbAlt0;
  return 0;
}

char GetAltChar(uint16_t keyCode) {
  // A low byte other than 0 means the key gave a character, so it is no Alt code.
  if ((keyCode & 0xFF) != 0)
    return 0;
  uint8_t scan = keyCode >> 8;
  for (int i = 0; i < 26; ++i)
    if (kLetterScan[i] == scan)
      return static_cast<char>('A' + i);
  if (scan >= 0x78 && scan <= 0x80)
    return static_cast<char>('1' + (scan - 0x78));
  if (scan == 0x81)
    return '0';
  return 0;
}

uint16_t KeyCodeForChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  unsigned char up = static_cast<unsigned char>(std::toupper(u));
  // The scan code is the same for both cases, but the low byte keeps the case typed: 'a' gives
  // 0x1E61, 'A' 0x1E41.
  if (up >= 'A' && up <= 'Z')
    return static_cast<uint16_t>(kLetterScan[up - 'A'] << 8 | u);
  if (u >= '0' && u <= '9')
    return static_cast<uint16_t>(kDigitScan[u - '0'] << 8 | u);
  if (u == ' ')
    return kbSpace;
  if (u >= 1 && u <= 26)
    return static_cast<uint16_t>(kLetterScan[u - 1] << 8 | u);  // Ctrl+letter
  // Other characters, such as punctuation, come back with scan code 0.
  return u;
}

}  // namespace tv
