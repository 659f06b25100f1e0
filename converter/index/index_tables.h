// What an index reader works on: the entry table in which its text
// positions find their entries, the key table it fills, and the heading list
// of its partner heading dump (empty when that dump was not read), which it
// releases when it is done.
#pragma once

#include "converter/entry_table.h"
#include "converter/index/heading_list.h"
#include "converter/index/key_table.h"

namespace glossmill {

struct IndexTables {
  const EntryTable& entries;
  KeyTable& keys;
  HeadingList& headings;
};

}  // namespace glossmill
