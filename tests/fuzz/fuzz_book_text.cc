// The text dumper on any area bytes, fed in pieces of sizes the input
// chooses: the lines must be the ones glossmill reads (each opened by the
// position of its first unit, in order and inside the area, holding only
// Shift-JIS pairs, tokens and reference targets), and the pieces must not
// matter: whatever carries over from one piece to the next, the dump equals
// the dump of the same bytes fed whole.
//
// Input: byte 0 holds in its low three bits the number of size bytes less
// one, and in bit 3 whether the output is taken away after every piece (as
// the area dump does); the size bytes follow, then two bytes of the area's
// first page, then the area's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bookdump/text_dump.h"
#include "tests/fuzz/fuzz_book_lines.h"

using namespace bookdump;
using namespace bookdump::fuzz;

namespace {

// A size byte below 128 is a piece of that many bytes (0: an empty piece);
// above, of that many 64-byte runs, so that pieces reach past a page.
size_t PieceSize(uint8_t code) { return code < 128 ? code : static_cast<size_t>(code - 127) * 64; }

// The text behind a line's position: Shift-JIS pairs, "<XXXX>" tokens, a
// lone byte's "<XX>", and a position only right behind the reference end
// <1F62>.
void CheckLineText(std::string_view line, size_t p) {
  if (p >= line.size()) std::abort();  // a line holds at least one unit
  bool afterReferenceEnd = false;
  while (p < line.size()) {
    Position target;
    size_t length = 0;
    if (ShiftJisPairAt(line, p)) {
      length = 2;
    } else if ((length = TokenAt(line, p, true)) != 0) {
    } else if (afterReferenceEnd && (length = PositionAt(line, p, target)) != 0) {
    } else {
      std::abort();
    }
    afterReferenceEnd = line.substr(p, length) == "<1F62>";
    p += length;
  }
}

void CheckDump(std::string_view dump, uint32_t firstPage, size_t areaSize) {
  uint64_t previous = 0;
  bool first = true;
  for (std::string_view line : SplitDumpLines(dump)) {
    Position position;
    const size_t length = PositionAt(line, 0, position);
    if (length == 0 || position.block < firstPage) std::abort();
    const uint64_t at = (position.block - firstPage) * 0x800 + position.offset;
    if (at >= areaSize || (!first && at <= previous)) std::abort();
    previous = at;
    first = false;
    // A line breaks before its next unit once past the longest line; the
    // last unit may be a control code with all its parameters.
    if (line.size() > TextDumper::kLongestLine + 400) std::abort();
    CheckLineText(line, length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t sizeBytes = 1 + (data[0] & 7);
  const bool takeOutput = (data[0] & 8) != 0;
  const size_t header = 1 + sizeBytes + 2;
  if (size < header) return 0;
  const std::span<const uint8_t> sizes(data + 1, sizeBytes);
  const uint32_t firstPage = 1 + ((uint32_t{data[1 + sizeBytes]} << 8) | data[2 + sizeBytes]);
  const std::span<const uint8_t> area(data + header, size - header);
  // Empty pieces are fed too, but some piece must move on.
  const bool moves =
      std::any_of(sizes.begin(), sizes.end(), [](uint8_t code) { return code != 0; });

  TextDumper whole(firstPage);
  whole.Feed(area);
  whole.Finish();

  TextDumper pieces(firstPage);
  std::string collected;
  size_t at = 0;
  for (size_t n = 0; at < area.size(); ++n) {
    const size_t wanted = moves ? PieceSize(sizes[n % sizes.size()]) : 1;
    const size_t length = std::min(wanted, area.size() - at);
    pieces.Feed(area.subspan(at, length));
    at += length;
    if (takeOutput) {
      collected += pieces.output();
      pieces.ClearOutput();
    }
  }
  pieces.Finish();
  collected += pieces.output();

  if (collected != whole.output()) std::abort();
  if (pieces.problems().size() != whole.problems().size()) std::abort();
  for (size_t i = 0; i < whole.problems().size(); ++i) {
    const TextProblem& a = whole.problems()[i];
    const TextProblem& b = pieces.problems()[i];
    if (a.at != b.at || a.what != b.what || a.at >= area.size()) std::abort();
  }
  CheckDump(whole.output(), firstPage, area.size());
  return 0;
}
