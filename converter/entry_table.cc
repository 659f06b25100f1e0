#include "converter/entry_table.h"

#include "converter/size_limit.h"

namespace glossmill {

void EntryTable::AddEntry(EntryKind kind, DumpPosition position) {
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
  if (!positions_.empty() && position < positions_.back()) ascending_ = false;
  records_.push_back(record);
  positions_.push_back(position);
}

void EntryTable::AddLink(DumpPosition target) {
  // Records find their links by 32-bit offsets.
  if (links_.size() >= UINT32_MAX) throw SizeLimitExceeded();
  links_.push_back(target);
  ++records_.back().linkCount;
}

void EntryTable::Append(const EntryTable& more) {
  if (more.links_.size() > UINT32_MAX - links_.size()) throw SizeLimitExceeded();
  const int32_t base = records_.empty() ? 0 : records_.back().number;
  const uint32_t linkBase = static_cast<uint32_t>(links_.size());
  for (size_t i = 0; i < more.count(); ++i) {
    EntryRecord record = more.records_[i];
    record.number += base;
    record.headNumber += base;
    record.firstLink += linkBase;
    if (!positions_.empty() && record.position() < positions_.back()) ascending_ = false;
    records_.push_back(record);
    positions_.push_back(record.position());
  }
  links_.insert(links_.end(), more.links_.begin(), more.links_.end());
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
  const size_t n = positions_.size();
  if (n == 0) return -1;
  if (!ascending_) return ProbingSearch(target);
  // In an ascending table the answer is the last record at or before the
  // target, which the probing finds too; only among several records at the
  // target's own position does the probing's choice matter, so that case is
  // left to it.
  size_t upper;  // first record after the target
  const size_t h = hint_ < n ? hint_ : 0;
  if (hintHot_ && positions_[h] <= target &&
      (h + 1 == n || target < positions_[h + 1])) {
    upper = h + 1;
  } else if (hintHot_ && h + 2 <= n && positions_[h + 1] <= target &&
             (h + 2 == n || target < positions_[h + 2])) {
    upper = h + 2;
  } else {
    upper = index_.UpperBound(n, target, [this](size_t i) { return positions_[i]; });
  }
  // The hint is worth a look only while answers come in order.
  hintHot_ = upper == h + 1 || upper == h + 2;
  if (upper == 0) return -1;
  const size_t last = upper - 1;
  hint_ = last;
  if (positions_[last] == target && last > 0 && positions_[last - 1] == target) {
    return ProbingSearch(target);
  }
  return static_cast<int32_t>(last + 1);  // a record's number is its place + 1
}

int32_t EntryTable::ProbingSearch(DumpPosition target) const {
  const size_t n = positions_.size();
  // Halving steps from the middle, then single steps. Once the steps are
  // single the walk keeps one direction, so it ends.
  size_t i = n / 2;
  for (unsigned probe = 1;; ++probe) {
    size_t step = probe + 1 < 64 ? n >> (probe + 1) : 0;
    if (step == 0) step = 1;
    DumpPosition here = positions_[i];
    if (target == here) return records_[i].number;
    if (target > here) {
      if (i + 1 == n || target < positions_[i + 1]) return records_[i].number;
      i = i + step < n ? i + step : n - 1;  // never needed; keeps i in range
    } else {
      if (i > 0 && target > positions_[i - 1]) return records_[i - 1].number;
      if (i < step) return -1;  // before the first record: no entry
      i -= step;
    }
  }
}

}  // namespace glossmill
