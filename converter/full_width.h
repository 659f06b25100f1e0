// Full-width Shift-JIS characters as one byte, as the body text and the
// heading dumps write them between <1F04> and <1F05>.
#pragma once

namespace glossmill {

// One full-width Shift-JIS character as one byte: letters and digits become
// ASCII, 44 symbols their ASCII (or one-byte katakana) counterpart, anything
// else the letter 'a'.
unsigned char FoldFullWidth(unsigned char lead, unsigned char trail);

}  // namespace glossmill
