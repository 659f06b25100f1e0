#include "converter/index/key_table.h"

#include "converter/index/text_helpers.h"

namespace glossmill {

KeyRecord& KeyTable::KeyRecordFor(int32_t headNumber) {
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  while (slot >= capacity()) blocks_.push_back(std::make_unique<Slot[]>(kStep));
  Slot& s = blocks_[slot / kStep][slot % kStep];
  s.used = true;
  return s.record;
}

const KeyRecord* KeyTable::Find(int32_t headNumber) const {
  if (headNumber < 1) return nullptr;
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  if (slot >= capacity()) return nullptr;
  const Slot& s = blocks_[slot / kStep][slot % kStep];
  return s.used ? &s.record : nullptr;
}

void AddKey(std::string& field, std::string_view item) {
  AppendUnique(item, field);
}

int32_t HeadNumberOf(const EntryTable& entries, int32_t number) {
  if (number < 1 || static_cast<size_t>(number) > entries.count()) return -1;
  return entries.record(static_cast<size_t>(number) - 1).headNumber;
}

}  // namespace glossmill
