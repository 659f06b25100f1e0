// What the index dumps say about each head entry: the headings they point to,
// the search keys of the word indexes and the keys of the cross index, each a
// ';'-separated list free of repeats, in the order first added.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "converter/entry_table.h"
#include "converter/index/long_list.h"

namespace glossmill {

struct KeyRecord {
  std::string headings;
  std::string wordKeys;
  std::string crossKeys;
};

class KeyTable {
 public:
  // Lists from `longList` bytes on get an index (tests make it small).
  explicit KeyTable(size_t longList = 4096) : longList_(longList) {}
  ~KeyTable();
  KeyTable(const KeyTable&) = delete;
  KeyTable& operator=(const KeyTable&) = delete;

  // The record of head entry `headNumber` (1 or more), created empty on
  // first use. The table grows in steps of 10000 slots. Throws
  // std::bad_alloc when memory runs out.
  KeyRecord& KeyRecordFor(int32_t headNumber);

  // Adds `item` to `field`, one of the lists of a record of this table,
  // unless it is there already (AppendUnique). Long lists are looked up
  // through an index instead of a scan, with the same outcome.
  void AddKey(std::string& field, std::string_view item);

  // The record of a head entry, or null when nothing was added for it.
  const KeyRecord* Find(int32_t headNumber) const;

  size_t capacity() const { return blocks_.size() * kStep; }

 private:
  static constexpr size_t kStep = 10000;
  // Slots in blocks of 10000, records kept in place: growing moves nothing.
  // A record is made in its slot when first asked for; `used` tells which.
  struct Block {
    std::unique_ptr<unsigned char[]> storage;  // room for kStep records
    std::unique_ptr<bool[]> used;
    KeyRecord* records() { return std::launder(reinterpret_cast<KeyRecord*>(storage.get())); }
    const KeyRecord* records() const {
      return std::launder(reinterpret_cast<const KeyRecord*>(storage.get()));
    }
  };
  std::vector<Block> blocks_;
  size_t longList_;
  // The indexes of long lists, by the list's address (records never move).
  std::unordered_map<const std::string*, std::unique_ptr<LongListIndex>> longLists_;
};

// The head entry number of entry `number`, or -1 when there is no such entry.
int32_t HeadNumberOf(const EntryTable& entries, int32_t number);

}  // namespace glossmill
