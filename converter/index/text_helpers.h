// The ';'-separated lists of the key table. FoldFullWidth comes along for
// the readers of these lists outside the converter.
#pragma once

#include <string>
#include <string_view>

#include "converter/full_width.h"

namespace glossmill {

// Appends `item` to the ';'-separated `list` unless it is already one of its
// elements (byte-exact; matches start only at an element start and must end
// at an element end, so "ab" is not found in "abc"). The scan steps over
// two-byte characters whole, so a trail byte is never taken for ';'.
// Returns true when the item was appended.
bool AppendUnique(std::string_view item, std::string& list);

}  // namespace glossmill
