// The tables an index reader works on, filled by the tests, and what the
// reader made of an index dump given as text.
#pragma once

#include <cstddef>
#include <string>

#include "converter/entry_table.h"
#include "converter/exit_status.h"
#include "converter/index/heading_list.h"
#include "converter/index/index_tables.h"
#include "converter/index/key_table.h"

namespace glossmill::test {

struct IndexRun {
  EntryTable entries;
  KeyTable keys;
  HeadingList headings;  // the list of the partner heading dump
  size_t cursors[2] = {0, 0};
  ExitStatus status = kSuccess;
  std::string out;  // what the reader printed

  IndexTables tables() { return {entries, keys, headings}; }

  // "<list>|<headings>" of the key record of head entry `head`, "-" when
  // the entry has none.
  std::string Keys(int head, std::string KeyRecord::*list) const {
    const KeyRecord* record = keys.Find(head);
    return record ? record->*list + "|" + record->headings : "-";
  }
};

// Entries 1..n at body positions (0x10 + i, 0): entry i + 1 begins in block
// 0x10 + i. Entry 3 is a continuation of entry 2 when `withCut` is set.
inline void AddEntries(EntryTable& entries, int n, bool withCut = false) {
  for (int i = 0; i < n; ++i) {
    entries.AddEntry(withCut && i == 2 ? EntryKind::kContinuation : EntryKind::kHead,
                     {0x10 + i, 0});
  }
}

// Headings "h0", "h1", ... at (0x20, 0x10 * i).
inline void AddHeadings(HeadingList& list, int n) {
  for (int i = 0; i < n; ++i) {
    list.Add({0x20, 0x10 * i}, "h" + std::to_string(i));
  }
}

}  // namespace glossmill::test
