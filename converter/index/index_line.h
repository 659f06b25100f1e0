// Pieces of the index dump lines that the word index and the cross index
// share: page header lines, the key in front of an entry line, and the
// entry line "key[..]<TAB>[text position][heading position]" with what each
// way of breaking it comes to.
#pragma once

#include <string>
#include <string_view>

#include "converter/dump_line.h"
#include "converter/exit_status.h"

namespace glossmill {

class Console;

// "ID=xy", x and y hex digits of either case, anything after them: the
// header of the index page that follows.
struct PageHeader {
  char x;
  char y;
};
bool ReadPageHeader(std::string_view line, PageHeader& header);

// Lines that no index reader looks at: block lines and empty lines.
bool IsBlockOrEmptyLine(std::string_view line);

// Reads the key into `key`: every byte up to the first '[' that is not the
// trail byte of a two-byte character (a lead byte at the line's end stands
// alone). Returns where that '[' stands, or the line's size.
size_t ReadKey(std::string_view line, std::string& key);

enum class KeyWalk {
  kTab,            // the bracket closed with a TAB behind it
  kMalformed,      // the bracket closed with something else behind it
  kLeadInBracket,  // a two-byte character inside the bracket
  kNoTab,          // no bracket, or it never closed
};

// Reads the key, then walks the bracket behind it. With kTab, `afterTab` is
// where the text behind the TAB starts. `key` holds what was read before
// the bracket whatever the outcome.
KeyWalk ReadKeyAndBracket(std::string_view line, std::string& key,
                          size_t& afterTab);

// What an entry line "key[..]<TAB>[text position][heading position]" comes
// to. Anything behind the heading position is not looked at.
struct EntryLine {
  enum class Verdict {
    kRead,       // `text` and `heading` hold the two positions
    kMalformed,  // the bracket closed without a TAB: reported and skipped
    kFailed,     // the reader ends with `failure`
  };
  Verdict verdict = Verdict::kRead;
  // kBadIndexPosition for a two-byte character inside the bracket or a
  // position that does not parse, kNoTabAfterKey when the bracket never
  // closes or there is none.
  ExitStatus failure = kSuccess;
  DumpPosition text;
  DumpPosition heading;
};

// Reads an entry line, its key into `key` as ReadKeyAndBracket does.
EntryLine ReadEntryLine(std::string_view line, std::string& key);

// "\nid %2.2x row %d: unexpected text format. この行はskipします。\n"
void PrintSkipMessage(Console& console, int id, long long row);

}  // namespace glossmill
