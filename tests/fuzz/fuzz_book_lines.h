// What every dump line that bookdump writes must be for glossmill to read
// it: CR LF line ends and nothing else of the kind, no NUL, positions as
// "[XXXXXXXX:0XXX]" with the offset below 0x800, and text made only of
// Shift-JIS pairs and "<XXXX>" tokens. Each check aborts on a fault, so that
// libFuzzer keeps the input.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace bookdump::fuzz {

inline bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

inline uint64_t HexValue(std::string_view digits) {
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return value;
}

// `text` cut into its lines, CR LF dropped. Aborts unless every line ends in
// CR LF, no CR or LF stands alone and no byte is NUL.
inline std::vector<std::string_view> SplitDumpLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') std::abort();
    if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') std::abort();
      lines.push_back(text.substr(start, i - start));
      start = i + 2;
      ++i;
    } else if (c == '\n') {
      std::abort();
    }
  }
  if (start != text.size()) std::abort();  // the last line has no CR LF
  return lines;
}

// Exactly `digits` upper-case hex digits at `p` of `text`.
inline bool HexRun(std::string_view text, size_t p, size_t digits) {
  if (p + digits > text.size()) return false;
  for (size_t i = p; i < p + digits; ++i) {
    if (!IsUpperHex(text[i])) return false;
  }
  return true;
}

struct Position {
  uint64_t block = 0;
  uint32_t offset = 0;
};

// Reads a "[XXXXXXXX:0XXX]" at `p` (the block may have more than eight
// digits, never fewer; the offset always four, below 0x800) and returns its
// length, or 0 when there is none.
inline size_t PositionAt(std::string_view text, size_t p, Position& position) {
  if (p >= text.size() || text[p] != '[') return 0;
  size_t q = p + 1;
  while (q < text.size() && IsUpperHex(text[q])) ++q;
  const size_t blockDigits = q - p - 1;
  if (blockDigits < 8 || blockDigits > 16) return 0;
  if (q >= text.size() || text[q] != ':' || !HexRun(text, q + 1, 4)) return 0;
  if (q + 5 >= text.size() || text[q + 5] != ']') return 0;
  position.block = HexValue(text.substr(p + 1, blockDigits));
  position.offset = static_cast<uint32_t>(HexValue(text.substr(q + 1, 4)));
  if (position.offset >= 0x800) return 0;
  return q + 6 - p;
}

// The length of the "<XXXX>" token at `p`, or of "<XX>" (a lone byte) when
// `lone` allows it; 0 when there is neither.
inline size_t TokenAt(std::string_view text, size_t p, bool lone) {
  if (p >= text.size() || text[p] != '<') return 0;
  if (HexRun(text, p + 1, 4) && p + 5 < text.size() && text[p + 5] == '>') return 6;
  if (lone && HexRun(text, p + 1, 2) && p + 3 < text.size() && text[p + 3] == '>') return 4;
  return 0;
}

// A JIS X 0208 character written as CP932: a lead byte of the rows JIS has
// (0x81-0x9F, 0xE0-0xEF) and a trail byte 0x40-0xFC other than 0x7F.
inline bool ShiftJisPairAt(std::string_view text, size_t p) {
  if (p + 1 >= text.size()) return false;
  const auto lead = static_cast<uint8_t>(text[p]);
  const auto trail = static_cast<uint8_t>(text[p + 1]);
  const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
  return leadOk && trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
}

}  // namespace bookdump::fuzz
