/*
 * Reads the dump line by line, letting page header lines set whether the current page is a leaf
 * and whether it is grouped. Returns the first other leaf-page line that is neither a block line
 * nor empty.
 */
#include "converter/index/index_pages.h"

#include "converter/index/index_line.h"

namespace glossmill {

bool IndexPages::NextEntryLine(std::string_view& line) {
  while (dump_.Next(line)) {
    // row_ starts at 1 for the driver's line, so the first line read here is row 2.
    ++row_;
    PageHeader header;
    if (ReadPageHeader(line, header)) {
      if (header.y != '0') continue;
      switch (header.x) {
        case '8': case 'A': case 'C': case 'E':
          leaf_ = true;
          grouped_ = false;
          break;
        case '9': case 'B': case 'D': case 'F':
          leaf_ = true;
          grouped_ = true;
          break;
        case '0': case '2': case '4': case '6':
          leaf_ = false;
          break;
        default:
          break;
      }
      continue;
    }
    if (leaf_ && !IsBlockOrEmptyLine(line)) return true;
  }
  return false;
}

}  // namespace glossmill
