#include "converter/index/index_line.h"

#include "converter/console.h"

namespace glossmill {

bool ReadPageHeader(std::string_view line, PageHeader& header) {
  // Only the two id digits make a header; whatever stands behind them (a
  // carriage return left on the last line, say) is not looked at. A line cut
  // off inside the id, like "ID=8", goes to the entry parsing, which reports
  // it as the damaged line it is instead of letting it pass for a header.
  if (line.size() < 5 || !line.starts_with("ID=") ||
      ParseHex(line.substr(3, 2)) < 0) {
    return false;
  }
  header.x = line[3];
  header.y = line[4];
  return true;
}

bool IsBlockOrEmptyLine(std::string_view line) {
  return line.empty() || line.starts_with("block#=");
}

namespace {

// ReadKey, inlined into the entry lines' walk.
inline size_t CopyKey(std::string_view line, std::string& key) {
  key.clear();
  size_t p = 0;
  const size_t n = line.size();
  while (p < n && line[p] != '[') {
    const size_t width =
        IsLeadByte(static_cast<unsigned char>(line[p])) && p + 1 < n ? 2 : 1;
    key.append(line.substr(p, width));
    p += width;
  }
  return p;
}

}  // namespace

size_t ReadKey(std::string_view line, std::string& key) { return CopyKey(line, key); }

KeyWalk ReadKeyAndBracket(std::string_view line, std::string& key,
                          size_t& afterTab) {
  size_t p = CopyKey(line, key);
  const size_t n = line.size();
  if (p == n) return KeyWalk::kNoTab;
  for (++p; p < n; ++p) {
    unsigned char c = static_cast<unsigned char>(line[p]);
    if (IsLeadByte(c)) return KeyWalk::kLeadInBracket;
    if (c == ']') {
      if (p + 1 < n && line[p + 1] == '\t') {
        afterTab = p + 2;
        return KeyWalk::kTab;
      }
      return KeyWalk::kMalformed;
    }
  }
  return KeyWalk::kNoTab;
}

EntryLine ReadEntryLine(std::string_view line, std::string& key) {
  EntryLine entry;
  size_t afterTab = 0;
  switch (ReadKeyAndBracket(line, key, afterTab)) {
    case KeyWalk::kTab:
      break;
    case KeyWalk::kMalformed:
      entry.verdict = EntryLine::Verdict::kMalformed;
      return entry;
    case KeyWalk::kLeadInBracket:
      entry.verdict = EntryLine::Verdict::kFailed;
      entry.failure = kBadIndexPosition;
      return entry;
    case KeyWalk::kNoTab:
      entry.verdict = EntryLine::Verdict::kFailed;
      entry.failure = kNoTabAfterKey;
      return entry;
  }
  std::string_view rest = line.substr(afterTab);
  if (ParseDumpPosition(rest, entry.text) != 0 ||
      ParseDumpPosition(rest, entry.heading) != 0) {
    entry.verdict = EntryLine::Verdict::kFailed;
    entry.failure = kBadIndexPosition;
  }
  return entry;
}

void PrintSkipMessage(Console& console, int id, long long row) {
  console.Out("\nid ");
  console.Out(HexByte(id));
  console.Out(" row ");
  console.Out(std::to_string(row));
  console.Out(": unexpected text format. ");
  console.Out(kSkipThisLine);
  console.Out("\n");
}

}  // namespace glossmill
