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

// The value of a hex digit, or -1.
inline int HexValue(unsigned char c) { return kHex.value[c]; }

}  // namespace

int32_t ParseHex4(const char* digits) {
  uint32_t sum = 0;
  for (int i = 0; i < 4; ++i) {
    int value = HexValue(static_cast<unsigned char>(digits[i]));
    if (value < 0) return -1;
    sum = sum * 16 + static_cast<uint32_t>(value);
  }
  return static_cast<int32_t>(sum);
}

int32_t ParseHex(std::string_view text) {
  uint32_t weight = 1;
  uint32_t sum = 0;
  for (size_t i = text.size(); i-- > 0;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      value = c - 'a' + 10;
    } else {
      return -1;
    }
    sum += value * weight;  // unsigned: the weight wraps to 0 after 8 digits
    weight *= 16;
  }
  return static_cast<int32_t>(sum);
}

namespace {

constexpr size_t kMaxBracketText = 99;

std::string_view TrimLeadingBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The usual "[hex:hex]" (blanks allowed in front of each number) read in
// one pass; false for anything else, which the general rules then judge.
// Horner's rule in 32 bits gives the same sum as ParseHex.
bool ParsePlainPosition(std::string_view text, uint32_t& block, uint32_t& offset,
                        size_t& close) {
  size_t i = 1;
  const size_t n = text.size() < kMaxBracketText + 2 ? text.size() : kMaxBracketText + 2;
  uint32_t* number[2] = {&block, &offset};
  const char end[2] = {':', ']'};
  for (int part = 0; part < 2; ++part) {
    while (i < n && text[i] == ' ') ++i;
    uint32_t sum = 0;
    int value;
    while (i < n && (value = HexValue(static_cast<unsigned char>(text[i]))) >= 0) {
      sum = sum * 16 + static_cast<uint32_t>(value);
      ++i;
    }
    if (i == n || text[i] != end[part]) return false;
    *number[part] = sum;
    ++i;
  }
  close = i - 1;
  return true;
}

}  // namespace

int ParseDumpPosition(std::string_view& text, DumpPosition& position) {
  if (text.empty() || text[0] != '[') return -1;
  uint32_t plainBlock, plainOffset;
  size_t plainClose;
  if (ParsePlainPosition(text, plainBlock, plainOffset, plainClose)) {
    if (plainBlock == 0xFFFFFFFFu || plainOffset == 0xFFFFFFFFu) return -1;
    if (plainOffset == 0x800) {
      ++plainBlock;
      plainOffset = 0;
    }
    position = {static_cast<int32_t>(plainBlock), static_cast<int32_t>(plainOffset)};
    text.remove_prefix(plainClose + 1);
    return 0;
  }
  size_t close = text.find(']');
  if (close == std::string_view::npos) return -1;
  std::string_view inner = text.substr(1, close - 1);
  if (inner.size() > kMaxBracketText) return -1;
  size_t colon = inner.find(':');
  if (colon == std::string_view::npos) return -1;
  int32_t block = ParseHex(TrimLeadingBlanks(inner.substr(0, colon)));
  int32_t offset = ParseHex(TrimLeadingBlanks(inner.substr(colon + 1)));
  if (block == -1 || offset == -1) return -1;
  if (offset == 0x800) {
    block = static_cast<int32_t>(static_cast<uint32_t>(block) + 1u);
    offset = 0;
  }
  position = {block, offset};
  text.remove_prefix(close + 1);
  return 0;
}

}  // namespace glossmill
