#include "bookdump/text_line.h"

#include <cstdio>

namespace bookdump {
namespace {

constexpr uint8_t kControlLead = 0x1F;

void AppendToken(uint16_t code, std::string& out) {
  char text[8];
  std::snprintf(text, sizeof text, "<%04X>", static_cast<unsigned>(code));
  out += text;
}

std::string Hex2(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(value));
  return text;
}

}  // namespace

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
    trail = cell + (cell <= 0x5F ? 0x1Fu : 0x20u);
  } else {
    trail = cell + 0x7Eu;
  }
  return static_cast<uint16_t>((lead << 8) | trail);
}

size_t ControlCodeParameterWords(uint8_t code) {
  switch (code) {
    case 0x09:
    case 0x41:
    case 0xE0:
      return 1;
    default:
      return 0;
  }
}

bool ConvertText(std::span<const uint8_t> bytes, std::string& out, size_t& errorOffset,
                 std::string& error) {
  size_t p = 0;
  while (p < bytes.size()) {
    if (p + 1 >= bytes.size()) {
      errorOffset = p;
      error = "lone byte " + Hex2(bytes[p]) + " at the end of the text";
      return false;
    }
    const uint8_t first = bytes[p];
    const uint8_t second = bytes[p + 1];
    if (first == kControlLead) {
      const size_t words = ControlCodeParameterWords(second);
      if (bytes.size() - p < 2 + 2 * words) {
        errorOffset = p;
        error = "control code 1F" + Hex2(second) + " lacks its parameter";
        return false;
      }
      AppendToken(static_cast<uint16_t>((first << 8) | second), out);
      p += 2;
      for (size_t i = 0; i < words; ++i, p += 2) {
        AppendToken(static_cast<uint16_t>((bytes[p] << 8) | bytes[p + 1]), out);
      }
      continue;
    }
    if (IsJisByte(first) && IsJisByte(second)) {
      const uint16_t sjis = JisToShiftJis(static_cast<uint16_t>((first << 8) | second));
      out += static_cast<char>(sjis >> 8);
      out += static_cast<char>(sjis & 0xFF);
    } else if (IsLocalCharacter(first, second)) {
      AppendToken(static_cast<uint16_t>((first << 8) | second), out);
    } else {
      errorOffset = p;
      error = "bytes " + Hex2(first) + " " + Hex2(second) +
              " are neither a character, an external character nor a control code";
      return false;
    }
    p += 2;
  }
  return true;
}

std::string FormatPosition(uint32_t block, uint32_t offset) {
  const uint64_t whole = uint64_t{block} + offset / 0x800;
  char text[32];
  std::snprintf(text, sizeof text, "[%08llX:%04X]", static_cast<unsigned long long>(whole),
                static_cast<unsigned>(offset % 0x800));
  return text;
}

}  // namespace bookdump
