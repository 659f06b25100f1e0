#include "converter/index/word_index.h"

#include <string>

#include "converter/index/index_batch.h"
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

struct PageState {
  bool reading = false;
  bool groupPage = false;
  long long row = 1;  // the first line was read by the driver
};

// Parses lines into `batch` until it is full, a line ends the reader, or the
// dump ends. Returns false at the end of the dump.
bool ReadBatch(LineReader& dump, PageState& page, std::string& key,
               IndexBatch& batch) {
  std::string_view line;
  while (!batch.full()) {
    if (!dump.Next(line)) return false;
    ++page.row;
    PageHeader header;
    if (ReadPageHeader(line, header)) {
      ApplyPageHeader(header, page.reading, page.groupPage);
      continue;
    }
    if (!page.reading || IsBlockOrEmptyLine(line)) continue;
    if (page.groupPage) {
      if (line.starts_with("80:")) continue;  // a group's own line
      if (line.starts_with("00:") || line.starts_with("C0:")) {
        line.remove_prefix(3);
      }
    }
    size_t afterTab = 0;
    ExitStatus failure = kSuccess;
    switch (ReadKeyAndBracket(line, key, afterTab)) {
      case KeyWalk::kTab:
        break;
      case KeyWalk::kMalformed:
        batch.Add(IndexItem::Kind::kSkipped, page.row);
        continue;
      case KeyWalk::kLeadInBracket:
        failure = kBadIndexPosition;
        break;
      case KeyWalk::kNoTab:
        failure = kNoTabAfterKey;
        break;
    }
    std::string_view rest = line.substr(afterTab);
    DumpPosition text, heading;
    if (failure == kSuccess && (ParseDumpPosition(rest, text) != 0 ||
                                ParseDumpPosition(rest, heading) != 0)) {
      failure = kBadIndexPosition;
    }
    if (failure != kSuccess) {
      batch.Add(IndexItem::Kind::kFailed, page.row).status = failure;
      return true;
    }
    IndexItem& item = batch.AddKey(IndexItem::Kind::kKey, page.row, key);
    item.text = text;
    item.heading = heading;
  }
  return true;
}

}  // namespace

ExitStatus ReadWordIndex(LineReader& dump, int id, ConverterState& state,
                         Console& console) {
  HeadingList* headings = state.headingLists.For(id == 0x90 ? 0x04 : 0x05);
  PageState page;
  std::string key;
  IndexBatch batch;
  bool more = true;
  while (more) {
    batch.Clear();
    more = ReadBatch(dump, page, key, batch);
    batch.Resolve(state, *headings, &KeyRecord::wordKeys);
    ExitStatus status = batch.ApplyInOrder(
        state, console, id,
        [&](const IndexItem& item, std::string_view itemKey, KeyRecord& record) {
          state.keys.AddKey(record.wordKeys, itemKey);
          if (headings->empty()) return;
          if (auto found = FindHeading(*headings, item.heading, state.wordIndexCursor)) {
            state.keys.AddKey(record.headings, headings->text(*found));
          }
        });
    if (status != kSuccess) return status;
  }
  headings->Release();
  return kSuccess;
}

}  // namespace glossmill
