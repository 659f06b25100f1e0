// Turns the bytes of an EPWING text region into the text of a dump line as
// glossmill reads it: Shift-JIS (CP932) characters and "<XXXX>" code tokens,
// and writes the "[block:offset]" position that opens each dump line.
//
// EPWING text is a run of two-byte units:
// - a JIS X 0208 character, both bytes 0x21-0x7E, becomes its two CP932
//   bytes;
// - a control code, 0x1F and one byte xx, becomes the token "<1Fxx>"; the
//   parameters that follow it become one "<XXXX>" token per two bytes, as in
//   "<1F41><0100>" (see ControlCodeParameterWords for which codes take them);
// - an external character (gaiji), first byte 0xA1-0xFE and second byte
//   0x21-0x7E, becomes the token of its code, such as "<A121>". glossmill
//   copies a token it has no action for unchanged into the body text and
//   drops it from headings, so a gaiji stays visible as its code in the word
//   list instead of turning into a wrong character; the first byte 0xA1 or
//   above never collides with a control code 0x1Fxx.
// Hex digits in tokens are upper-case, four to a token.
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

// How many two-byte parameters follow the control code 0x1F `code`. Only the
// codes whose parameters glossmill reads as the token right after the code
// take one: 0x09 (indent), 0x41 (begin keyword), 0xE0 (begin decoration).
// Every other code is taken to have none. Parameters of codes not listed
// here are not known to this program; in a book that has them, their bytes
// are read as characters (or refused as not text, see ConvertText).
size_t ControlCodeParameterWords(uint8_t code);

// Converts the text bytes `bytes` into dump line text, appended to `out`.
// Returns true when every unit was converted. Returns false at the first
// unit that is none of the three kinds above, at a lone last byte, or at a
// control code whose parameters run past the end of `bytes`: then
// `errorOffset` is the offset in `bytes` of the unit (or control code) at
// fault, `error` says what it is, and `out` holds the text of the units
// before it. Never writes a line end: the caller cuts the lines.
bool ConvertText(std::span<const uint8_t> bytes, std::string& out, size_t& errorOffset,
                 std::string& error);

// The "[block:offset]" that opens a dump line: the block as eight and the
// offset as four upper-case hex digits, as in "[00000100:0020]". `offset`
// counts bytes from the start of `block` and may reach past it: every 0x800
// bytes move on one block, so offset 0x800 is written as the next block with
// offset 0 (glossmill reads both alike, and the dumps never write 800). A
// block that grows past eight hex digits is written with more.
std::string FormatPosition(uint32_t block, uint32_t offset);

}  // namespace bookdump
