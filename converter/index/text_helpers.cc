/*
 * Appends an item to a ';'-separated list unless an element already equals it, testing only at
 * element starts and stepping over two-byte characters whole.
 */
#include "converter/index/text_helpers.h"

#include "converter/dump_line.h"

namespace glossmill {

bool AppendUnique(std::string_view item, std::string& list) {
  const size_t n = list.size();
  size_t i = 0;
  bool elementStart = true;
  while (i < n) {
    if (elementStart) {
      // With list "a;b" and item "b", the match at i=2 ends at n=3, so nothing is appended and
      // false comes back.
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
  // An empty list takes the item bare, with no ';' in front.
  if (n > 0) list.push_back(';');
  list.append(item);
  return true;
}

}  // namespace glossmill
