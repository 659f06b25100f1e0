// Everything one converter run builds: the entry table, the key table, the
// heading lists with the cursors that walk them, and the two run-wide flags.
// It lives for the whole run; the driver hands each reader the parts it
// reads and fills.
#pragma once

#include <cstddef>

#include "converter/entry_table.h"
#include "converter/index/heading_list.h"
#include "converter/index/key_table.h"

namespace glossmill {

struct ConverterState {
  EntryTable entries;
  KeyTable keys;
  HeadingLists headingLists;

  // Set when a heading dump and its index dump are both given: headings
  // then come from the index dumps, and the body writes no heading lines.
  bool useKeyHeadings = false;
  // <1F41> codes met in the body dumps so far.
  int keywordCount = 0;

  // Where the next heading lookup starts: one cursor for both word indexes,
  // two for the cross index (single lines, group members).
  size_t wordIndexCursor = 0;
  size_t singleCursor = 0;
  size_t memberCursor = 0;
};

}  // namespace glossmill
