// Pieces of the index dump lines that the word index and the cross index
// share: page header lines, and the "key[..]<TAB>" start of an entry line.
#pragma once

#include <string>
#include <string_view>

namespace glossmill {

// "ID=xy", x and y hex digits of either case, anything after them: the
// header of the index page that follows.
struct PageHeader {
  char x;
  char y;
};
bool ReadPageHeader(std::string_view line, PageHeader& header);

// Lines that no index reader looks at: block lines and empty lines.
bool IsBlockOrEmptyLine(std::string_view line);

enum class KeyWalk {
  kTab,          // the bracket closed with a TAB behind it
  kMalformed,    // the bracket closed with something else behind it
  kLeadInBracket,  // a two-byte character inside the bracket
  kNoTab,        // no bracket, or it never closed
};

// Reads the key (every byte up to the first '[' that is not a trail byte)
// into `key`, then walks the bracket behind it. With kTab, `afterTab` is
// where the text behind the TAB starts. `key` holds what was read before
// the bracket whatever the outcome.
KeyWalk ReadKeyAndBracket(std::string_view line, std::string& key,
                          size_t& afterTab);

// "\nid %2.2x row %d: unexpected text format. この行はskipします。\n"
class Console;
void PrintSkipMessage(Console& console, int id, long long row);

}  // namespace glossmill
