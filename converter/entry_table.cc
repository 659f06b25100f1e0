#include "converter/entry_table.h"

#include <new>

namespace glossmill {

namespace {
constexpr size_t kGrowthStep = 10000;
}

void EntryTable::AddEntry(EntryKind kind, DumpPosition position) {
  if (records_.size() >= records_.capacity()) {
    // Large books need few reallocations, and none wastes half the table.
    records_.reserve(records_.capacity() + kGrowthStep);
  }
  EntryRecord record{};
  record.number = records_.empty() ? 1 : records_.back().number + 1;
  if (kind == EntryKind::kHead) {
    record.headNumber = record.number;
  } else {
    record.headNumber = records_.empty() ? 1 : records_.back().headNumber;
  }
  record.linkCount = 0;
  record.block = position.block;
  record.offset = position.offset;
  record.firstLink = static_cast<uint32_t>(links_.size());
  records_.push_back(record);
}

void EntryTable::AddLink(DumpPosition target) {
  if (links_.size() >= UINT32_MAX) throw std::bad_alloc();
  links_.push_back(target);
  ++records_.back().linkCount;
}

bool EntryTable::LinksConsistent(size_t place) const {
  const EntryRecord& r = records_[place];
  return r.linkCount >= 0 &&
         static_cast<size_t>(r.firstLink) + static_cast<size_t>(r.linkCount) <=
             links_.size();
}

std::span<const DumpPosition> EntryTable::links(size_t place) const {
  if (!LinksConsistent(place)) return {};
  const EntryRecord& r = records_[place];
  return std::span<const DumpPosition>(links_.data() + r.firstLink,
                                       static_cast<size_t>(r.linkCount));
}

int32_t EntryTable::FindEntryByPosition(DumpPosition target) const {
  const size_t n = records_.size();
  if (n == 0) return -1;
  // A probing search: halving steps from the middle, then single steps. Once
  // the steps are single the walk keeps one direction, so it ends.
  size_t i = n / 2;
  for (unsigned probe = 1;; ++probe) {
    size_t step = probe + 1 < 64 ? n >> (probe + 1) : 0;
    if (step == 0) step = 1;
    DumpPosition here = records_[i].position();
    if (target == here) return records_[i].number;
    if (target > here) {
      if (i + 1 == n || target < records_[i + 1].position()) {
        return records_[i].number;
      }
      i = i + step < n ? i + step : n - 1;  // never needed; keeps i in range
    } else {
      if (i > 0 && target > records_[i - 1].position()) {
        return records_[i - 1].number;
      }
      if (i < step) return -1;  // before the first record: no entry
      i -= step;
    }
  }
}

}  // namespace glossmill
