#include "converter/index/index_line.h"

#include "converter/console.h"
#include "converter/dump_line.h"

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

KeyWalk ReadKeyAndBracket(std::string_view line, std::string& key,
                          size_t& afterTab) {
  key.clear();
  size_t p = 0;
  const size_t n = line.size();
  while (p < n && line[p] != '[') {
    const size_t width =
        IsLeadByte(static_cast<unsigned char>(line[p])) && p + 1 < n ? 2 : 1;
    key.append(line.substr(p, width));
    p += width;
  }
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
