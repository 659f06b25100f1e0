/*
 * Keeps key records in blocks of uninitialized storage and constructs each record in its slot on
 * first request. Lists that grow long get an index, kept by the list's address and updated after
 * each addition.
 */
#include "converter/index/key_table.h"

#include <new>

#include "converter/index/text_helpers.h"
#include "converter/prefault.h"

namespace glossmill {

KeyRecord& KeyTable::KeyRecordFor(int32_t headNumber) {
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  // headNumber 25001 gives slot 25000: blocks are added until capacity reaches 30000, and the
  // record is number 5000 of block 2.
  while (slot >= capacity()) {
    Block block;
    static_assert(alignof(KeyRecord) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    block.storage = std::make_unique_for_overwrite<unsigned char[]>(kStep * sizeof(KeyRecord));
    // make_unique value-initializes the flags, so every slot starts unused.
    block.used = std::make_unique<bool[]>(kStep);
    Prefault(block.storage.get(), kStep * sizeof(KeyRecord));
    blocks_.push_back(std::move(block));
  }
  Block& block = blocks_[slot / kStep];
  KeyRecord* record = block.records() + slot % kStep;
  if (!block.used[slot % kStep]) {
    new (record) KeyRecord();
    block.used[slot % kStep] = true;
  }
  return *record;
}

const KeyRecord* KeyTable::Find(int32_t headNumber) const {
  if (headNumber < 1) return nullptr;
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  if (slot >= capacity()) return nullptr;
  const Block& block = blocks_[slot / kStep];
  return block.used[slot % kStep] ? block.records() + slot % kStep : nullptr;
}

KeyTable::~KeyTable() {
  for (Block& block : blocks_) {
    for (size_t i = 0; i < kStep; ++i) {
      // Only records made by KeyRecordFor are destroyed; the rest of each block was never
      // constructed.
      if (block.used[i]) block.records()[i].~KeyRecord();
    }
  }
}

void KeyTable::AddKey(std::string& field, std::string_view item) {
  auto found = longLists_.find(&field);
  if (found == longLists_.end()) {
    AppendUnique(item, field);
    // The index is built once a list reaches longList_ bytes and scans all of it; later calls for
    // that list take the branch below.
    if (field.size() >= longList_) {
      auto index = std::make_unique<LongListIndex>();
      index->Update(field);
      longLists_.emplace(&field, std::move(index));
    }
    return;
  }
  LongListIndex& index = *found->second;
  if (item.find(';') != std::string_view::npos) {
    AppendUnique(item, field);  // rare, and beyond what the index answers
  } else if (!index.Contains(field, item)) {
    field.push_back(';');  // an indexed list is never empty
    field.append(item);
  }
  // Update scans only the bytes added since its last call.
  index.Update(field);
}

int32_t HeadNumberOf(const EntryTable& entries, int32_t number) {
  // Entry numbers count from 1; 0, negatives and numbers past the table give -1.
  if (number < 1 || static_cast<size_t>(number) > entries.count()) return -1;
  return entries.record(static_cast<size_t>(number) - 1).headNumber;
}

}  // namespace glossmill
