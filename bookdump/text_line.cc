/*
 * Builds the pieces of dump lines from EPWING units: JIS to Shift-JIS arithmetic, parameter
 * lengths of control codes, hex tokens, BCD targets and "[block:offset]" positions. The functions
 * share no state, and TextDumper calls each of them for each unit and line.
 */
#include "bookdump/text_line.h"

namespace bookdump {

uint16_t JisToShiftJis(uint16_t jis) {
  const uint8_t row = jis >> 8;
  const uint8_t cell = jis & 0xFF;
  if (!IsJisByte(row) || !IsJisByte(cell)) {
    return 0;
  }
  // Two JIS rows share one lead byte: the odd row the lower trail range.
  const unsigned lead = ((row + 1u) >> 1) + (row <= 0x5E ? 0x70u : 0xB0u);
  unsigned trail;
  if (row & 1) {
    // Cell 0x5F gives 0x7E and cell 0x60 gives 0x80, so the trail byte skips 0x7F.
    trail = cell + (cell <= 0x5F ? 0x1Fu : 0x20u);
  } else {
    // Cell 0x21 of an even row gives trail 0x9F, so JIS 0x3021 becomes 0x889F.
    trail = cell + 0x7Eu;
  }
  return static_cast<uint16_t>((lead << 8) | trail);
}

size_t ControlCodeParameterBytes(uint8_t code, uint8_t next) {
  switch (code) {
    case 0x09: case 0x14: case 0x1A: case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F:
    case 0x41: case 0x4C: case 0xD0: case 0xD1: case 0xE0:
      return 2;
    case 0x42:
      return next == 0x00 ? 2 : 0;
    case 0x45:
      return next == 0x1F ? 0 : 2;
    case 0x4B: case 0x52: case 0x62: case 0x63: case 0x64:
      return 6;
    case 0x53:
      return 8;
    case 0x44:
      return 10;
    case 0x4A:
      return 16;
    case 0x3C: case 0x4D:
      return 18;
    case 0x4F:
      return 32;
    case 0x39:
      // 44 bytes, so that the code and its parameters fill kLongestControlCode exactly.
      return kLongestControlCode - 2;
    default:
      return 0;
  }
}

void AppendToken(uint16_t code, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char token[6] = {'<', kHex[code >> 12], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
                         kHex[code & 15], '>'};
  out.append(token, sizeof token);
}

void AppendLoneByte(uint8_t byte, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const char token[4] = {'<', kHex[byte >> 4], kHex[byte & 15], '>'};
  out.append(token, sizeof token);
}

bool DecodeBcd(std::span<const uint8_t> bytes, uint32_t& value) {
  uint32_t result = 0;
  for (uint8_t b : bytes) {
    if ((b >> 4) > 9 || (b & 15) > 9) return false;
    // Bytes 00 94 give 0, then 0 * 100 + 9 * 10 + 4 = 94.
    result = result * 100 + (b >> 4) * 10 + (b & 15);
  }
  value = result;
  return true;
}

std::string FormatPosition(uint32_t block, uint64_t offset) {
  std::string text;
  AppendPosition(block, offset, text);
  return text;
}

void AppendPosition(uint32_t block, uint64_t offset, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Block 5 with offset 0x1830 gives whole 5 + 3 = 8 and rest 0x30, written "[00000008:0030]".
  uint64_t whole = uint64_t{block} + offset / 0x800;
  const unsigned rest = static_cast<unsigned>(offset % 0x800);
  char digits[16];
  size_t n = 0;
  do {
    digits[n++] = kHex[whole & 15];
    whole >>= 4;
  } while (whole != 0);
  out += '[';
  out.append(n < 8 ? 8 - n : 0, '0');
  while (n > 0) out += digits[--n];
  // rest is below 0x800, so three hex digits hold it and the fixed '0' pads it to four.
  const char tail[7] = {':', '0', kHex[rest >> 8], kHex[(rest >> 4) & 15], kHex[rest & 15], ']'};
  out.append(tail, 6);
}

}  // namespace bookdump
