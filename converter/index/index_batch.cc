/*
 * Collects a batch of parsed index lines as items, with their keys packed into one string, and
 * then works on them in loops over the whole batch. Resolve reads only the entry table and the
 * heading list. Touch reads one byte of each key record list and heading text that applying the
 * items will use.
 */
#include "converter/index/index_batch.h"

#include "converter/size_limit.h"

namespace glossmill {

IndexItem& IndexBatch::Add(IndexItem::Kind kind, long long row) {
  IndexItem& item = items_.emplace_back();
  item.kind = kind;
  item.row = row;
  return item;
}

// The second test is a subtraction so that it cannot overflow; together the two tests keep
// keyBegin + keyLength within 32 bits.
IndexItem& IndexBatch::AddKey(IndexItem::Kind kind, long long row,
                              std::string_view key) {
  // Items find their keys by 32-bit offsets.
  if (key.size() > UINT32_MAX || keys_.size() > UINT32_MAX - key.size()) {
    throw SizeLimitExceeded();
  }
  IndexItem& item = Add(kind, row);
  item.keyBegin = static_cast<uint32_t>(keys_.size());
  item.keyLength = static_cast<uint32_t>(key.size());
  keys_.append(key);
  return item;
}

bool IndexBatch::AddEntryLine(long long row, const EntryLine& line,
                              std::string_view key) {
  switch (line.verdict) {
    case EntryLine::Verdict::kRead: {
      IndexItem& item = AddKey(IndexItem::Kind::kKey, row, key);
      item.text = line.text;
      item.heading = line.heading;
      return true;
    }
    case EntryLine::Verdict::kMalformed:
      Add(IndexItem::Kind::kSkipped, row);
      return true;
    case EntryLine::Verdict::kFailed:
      // Only a failed line returns false: the batch ends with it.
      Add(IndexItem::Kind::kFailed, row).status = line.failure;
      return false;
  }
  // Reached only for a verdict outside the three named ones.
  return false;
}

namespace {

bool HasKey(const IndexItem& item) {
  // Skipped and failed items carry no positions, so every pass leaves them alone.
  return item.kind == IndexItem::Kind::kKey || item.kind == IndexItem::Kind::kMember;
}

}  // namespace

void IndexBatch::Resolve(const EntryTable& entries, const HeadingList& headings) {
  // Each loop below makes one step for every item; an item's next step
  // needs the memory its previous step pointed to, which by then has come.
  for (const IndexItem& item : items_) {
    if (HasKey(item)) entries.Prefetch(item.text);
  }
  for (IndexItem& item : items_) {
    if (HasKey(item)) item.head = entries.FindEntryByPosition(item.text);
  }
  for (IndexItem& item : items_) {
    if (HasKey(item)) item.head = HeadNumberOf(entries, item.head);
  }
  // In an unordered or empty list the bounds keep their default, and the heading is later found by
  // walking from the cursor.
  if (!headings.empty() && headings.ascending()) {
    for (IndexItem& item : items_) {
      if (HasKey(item)) item.bounds = BoundsOf(headings, item.heading);
    }
  }
}

void IndexBatch::Touch(const KeyTable& keys, const HeadingList& headings,
                       std::string KeyRecord::*keyList) {
  const size_t n = items_.size();
  records_.assign(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    if (HasKey(items_[i])) records_[i] = keys.Find(items_[i].head);
  }
  bytes_.assign(3 * n, nullptr);  // key list, headings list, heading text
  for (size_t i = 0; i < n; ++i) {
    if (!records_[i]) continue;
    // keyList chooses which of the record's lists is touched beside headings.
    bytes_[3 * i] = (records_[i]->*keyList).c_str();
    bytes_[3 * i + 1] = records_[i]->headings.c_str();
  }
  if (!headings.empty() && headings.ascending()) {
    for (size_t i = 0; i < n; ++i) {
      const IndexItem& item = items_[i];
      if (!HasKey(item) || item.bounds.first >= item.bounds.end) continue;
      // ordinal is 0 unless set for a group member, whose heading stands ordinal records behind
      // the first at its position.
      const size_t k = item.bounds.first + item.ordinal;
      if (k < headings.size()) bytes_[3 * i + 2] = headings.text(k).data();
    }
  }
  unsigned char touched = 0;
  for (const char* byte : bytes_) {
    // Every byte read is folded into touched_, so the reads have a use and stay in.
    if (byte) touched ^= static_cast<unsigned char>(*byte);
  }
  touched_ = touched;
}

}  // namespace glossmill
