// Index lines are read in batches. Each batch is parsed first, then the
// lookups of all its lines are made one after another in tight loops of
// their own, and only then are its lines applied to the key table, one by one
// in dump order. Index lines point all over the book, so nearly every lookup
// misses the cache; made side by side, the misses of many lines overlap
// instead of following one another. Parsing and the lookups in the entry
// table and the heading list only read those tables, so a second thread does
// them for the next batch while the last one is applied (BatchesAhead). What
// the lines do, and in which order, is exactly as if each had been read and
// applied alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converter/console.h"
#include "converter/entry_table.h"
#include "converter/exit_status.h"
#include "converter/index/heading_list.h"
#include "converter/index/index_line.h"
#include "converter/index/key_table.h"

namespace glossmill {

struct IndexItem {
  enum class Kind {
    kKey,      // add the key, and the heading at `heading`
    kMember,   // a group member: its heading is `ordinal` behind `heading`
    kSkipped,  // a malformed line: print the skip message for `row`
    kFailed,   // the reader ends here with `status`
  };
  Kind kind;
  long long row = 0;
  ExitStatus status = kSuccess;
  uint32_t keyBegin = 0;
  uint32_t keyLength = 0;
  DumpPosition text;
  DumpPosition heading;
  size_t ordinal = 0;
  int32_t head = -1;  // the head entry that `text` lies in, once resolved
  HeadingBounds bounds;  // of `heading`, once resolved in an ascending list
};

class IndexBatch {
 public:
  static constexpr size_t kLines = 1024;

  void Clear() {
    items_.clear();
    keys_.clear();
  }
  bool full() const { return items_.size() >= kLines; }
  IndexItem& Add(IndexItem::Kind kind, long long row);
  // A key item; returns it for its positions to be filled in.
  IndexItem& AddKey(IndexItem::Kind kind, long long row, std::string_view key);
  // The item an entry line comes to (a key, a skipped line or the failure
  // that ends the reader), with the key read from it. False when the line
  // ends the reader.
  bool AddEntryLine(long long row, const EntryLine& line, std::string_view key);

  // Whether a line ended the reader: nothing comes after this batch.
  bool ended() const {
    return !items_.empty() && items_.back().kind == IndexItem::Kind::kFailed;
  }

  // Finds the head entry of every key and member item in `entries`, and the
  // bounds of its heading in `headings` (which may be empty). Reads the two
  // tables only.
  void Resolve(const EntryTable& entries, const HeadingList& headings);
  // Touches the key records' `keyList` and `headings` of the resolved items
  // and the headings they point to, so that applying them finds everything
  // at hand.
  void Touch(const KeyTable& keys, const HeadingList& headings,
             std::string KeyRecord::*keyList);

  // Applies the items in dump order: prints the skip message of a skipped
  // line, stops at a failed line with its status, and hands every key and
  // member item whose position lies in an entry to `apply`, together with
  // the key record of its head entry. Returns kSuccess or the failed line's
  // status.
  template <typename Apply>
  ExitStatus ApplyInOrder(KeyTable& keys, Console& console, int id,
                          const Apply& apply) const {
    for (const IndexItem& item : items_) {
      switch (item.kind) {
        case IndexItem::Kind::kSkipped:
          PrintSkipMessage(console, id, item.row);
          continue;
        case IndexItem::Kind::kFailed:
          return item.status;
        case IndexItem::Kind::kKey:
        case IndexItem::Kind::kMember:
          if (item.head < 1) continue;  // before the first entry: no entry
          apply(item, key(item), keys.KeyRecordFor(item.head));
      }
    }
    return kSuccess;
  }

  std::string_view key(const IndexItem& item) const {
    return std::string_view(keys_).substr(item.keyBegin, item.keyLength);
  }

 private:
  std::vector<IndexItem> items_;
  std::string keys_;
  // Scratch of Touch.
  std::vector<const KeyRecord*> records_;
  std::vector<const char*> bytes_;
  unsigned char touched_ = 0;  // keeps the touching loop from being dropped
};

}  // namespace glossmill
