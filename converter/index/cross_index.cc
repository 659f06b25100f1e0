#include "converter/index/cross_index.h"

#include <string>

#include "converter/index/index_batch.h"
#include "converter/index/index_line.h"

namespace glossmill {

namespace {

constexpr int kCrossIndexId = 0x81;

// What the lines so far say about the current group. A group lasts from its
// group line, or a single line, to the next of either.
struct Group {
  bool open = false;  // a group or single line has been met
  std::string key;
  DumpPosition headingPosition;
  size_t memberOrdinal = 0;
};

struct PageState {
  bool reading = false;
  long long row = 1;  // the first line was read by the driver
  Group group;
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
  group.key.clear();
  size_t p = 0;
  while (p < rest.size() && rest[p] != '[') {
    size_t width =
        IsLeadByte(static_cast<unsigned char>(rest[p])) && p + 1 < rest.size()
            ? 2 : 1;
    group.key.append(rest.substr(p, width));
    p += width;
  }
  size_t last = rest.rfind('[');
  if (last == std::string_view::npos) return kGroupWithoutBracket;
  std::string_view bracket = rest.substr(last);
  if (ParseDumpPosition(bracket, group.headingPosition) != 0) return kBadIndexPosition;
  group.open = true;
  return kSuccess;
}

// "00:" then key[..]<TAB>[body position][heading position].
ExitStatus ReadSingleLine(std::string_view rest, long long row, Group& group,
                          IndexBatch& batch) {
  group.memberOrdinal = 0;
  group.headingPosition = {0, 0};
  group.open = true;  // members behind it take its key and heading
  size_t afterTab = 0;
  switch (ReadKeyAndBracket(rest, group.key, afterTab)) {
    case KeyWalk::kTab:
      break;
    case KeyWalk::kMalformed:
      batch.Add(IndexItem::Kind::kSkipped, row);
      return kSuccess;
    case KeyWalk::kLeadInBracket:
      return kBadIndexPosition;
    case KeyWalk::kNoTab:
      return kNoTabAfterKey;
  }
  rest.remove_prefix(afterTab);
  DumpPosition textPosition;
  if (ParseDumpPosition(rest, textPosition) != 0) return kBadIndexPosition;
  if (ParseDumpPosition(rest, group.headingPosition) != 0) return kBadIndexPosition;
  IndexItem& item = batch.AddKey(IndexItem::Kind::kKey, row, group.key);
  item.text = textPosition;
  item.heading = group.headingPosition;
  return kSuccess;
}

// Parses lines into `batch` until it is full, a line ends the reader, or the
// dump ends. Returns false at the end of the dump.
bool ReadBatch(LineReader& dump, PageState& page, IndexBatch& batch) {
  std::string_view line;
  while (!batch.full()) {
    if (!dump.Next(line)) return false;
    ++page.row;
    PageHeader header;
    if (ReadPageHeader(line, header)) {
      if (header.y == '0') {
        if (header.x >= '8' && header.x <= '9') page.reading = true;
        if (header.x >= 'A' && header.x <= 'F') page.reading = true;
        if (header.x == '0' || header.x == '2' || header.x == '4' ||
            header.x == '6') {
          page.reading = false;
        }
      }
      continue;
    }
    if (!page.reading || IsBlockOrEmptyLine(line)) continue;
    ExitStatus result = kSuccess;
    if (line.starts_with("C0:")) {
      result = ReadMemberLine(line.substr(3), page.row, page.group, batch);
    } else if (line.starts_with("80:")) {
      result = ReadGroupLine(line.substr(3), page.group);
    } else if (line.starts_with("00:")) {
      result = ReadSingleLine(line.substr(3), page.row, page.group, batch);
    }
    if (result != kSuccess) {
      batch.Add(IndexItem::Kind::kFailed, page.row).status = result;
      return true;
    }
  }
  return true;
}

}  // namespace

ExitStatus ReadCrossIndex(LineReader& dump, ConverterState& state, Console& console) {
  HeadingList& headings = state.headingLists.list0A;
  PageState page;
  IndexBatch batch;
  bool more = true;
  while (more) {
    batch.Clear();
    more = ReadBatch(dump, page, batch);
    batch.Resolve(state, headings, &KeyRecord::crossKeys);
    ExitStatus status = batch.ApplyInOrder(
        state, console, kCrossIndexId,
        [&](const IndexItem& item, std::string_view key, KeyRecord& record) {
          state.keys.AddKey(record.crossKeys, key);
          if (headings.empty()) return;
          if (item.kind == IndexItem::Kind::kKey) {
            if (auto found = FindHeading(headings, item.heading, state.singleCursor)) {
              state.keys.AddKey(record.headings, headings.text(*found));
            }
          } else if (auto first = FindHeading(headings, item.heading, state.memberCursor)) {
            size_t k = *first + item.ordinal;
            // Past the end of the list the member has no heading, and the
            // cursor stays at the group's first heading.
            if (k < headings.size()) {
              state.keys.AddKey(record.headings, headings.text(k));
              state.memberCursor = k;
            }
          }
        });
    if (status != kSuccess) return status;
  }
  headings.Release();
  return kSuccess;
}

}  // namespace glossmill
