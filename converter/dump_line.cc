#include "converter/dump_line.h"

namespace glossmill {

namespace {

struct HexTable {
  signed char value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c) {
      value[c] = c >= '0' && c <= '9'   ? c - '0'
                 : c >= 'A' && c <= 'F' ? c - 'A' + 10
                 : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                        : -1;
    }
  }
};
constexpr HexTable kHex;

// Reads the hex digits of `text` from `i` up to `end` into `sum`; returns
// where the digits stop. Horner's rule in 32 bits: digits past the eighth
// from the right still count as digits but add nothing, their weight having
// wrapped to 0.
size_t ReadHexDigits(std::string_view text, size_t i, size_t end, uint32_t& number) {
  uint32_t sum = 0;
  int value;
  while (i < end && (value = kHex.value[static_cast<unsigned char>(text[i])]) >= 0) {
    sum = sum * 16 + static_cast<uint32_t>(value);
    ++i;
  }
  number = sum;
  return i;
}

constexpr size_t kMaxBracketText = 99;
constexpr uint32_t kNoNumber = 0xFFFFFFFF;  // what ParseHex gives as -1

}  // namespace

int32_t ParseHex(std::string_view text) {
  if (text.size() == 4) {  // a code token's digits: the common case, unrolled
    const int a = kHex.value[static_cast<unsigned char>(text[0])];
    const int b = kHex.value[static_cast<unsigned char>(text[1])];
    const int c = kHex.value[static_cast<unsigned char>(text[2])];
    const int d = kHex.value[static_cast<unsigned char>(text[3])];
    if ((a | b | c | d) < 0) return -1;
    return (a << 12) | (b << 8) | (c << 4) | d;
  }
  uint32_t sum;
  if (ReadHexDigits(text, 0, text.size(), sum) != text.size()) return -1;
  return static_cast<int32_t>(sum);
}

int ParseDumpPosition(std::string_view& text, DumpPosition& position) {
  // "[", blanks, the block's digits, ":", blanks, the offset's digits, "]":
  // anything else between the "[" and the first "]", or a bracket text
  // longer than kMaxBracketText, is no position.
  const size_t end = text.size() < kMaxBracketText + 2 ? text.size() : kMaxBracketText + 2;
  if (end == 0 || text[0] != '[') return -1;
  uint32_t number[2];
  const char closing[2] = {':', ']'};
  size_t i = 1;
  for (int part = 0; part < 2; ++part) {
    while (i < end && text[i] == ' ') ++i;
    i = ReadHexDigits(text, i, end, number[part]);
    if (i == end || text[i] != closing[part]) return -1;
    ++i;
  }
  uint32_t& block = number[0];
  uint32_t& offset = number[1];
  if (block == kNoNumber || offset == kNoNumber) return -1;
  if (offset == 0x800) {  // the next block's start
    ++block;
    offset = 0;
  }
  position = {static_cast<int32_t>(block), static_cast<int32_t>(offset)};
  text.remove_prefix(i);
  return 0;
}

}  // namespace glossmill
