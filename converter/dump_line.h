// The line syntax that every dump reader shares: hexadecimal numbers, the
// "[block:offset]" position in front of a content line (and inside index
// lines), control-code tokens such as <1F41>, and Shift-JIS lead bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace glossmill {

// A place in the EPWING book: block number and byte offset in the 2048-byte
// block. Ordered block first, then offset, both signed.
struct DumpPosition {
  int32_t block = 0;
  int32_t offset = 0;

  friend bool operator==(const DumpPosition&, const DumpPosition&) = default;
  friend auto operator<=>(const DumpPosition&, const DumpPosition&) = default;
};

// True for the first byte of a two-byte Shift-JIS character. Such a byte always
// takes the byte after it along, whatever that byte is.
inline bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Reads the whole text as a hexadecimal number in 32-bit arithmetic: digits of
// either case, the empty text is 0, digits past the eighth from the right must
// still be hex digits but add nothing. Anything else gives -1, and so do the
// eight digits FFFFFFFF, which callers therefore treat as a failure too.
int32_t ParseHex(std::string_view text);

// Reads a "[block:offset]" at the very start of `text`. Blanks may stand before
// each number, nowhere else; a bracket text longer than 99 bytes is invalid.
// Offset 0x800 is stored as the next block with offset 0. Returns 0 and
// advances `text` past the "]" on success; returns -1 and leaves both
// arguments alone otherwise.
int ParseDumpPosition(std::string_view& text, DumpPosition& position);

// The control-code token "<XXXX>" that starts at `p` of `text`, if one does:
// "<" at p and ">" at p + 5. `code` is ParseHex of the four characters between
// (-1 when they are not all hex digits; such a token is still a token).
struct CodeToken {
  int32_t code;
  std::string_view digits;  // the four characters as they stood
};
inline std::optional<CodeToken> CodeTokenAt(std::string_view text, size_t p) {
  if (p + 5 >= text.size() || text[p] != '<' || text[p + 5] != '>') {
    return std::nullopt;
  }
  const std::string_view digits = text.substr(p + 1, 4);
  return CodeToken{ParseHex(digits), digits};
}

constexpr size_t kCodeTokenLength = 6;

}  // namespace glossmill
