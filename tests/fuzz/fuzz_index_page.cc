// One index page of any bytes, read in both group styles: the lines must be
// the ones glossmill's index readers take apart. Above all a key holds only
// Shift-JIS pairs and "<XXXX>" tokens, so that glossmill, walking the key a
// pair at a time, stops at the key's own length bracket: a '[' outside a
// pair, a TAB or a line end inside a key would cut the key short or shift
// the positions behind it. A page that cannot be read whole still ends with
// its empty line, and the lines before the faulty entry stand whole.
//
// Input: the page's bytes (cut or padded with zeros to 2048).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bookdump/index_page.h"
#include "bookdump/index_table.h"
#include "converter/index/index_line.h"
#include "tests/fuzz/fuzz_book_lines.h"

using namespace bookdump;
using namespace bookdump::fuzz;

namespace {

constexpr uint32_t kPageNumber = 0x61;

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Walks the key at the start of `text` and checks its length bracket
// "[XX]" behind it (against `fixedLength` unless that is 0); returns where
// the bracket ends.
size_t CheckKey(std::string_view text, unsigned fixedLength) {
  size_t p = 0;
  while (p < text.size() && text[p] != '[') {
    if (ShiftJisPairAt(text, p)) {
      p += 2;
    } else if (size_t token = TokenAt(text, p, true)) {
      p += token;
    } else {
      std::abort();
    }
  }
  if (!HexRun(text, p + 1, 2) || p + 3 >= text.size() || text[p + 3] != ']') std::abort();
  if (fixedLength != 0 && HexValue(text.substr(p + 1, 2)) != fixedLength) std::abort();
  return p + 4;
}

// The key, the length bracket and the TAB, walked by glossmill's own
// reader, which must find the TAB where the key walk put it; returns where
// the text behind the TAB starts.
size_t CheckKeyAndTab(std::string_view text, unsigned fixedLength) {
  const size_t bracketEnd = CheckKey(text, fixedLength);
  std::string key;
  size_t afterTab = 0;
  if (glossmill::ReadKeyAndBracket(text, key, afterTab) != glossmill::KeyWalk::kTab) std::abort();
  if (afterTab != bracketEnd + 1 || key.size() + 4 != bracketEnd) std::abort();
  if (key != text.substr(0, key.size())) std::abort();
  return afterTab;
}

// Positions from `p` to the end of `text`, exactly `count` of them.
void CheckPositions(std::string_view text, size_t p, int count) {
  for (int i = 0; i < count; ++i) {
    Position position;
    const size_t length = PositionAt(text, p, position);
    if (length == 0) std::abort();
    p += length;
  }
  if (p != text.size()) std::abort();
}

// "[" and exactly `digits` hex digits and "]" at `p`, ending the text when
// `last`.
size_t CheckNumber(std::string_view text, size_t p, size_t digits) {
  if (p >= text.size() || text[p] != '[' || !HexRun(text, p + 1, digits)) std::abort();
  if (p + digits + 1 >= text.size() || text[p + digits + 1] != ']') std::abort();
  return p + digits + 2;
}

void CheckEntry(std::string_view line, uint8_t id, unsigned fixedLength, GroupStyle style) {
  if (!(id & 0x80)) {  // upper page: key, TAB, child page
    const size_t p = CheckKeyAndTab(line, fixedLength);
    if (CheckNumber(line, p, 8) != line.size()) std::abort();
    return;
  }
  if (!(id & 0x10)) {  // leaf page: key, TAB, text and heading positions
    CheckPositions(line, CheckKeyAndTab(line, fixedLength), 2);
    return;
  }
  if (line.size() < 3) std::abort();
  const std::string_view mark = line.substr(0, 3);
  const std::string_view rest = line.substr(3);
  if (mark == "00:" || (mark == "C0:" && style == GroupStyle::kWord)) {
    CheckPositions(rest, CheckKeyAndTab(rest, 0), 2);
  } else if (mark == "C0:") {
    CheckPositions(rest, 0, 1);
  } else if (mark == "80:" && style == GroupStyle::kWord) {
    if (CheckNumber(rest, CheckKey(rest, 0), 4) != rest.size()) std::abort();
  } else if (mark == "80:") {
    CheckPositions(rest, CheckNumber(rest, CheckKey(rest, 0), 8), 1);
  } else {
    std::abort();
  }
}

void CheckPage(std::span<const uint8_t> page, GroupStyle style) {
  std::string out = "kept";  // lines are appended to what is there
  std::string error = "stale";
  const bool ok = DumpIndexPage(page, kPageNumber, style, out, error);
  if (out.compare(0, 4, "kept") != 0) std::abort();
  const std::vector<std::string_view> lines = SplitDumpLines(std::string_view(out).substr(4));
  if (lines.size() < 3 || lines[0] != "block#=" + Hex(kPageNumber, 8) ||
      lines[1] != "ID=" + Hex(page[0], 2) || !lines.back().empty()) {
    std::abort();
  }
  const size_t entries = lines.size() - 3;
  const size_t count = (size_t{page[2]} << 8) | page[3];
  if (ok ? (!error.empty() || entries != count)
         : (entries >= count ||
            error.rfind("entry " + std::to_string(entries) + " at offset ", 0) != 0)) {
    std::abort();
  }
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    // Fixed-length keys only on pages that are not grouped.
    const unsigned fixedLength = (page[0] & 0x90) == 0x90 ? 0 : page[1];
    CheckEntry(lines[i], page[0], fixedLength, style);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> page(kPageSize, 0);
  std::copy_n(data, std::min(size, kPageSize), page.begin());
  CheckPage(page, GroupStyle::kWord);
  CheckPage(page, GroupStyle::kKeyword);
  // Any other size is refused whole, with nothing written.
  std::string out, error;
  if (size != kPageSize &&
      (DumpIndexPage({data, size}, kPageNumber, GroupStyle::kWord, out, error) || !out.empty() ||
       error.empty())) {
    std::abort();
  }
  return 0;
}
