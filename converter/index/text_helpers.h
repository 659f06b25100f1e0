// Text routines shared by the key table, the heading dumps and the body
// conversion.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// Appends `item` to the ';'-separated `list` unless it is already one of its
// elements (byte-exact; matches start only at an element start and must end
// at an element end, so "ab" is not found in "abc"). The scan steps over
// two-byte characters whole, so a trail byte is never taken for ';'.
// Returns true when the item was appended.
bool AppendUnique(std::string_view item, std::string& list);

// One full-width Shift-JIS character as one byte: letters and digits become
// ASCII, 44 symbols their ASCII (or one-byte katakana) counterpart, anything
// else the letter 'a'.
unsigned char FoldFullWidth(unsigned char lead, unsigned char trail);

}  // namespace glossmill
