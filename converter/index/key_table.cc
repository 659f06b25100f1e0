#include "converter/index/key_table.h"

#include "converter/index/text_helpers.h"

namespace glossmill {

namespace {
constexpr size_t kGrowthStep = 10000;
}

KeyRecord& KeyTable::KeyRecordFor(int32_t headNumber) {
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  if (slot >= slots_.size()) {
    size_t wanted = slots_.size();
    while (wanted <= slot) wanted += kGrowthStep;
    slots_.reserve(wanted);
    slots_.resize(wanted);
  }
  if (!slots_[slot]) slots_[slot] = std::make_unique<KeyRecord>();
  return *slots_[slot];
}

const KeyRecord* KeyTable::Find(int32_t headNumber) const {
  if (headNumber < 1) return nullptr;
  const size_t slot = static_cast<size_t>(headNumber) - 1;
  return slot < slots_.size() ? slots_[slot].get() : nullptr;
}

void AddKey(std::string& field, std::string_view item) {
  AppendUnique(item, field);
}

int32_t HeadNumberOf(const EntryTable& entries, int32_t number) {
  if (number < 1 || static_cast<size_t>(number) > entries.count()) return -1;
  return entries.record(static_cast<size_t>(number) - 1).headNumber;
}

}  // namespace glossmill
