#include "converter/index/word_index.h"

#include <string>

#include "converter/index/index_line.h"

namespace glossmill {

namespace {

// The high bit of a page id marks a leaf page, whose lines are entries; the
// bit 0x10 of a leaf page marks entries in groups.
void ApplyPageHeader(PageHeader header, bool& reading, bool& groupPage) {
  if (header.y != '0') return;
  switch (header.x) {
    case '8': case 'A': case 'C': case 'E':
      reading = true;
      groupPage = false;
      break;
    case '9': case 'B': case 'D': case 'F':
      reading = true;
      groupPage = true;
      break;
    case '0': case '2': case '4': case '6':
      reading = false;
      break;
    default:
      break;
  }
}

}  // namespace

int ReadWordIndex(LineReader& dump, int id, ConverterState& state,
                  Console& console) {
  HeadingList* headings = state.headingLists.For(id == 0x90 ? 0x04 : 0x05);
  bool reading = false;
  bool groupPage = false;
  long long row = 1;  // the first line was read by the driver
  std::string key;
  std::string_view line;
  while (dump.Next(line)) {
    ++row;
    PageHeader header;
    if (ReadPageHeader(line, header)) {
      ApplyPageHeader(header, reading, groupPage);
      continue;
    }
    if (!reading || IsBlockOrEmptyLine(line)) continue;
    if (groupPage) {
      if (line.starts_with("80:")) continue;  // a group's own line
      if (line.starts_with("00:") || line.starts_with("C0:")) {
        line.remove_prefix(3);
      }
    }
    size_t afterTab = 0;
    switch (ReadKeyAndBracket(line, key, afterTab)) {
      case KeyWalk::kTab:
        break;
      case KeyWalk::kMalformed:
        PrintSkipMessage(console, id, row);
        continue;
      case KeyWalk::kLeadInBracket:
        return 9;
      case KeyWalk::kNoTab:
        return 11;
    }
    std::string_view rest = line.substr(afterTab);
    DumpPosition textPosition;
    if (ParseDumpPosition(rest, textPosition) != 0) return 9;
    KeyRecord* record = KeyRecordForPosition(state, textPosition);
    if (record) AddKey(record->wordKeys, key);
    DumpPosition headingPosition;
    if (ParseDumpPosition(rest, headingPosition) != 0) return 9;
    if (record && !headings->empty()) {
      if (auto found = FindHeading(*headings, headingPosition,
                                   state.wordIndexCursor)) {
        AddKey(record->headings, headings->text(*found));
      }
    }
  }
  headings->Release();
  return 0;
}

}  // namespace glossmill
