#include "converter/index/cross_index.h"

#include <string>

#include "converter/index/index_line.h"

namespace glossmill {

namespace {

constexpr int kCrossIndexId = 0x81;

struct Group {
  bool open = false;  // a group or single line has been met
  std::string key;
  DumpPosition headingPosition;
  size_t memberOrdinal = 0;
};

// "C0:" then the member's body position. The member's heading is the one
// `memberOrdinal` records behind the group's first heading.
int ReadMemberLine(std::string_view rest, Group& group, ConverterState& state) {
  DumpPosition textPosition;
  if (ParseDumpPosition(rest, textPosition) != 0) return 9;
  if (!group.open) return 0;  // no group yet: nothing to add it to
  HeadingList& headings = state.headingLists.list0A;
  if (KeyRecord* record = KeyRecordForPosition(state, textPosition)) {
    AddKey(record->crossKeys, group.key);
    if (!headings.empty()) {
      if (auto first = FindHeading(headings, group.headingPosition,
                                   state.memberCursor)) {
        size_t k = *first + group.memberOrdinal;
        // Past the end of the list the member has no heading, and the
        // cursor stays at the group's first heading.
        if (k < headings.size()) {
          AddKey(record->headings, headings.text(k));
          state.memberCursor = k;
        }
      }
    }
  }
  ++group.memberOrdinal;
  return 0;
}

// "80:" then the shared key up to the first '[', and the first member's
// heading position in the line's last bracket.
int ReadGroupLine(std::string_view rest, Group& group) {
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
  if (last == std::string_view::npos) return 134;
  std::string_view bracket = rest.substr(last);
  if (ParseDumpPosition(bracket, group.headingPosition) != 0) return 9;
  group.open = true;
  return 0;
}

// "00:" then key[..]<TAB>[body position][heading position].
int ReadSingleLine(std::string_view rest, long long row, Group& group,
                   ConverterState& state, Console& console) {
  group.memberOrdinal = 0;
  group.headingPosition = {0, 0};
  group.open = true;  // members behind it take its key and heading
  size_t afterTab = 0;
  switch (ReadKeyAndBracket(rest, group.key, afterTab)) {
    case KeyWalk::kTab:
      break;
    case KeyWalk::kMalformed:
      PrintSkipMessage(console, kCrossIndexId, row);
      return 0;
    case KeyWalk::kLeadInBracket:
      return 9;
    case KeyWalk::kNoTab:
      return 11;
  }
  rest.remove_prefix(afterTab);
  DumpPosition textPosition;
  if (ParseDumpPosition(rest, textPosition) != 0) return 9;
  KeyRecord* record = KeyRecordForPosition(state, textPosition);
  if (record) AddKey(record->crossKeys, group.key);
  if (ParseDumpPosition(rest, group.headingPosition) != 0) return 9;
  HeadingList& headings = state.headingLists.list0A;
  if (record && !headings.empty()) {
    if (auto found = FindHeading(headings, group.headingPosition,
                                 state.singleCursor)) {
      AddKey(record->headings, headings.text(*found));
    }
  }
  return 0;
}

}  // namespace

int ReadCrossIndex(LineReader& dump, ConverterState& state, Console& console) {
  bool reading = false;
  long long row = 1;  // the first line was read by the driver
  Group group;
  std::string_view line;
  while (dump.Next(line)) {
    ++row;
    PageHeader header;
    if (ReadPageHeader(line, header)) {
      if (header.y == '0') {
        if (header.x >= '8' && header.x <= '9') reading = true;
        if (header.x >= 'A' && header.x <= 'F') reading = true;
        if (header.x == '0' || header.x == '2' || header.x == '4' ||
            header.x == '6') {
          reading = false;
        }
      }
      continue;
    }
    if (!reading || IsBlockOrEmptyLine(line)) continue;
    int result = 0;
    if (line.starts_with("C0:")) {
      result = ReadMemberLine(line.substr(3), group, state);
    } else if (line.starts_with("80:")) {
      result = ReadGroupLine(line.substr(3), group);
    } else if (line.starts_with("00:")) {
      result = ReadSingleLine(line.substr(3), row, group, state, console);
    }
    if (result != 0) return result;
  }
  state.headingLists.list0A.Release();
  return 0;
}

}  // namespace glossmill
