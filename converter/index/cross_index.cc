#include "converter/index/cross_index.h"

#include <string>

#include "converter/batches_ahead.h"
#include "converter/index/index_batch.h"
#include "converter/index/index_line.h"
#include "converter/index/index_pages.h"
#include "converter/subfile_ids.h"

namespace glossmill {

namespace {

// What the lines so far say about the current group. A group lasts from its
// group line, or a single line, to the next of either.
struct Group {
  bool open = false;  // a group or single line has been met
  std::string key;
  DumpPosition headingPosition;
  size_t memberOrdinal = 0;
};

// "C0:" then the member's body position. The member's heading is the one
// `memberOrdinal` records behind the group's first heading.
ExitStatus ReadMemberLine(std::string_view rest, long long row, Group& group,
                          IndexBatch& batch) {
  DumpPosition textPosition;
  if (ParseDumpPosition(rest, textPosition) != 0) return kBadIndexPosition;
  if (!group.open) return kSuccess;  // no group yet: nothing to add it to
  IndexItem& item = batch.AddKey(IndexItem::Kind::kMember, row, group.key);
  item.text = textPosition;
  item.heading = group.headingPosition;
  item.ordinal = group.memberOrdinal++;
  return kSuccess;
}

// "80:" then the shared key up to the first '[', and the first member's
// heading position in the line's last bracket.
ExitStatus ReadGroupLine(std::string_view rest, Group& group) {
  group.memberOrdinal = 0;
  ReadKey(rest, group.key);
  size_t last = rest.rfind('[');
  if (last == std::string_view::npos) return kGroupWithoutBracket;
  std::string_view bracket = rest.substr(last);
  if (ParseDumpPosition(bracket, group.headingPosition) != 0) return kBadIndexPosition;
  group.open = true;
  return kSuccess;
}

// "00:" then key[..]<TAB>[body position][heading position]. False when the
// line ends the reader.
bool ReadSingleLine(std::string_view rest, long long row, Group& group,
                    IndexBatch& batch) {
  group.memberOrdinal = 0;
  group.headingPosition = {0, 0};
  group.open = true;  // members behind it take its key and heading
  const EntryLine entry = ReadEntryLine(rest, group.key);
  if (entry.verdict == EntryLine::Verdict::kRead) group.headingPosition = entry.heading;
  return batch.AddEntryLine(row, entry, group.key);
}

// Parses lines into `batch` until it is full, a line ends the reader, or the
// dump ends. Returns false at the end of the dump.
bool ReadBatch(IndexPages& pages, Group& group, IndexBatch& batch) {
  std::string_view line;
  while (!batch.full()) {
    if (!pages.NextEntryLine(line)) return false;
    ExitStatus status = kSuccess;
    if (line.starts_with("C0:")) {
      status = ReadMemberLine(line.substr(3), pages.row(), group, batch);
    } else if (line.starts_with("80:")) {
      status = ReadGroupLine(line.substr(3), group);
    } else if (line.starts_with("00:")) {
      if (!ReadSingleLine(line.substr(3), pages.row(), group, batch)) return true;
    }
    if (status != kSuccess) {
      batch.Add(IndexItem::Kind::kFailed, pages.row()).status = status;
      return true;
    }
  }
  return true;
}

}  // namespace

ExitStatus ReadCrossIndex(LineReader& dump, IndexTables tables,
                          size_t& singleCursor, size_t& memberCursor,
                          Console& console) {
  HeadingList& headings = tables.headings;
  KeyTable& keys = tables.keys;
  IndexPages pages(dump);
  Group group;
  auto fill = [&](IndexBatch& batch) {
    batch.Clear();
    const bool more = ReadBatch(pages, group, batch);
    batch.Resolve(tables.entries, headings);
    return more && !batch.ended();
  };
  BatchesAhead<IndexBatch, decltype(fill)> ahead(fill);
  while (IndexBatch* batch = ahead.Next()) {
    batch->Touch(keys, headings, &KeyRecord::crossKeys);
    ExitStatus status = batch->ApplyInOrder(
        keys, console, kCrossIndexId,
        [&](const IndexItem& item, std::string_view key, KeyRecord& record) {
          keys.AddKey(record.crossKeys, key);
          if (headings.empty()) return;
          if (item.kind == IndexItem::Kind::kKey) {
            if (auto found = FindHeadingIn(headings, item.heading, item.bounds,
                                           singleCursor)) {
              keys.AddKey(record.headings, headings.text(*found));
            }
          } else if (auto first = FindHeadingIn(headings, item.heading,
                                                 item.bounds, memberCursor)) {
            size_t k = *first + item.ordinal;
            // Past the end of the list the member has no heading, and the
            // cursor stays at the group's first heading.
            if (k < headings.size()) {
              keys.AddKey(record.headings, headings.text(k));
              memberCursor = k;
            }
          }
        });
    if (status != kSuccess) return status;
  }
  headings.Release();
  return kSuccess;
}

}  // namespace glossmill
