#include "converter/dump_line.h"

namespace glossmill {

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

}  // namespace

int ParseDumpPosition(std::string_view& text, DumpPosition& position) {
  if (text.empty() || text[0] != '[') return -1;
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

std::optional<CodeToken> CodeTokenAt(std::string_view text, size_t p) {
  if (p + 5 >= text.size() || text[p] != '<' || text[p + 5] != '>') {
    return std::nullopt;
  }
  std::string_view digits = text.substr(p + 1, 4);
  return CodeToken{ParseHex(digits), digits};
}

}  // namespace glossmill
