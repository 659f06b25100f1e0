// The numbered list of dictionary entries. The body conversion appends one
// record per entry (a head entry, begun at <1F41>) and one per piece cut
// from an over-long entry (a continuation entry, sharing the head entry's
// number); every record becomes one row of the word list. Index readers and
// the writer find entries by dump position.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "converter/chunked_table.h"
#include "converter/dump_line.h"
#include "converter/position_index.h"

namespace glossmill {

enum class EntryKind { kHead, kContinuation };

struct EntryRecord {
  int32_t number;      // place in the table + 1
  int32_t headNumber;  // number of the head entry this record belongs to
  int32_t linkCount;   // reference targets met in the entry's text
  int32_t block;       // dump position of the line the record was made at
  int32_t offset;
  uint32_t firstLink;  // where its targets start in the table's link list

  DumpPosition position() const { return {block, offset}; }
};

class EntryTable {
 public:
  // Appends a record made at the dump line `position`. The table grows in
  // steps of 10000 records. Throws std::bad_alloc when memory runs out.
  void AddEntry(EntryKind kind, DumpPosition position);

  // Appends a reference target to the last record. The table must not be
  // empty. Throws std::bad_alloc when memory runs out, SizeLimitExceeded
  // past 2^32 - 1 targets in all.
  void AddLink(DumpPosition target);

  // Appends the records of `more`, renumbered to follow this table's, with
  // their targets: as if they had been added here one by one. The first
  // record of `more` must be a head entry. Throws std::bad_alloc when memory
  // runs out, SizeLimitExceeded past 2^32 - 1 targets in all.
  void Append(const EntryTable& more);

  // The number of the entry a dump position lies in: the record at that
  // position, or the last one before it. -1 for an empty table or a target
  // before the first record. Among records sharing one position, the one the
  // probing meets first is returned; the rows show it, so keep the probing.
  int32_t FindEntryByPosition(DumpPosition target) const;

  // Fetches ahead what FindEntryByPosition(target) will read: a round of
  // these before a round of lookups lets their cache misses overlap.
  void Prefetch(DumpPosition target) const {
    if (ascending_) {
      index_.Prefetch(positions_.size(), target, [this](size_t i) { return &positions_[i]; });
    }
  }

  size_t count() const { return records_.size(); }
  size_t capacity() const { return records_.capacity(); }
  const EntryRecord& record(size_t place) const { return records_[place]; }
  // The targets of a record, or an empty span when its link range does not
  // lie within the link list (which no run of the converter produces).
  std::span<const DumpPosition> links(size_t place) const;
  bool LinksConsistent(size_t place) const;

 private:
  int32_t ProbingSearch(DumpPosition target) const;

  ChunkedTable<EntryRecord> records_;
  // Record positions side by side, so that searches touch little memory.
  ChunkedTable<DumpPosition> positions_;
  std::vector<DumpPosition> links_;
  // Whether positions never decrease along the table (true of one body
  // dump), and where the last search ended: index lines and references
  // mostly ask for positions near the previous one.
  bool ascending_ = true;
  mutable size_t hint_ = 0;
  mutable bool hintHot_ = true;
  mutable PositionIndex index_;
};

}  // namespace glossmill
