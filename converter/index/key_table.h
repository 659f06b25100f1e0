// What the index dumps say about each head entry: the headings they point to,
// the search keys of the word indexes and the keys of the cross index, each a
// ';'-separated list free of repeats, in the order first added.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter/entry_table.h"

namespace glossmill {

struct KeyRecord {
  std::string headings;
  std::string wordKeys;
  std::string crossKeys;
};

class KeyTable {
 public:
  // The record of head entry `headNumber` (1 or more), created empty on
  // first use. The table grows in steps of 10000 slots. Throws
  // std::bad_alloc when memory runs out.
  KeyRecord& KeyRecordFor(int32_t headNumber);

  // The record of a head entry, or null when nothing was added for it.
  const KeyRecord* Find(int32_t headNumber) const;

  size_t capacity() const { return blocks_.size() * kStep; }

 private:
  static constexpr size_t kStep = 10000;
  struct Slot {
    bool used = false;  // an unused slot stands for "no record"
    KeyRecord record;
  };
  // Slots in blocks of 10000, records kept in place: growing moves nothing.
  std::vector<std::unique_ptr<Slot[]>> blocks_;
};

// Adds `item` to one list of a key record unless it is there already.
void AddKey(std::string& field, std::string_view item);

// The head entry number of entry `number`, or -1 when there is no such entry.
int32_t HeadNumberOf(const EntryTable& entries, int32_t number);

}  // namespace glossmill
