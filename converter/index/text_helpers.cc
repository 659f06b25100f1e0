#include "converter/index/text_helpers.h"

#include "converter/dump_line.h"

namespace glossmill {

bool AppendUnique(std::string_view item, std::string& list) {
  const size_t n = list.size();
  size_t i = 0;
  bool elementStart = true;
  while (i < n) {
    if (elementStart) {
      if (n - i >= item.size() &&
          std::string_view(list).substr(i, item.size()) == item &&
          (i + item.size() == n || list[i + item.size()] == ';')) {
        return false;
      }
    }
    unsigned char c = static_cast<unsigned char>(list[i]);
    if (IsLeadByte(c)) {
      i += 2;
      elementStart = false;
    } else {
      ++i;
      elementStart = c == ';';
    }
  }
  // A list that ends in ';' has one more (empty) element behind it.
  if (elementStart && n > 0 && item.empty()) return false;
  if (n > 0) list.push_back(';');
  list.append(item);
  return true;
}

namespace {

struct SymbolFold {
  unsigned short code;
  unsigned char byte;
};

constexpr SymbolFold kSymbols[] = {
    {0x8140, 0x20}, {0x8141, 0x2C}, {0x8142, 0x2E}, {0x8143, 0x2C},
    {0x8144, 0x2E}, {0x8145, 0xA5}, {0x8146, 0x3A}, {0x8147, 0x3B},
    {0x8148, 0x3F}, {0x8149, 0x21}, {0x814C, 0x27}, {0x814D, 0x27},
    {0x814F, 0x5E}, {0x8151, 0x5F}, {0x815B, 0x2D}, {0x815C, 0x2D},
    {0x815D, 0x2D}, {0x815E, 0x2F}, {0x8160, 0x7E}, {0x8162, 0x7C},
    {0x8165, 0x27}, {0x8166, 0x27}, {0x8167, 0x22}, {0x8168, 0x22},
    {0x8169, 0x28}, {0x816A, 0x29}, {0x816D, 0x5B}, {0x816E, 0x5D},
    {0x816F, 0x7B}, {0x8170, 0x7D}, {0x817B, 0x2B}, {0x817C, 0x2D},
    {0x8181, 0x3D}, {0x8183, 0x3C}, {0x8184, 0x3E}, {0x818C, 0x27},
    {0x818D, 0x22}, {0x818F, 0x5C}, {0x8190, 0x24}, {0x8193, 0x25},
    {0x8194, 0x23}, {0x8195, 0x26}, {0x8196, 0x2A}, {0x8197, 0x40},
};

}  // namespace

unsigned char FoldFullWidth(unsigned char lead, unsigned char trail) {
  const unsigned code = lead * 0x100u + trail;
  if (code >= 0x8260 && code <= 0x8279) return code - 0x821F;
  if (code >= 0x8281 && code <= 0x829A) return code - 0x8220;
  if (code >= 0x824F && code <= 0x8258) return code - 0x821F;
  for (const SymbolFold& s : kSymbols) {
    if (s.code == code) return s.byte;
  }
  return 'a';
}

}  // namespace glossmill
