// The pieces of a dump line as glossmill reads it: Shift-JIS (CP932)
// characters, "<XXXX>" code tokens and the "[block:offset]" position that
// opens each line. How EPWING text becomes such lines is TextDumper's
// business (text_dump.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace bookdump {

// True for a byte of a JIS X 0208 character (0x21-0x7E).
inline bool IsJisByte(uint8_t c) { return c >= 0x21 && c <= 0x7E; }

// True for the pair of an external character: first byte 0xA1-0xFE, second
// a JIS byte.
inline bool IsLocalCharacter(uint8_t first, uint8_t second) {
  return first >= 0xA1 && first <= 0xFE && IsJisByte(second);
}

// The CP932 (Shift-JIS) code of the JIS X 0208 code `jis` (first byte in the
// high half), by the usual JIS to Shift-JIS arithmetic over all 94 x 94
// codes, assigned or not: rows 0x21-0x5E take lead bytes 0x81-0x9F, rows
// 0x5F-0x7E lead bytes 0xE0-0xEF; an odd row takes trail bytes 0x40-0x7E and
// 0x80-0x9E (0x7F is skipped), an even row 0x9F-0xFC. Returns 0 when either
// byte is not a JIS byte.
uint16_t JisToShiftJis(uint16_t jis);

// The longest control code with its parameters, in bytes: 0x1F39 (begin
// movie) takes 44 bytes of parameters.
constexpr size_t kLongestControlCode = 46;

// How many bytes of parameters follow the control code 0x1F `code` in an
// EPWING book, `next` being the byte right after the code (two codes look at
// it: 0x1F42 takes a parameter only when it is 0x00, 0x1F45 only when it is
// not 0x1F). Codes not listed take none. The table is the one the EB library
// reads books with, so that a parameter is never mistaken for text and text
// never for a parameter.
size_t ControlCodeParameterBytes(uint8_t code, uint8_t next);

// Appends the token "<XXXX>" of `code`, four upper-case hex digits.
void AppendToken(uint16_t code, std::string& out);

// Appends "<XX>" for a lone byte that ends a text or a key without the
// second byte of its unit, so that it is shown rather than lost.
void AppendLoneByte(uint8_t byte, std::string& out);

// Reads `bytes` as binary-coded decimal, two digits a byte, high nibble
// first, as EPWING stores the target of a reference (1F62). Returns false
// when a nibble is above 9.
bool DecodeBcd(std::span<const uint8_t> bytes, uint32_t& value);

// The "[block:offset]" that opens a dump line: the block as eight and the
// offset as four upper-case hex digits, as in "[00000100:0020]". `offset`
// counts bytes from the start of `block` and may reach past it: every 0x800
// bytes move on one block, so offset 0x800 is written as the next block with
// offset 0 (glossmill reads both alike, and the dumps never write 800). A
// block that grows past eight hex digits is written with more.
std::string FormatPosition(uint32_t block, uint64_t offset);
// The same, appended to `out`; the dumper writes one for every line.
void AppendPosition(uint32_t block, uint64_t offset, std::string& out);

}  // namespace bookdump
