// A whole area dump over pages of any bytes, as text, index or raw pages,
// with a page source, a sink or a cancel that may give out part way: a
// finished dump opens with its "[ID=xx:first-last]" line and has every line
// ended; the text of a text area is what the text dumper makes of the same
// bytes, however the dump cuts them into reads; an index area has one page
// of lines per page, a raw area 64 lines per page; a dump that fails says
// why; progress only moves forward and never past the area.
//
// Input: byte 0 chooses the area's id; byte 1 what gives out (low two bits:
// nothing, the source, the sink or the cancel) and after how many calls
// (the other bits); byte 2 how many pages of zeros the area has behind
// those of the input; bytes 3-5 the first page, less one;
// then the pages, the last one padded with zeros.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bookdump/area_dump.h"
#include "bookdump/index_table.h"
#include "bookdump/text_dump.h"
#include "tests/fuzz/fuzz_book_lines.h"

using namespace bookdump;
using namespace bookdump::fuzz;

namespace {

// Text, heading, word index, cross index and two raw areas.
constexpr uint8_t kIds[] = {0x00, 0x0A, 0x91, 0x81, 0xD2, 0xF1};
// Around the dump's 64 pages a read.
constexpr uint32_t kExtraPages[] = {0, 1, 63, 64, 65, 130};

enum class GivesOut { kNothing, kSource, kSink, kCancel };

std::string FirstLine(const IndexEntry& area) {
  char text[64];
  const uint32_t last = area.pageCount == 0 ? area.startPage : area.startPage + area.pageCount - 1;
  std::snprintf(text, sizeof text, "[ID=%02X:%08X-%08X]\r\n", area.id, area.startPage, last);
  return text;
}

void CheckRawLines(const std::vector<std::string_view>& lines, const IndexEntry& area) {
  if (lines.size() != 1 + size_t{area.pageCount} * 64) std::abort();
  for (size_t i = 1; i < lines.size(); ++i) {
    Position position;
    const size_t length = PositionAt(lines[i], 0, position);
    const uint64_t expectedBlock = area.startPage + (i - 1) / 64;
    if (length == 0 || position.block != expectedBlock || position.offset != (i - 1) % 64 * 32) {
      std::abort();
    }
    if (lines[i].size() != length + 16 * 6) std::abort();
    for (size_t p = length; p < lines[i].size(); p += 6) {
      if (TokenAt(lines[i], p, false) != 6) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const uint8_t id = kIds[data[0] % std::size(kIds)];
  const auto givesOut = static_cast<GivesOut>(data[1] & 3);
  const int givesOutAfter = data[1] >> 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 6, size - 6);
  const uint32_t inputPages = static_cast<uint32_t>((bytes.size() + kPageSize - 1) / kPageSize);
  const uint32_t pageCount =
      inputPages == 0 ? 0 : inputPages + kExtraPages[data[2] % std::size(kExtraPages)];
  const uint32_t startPage = 1 + ((uint32_t{data[3]} << 16) | (uint32_t{data[4]} << 8) | data[5]);
  const IndexEntry area{id, startPage, pageCount};

  // Page `page` of the area: the input's pages, then pages of zeros (the
  // extra pages are there to make the dump read more than once, and zeros
  // cost the least to dump).
  auto pageBytes = [&](uint32_t page, uint8_t* out) {
    const size_t at = size_t{page - startPage} * kPageSize;
    const size_t length = at < bytes.size() ? std::min(kPageSize, bytes.size() - at) : 0;
    std::memcpy(out, bytes.data() + at, length);
    std::memset(out + length, 0, kPageSize - length);
  };

  int sourceCalls = 0, sinkCalls = 0, cancelAsks = 0;
  std::string sunk;
  std::vector<uint32_t> progress;
  const AreaDumpResult result = DumpArea(
      area,
      [&](uint32_t first, uint32_t count, uint8_t* buffer, std::string& error) {
        if (first < startPage || count == 0 || first - startPage + count > pageCount) std::abort();
        if (givesOut == GivesOut::kSource && sourceCalls++ == givesOutAfter) {
          error = "no such page";
          return false;
        }
        for (uint32_t i = 0; i < count; ++i) pageBytes(first + i, buffer + size_t{i} * kPageSize);
        return true;
      },
      [&](const std::string& lines, std::string& error) {
        if (givesOut == GivesOut::kSink && sinkCalls++ == givesOutAfter) {
          error = "disk full";
          return false;
        }
        sunk += lines;
        return true;
      },
      [&](uint32_t done) { progress.push_back(done); },
      [&] { return givesOut == GivesOut::kCancel && cancelAsks++ == givesOutAfter; });

  for (size_t i = 0; i < progress.size(); ++i) {
    if (progress[i] > pageCount || (i > 0 && progress[i] <= progress[i - 1])) std::abort();
  }
  if (!result.ok) {
    if (givesOut == GivesOut::kNothing || result.error.empty()) std::abort();
    if (givesOut == GivesOut::kCancel && result.error != "cancelled") std::abort();
    return 0;
  }
  if (pageCount > 0 && (progress.empty() || progress.back() != pageCount)) std::abort();
  const std::string first = FirstLine(area);
  if (sunk.compare(0, first.size(), first) != 0) std::abort();
  const std::vector<std::string_view> lines = SplitDumpLines(sunk);

  switch (AreaKindOf(id)) {
    case AreaKind::kText: {
      TextDumper text(startPage);
      std::vector<uint8_t> page(kPageSize);
      for (uint32_t i = 0; i < pageCount; ++i) {
        pageBytes(startPage + i, page.data());
        text.Feed(page);
      }
      text.Finish();
      if (sunk.compare(first.size(), std::string::npos, text.output()) != 0) std::abort();
      if (result.warnings.size() != text.problems().size()) std::abort();
      break;
    }
    case AreaKind::kIndex: {
      const size_t blocks = std::count_if(lines.begin(), lines.end(), [](std::string_view line) {
        return line.starts_with("block#=");
      });
      // One warning at most a page, each naming its block.
      if (blocks != pageCount || result.warnings.size() > pageCount) std::abort();
      for (const std::string& warning : result.warnings) {
        if (!warning.starts_with("block [")) std::abort();
      }
      break;
    }
    case AreaKind::kRaw:
      if (!result.warnings.empty()) std::abort();
      CheckRawLines(lines, area);
      break;
  }
  return 0;
}
