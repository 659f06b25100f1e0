// The pages of an index dump, as both index readers walk them. A page
// header line "ID=x0" with x one of 8-F (upper case) opens a leaf page,
// whose lines are entries, grouped when x is odd (the bit 0x10 of the page
// id); x one of 0, 2, 4, 6 opens a page of another kind, whose lines are
// passed over; any other header changes nothing. Before the first header
// every line is passed over.
#pragma once

#include <string_view>

#include "converter/line_reader.h"

namespace glossmill {

class IndexPages {
 public:
  // `dump` stands at the dump's second line (the driver read the first).
  explicit IndexPages(LineReader& dump) : dump_(dump) {}

  // The next line of a leaf page, page header lines taken in on the way and
  // block lines and empty lines left out. False at the end of the dump.
  bool NextEntryLine(std::string_view& line);

  // The row of the line last read; the dump's first line is row 1.
  long long row() const { return row_; }
  // Whether the current leaf page holds its entries in groups, each line
  // opened by "80:" (a group), "00:" or "C0:".
  bool grouped() const { return grouped_; }

 private:
  LineReader& dump_;
  long long row_ = 1;
  bool leaf_ = false;
  bool grouped_ = false;
};

}  // namespace glossmill
